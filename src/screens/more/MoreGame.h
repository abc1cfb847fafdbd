#pragma once
// MoreGame: a strip of three slots (icon and title) showing three of the maker's other
// games drawn at random, one from each third of `applist`, so no game shows twice; a tap
// on a slot opens that game's store page.
#include "engine/core/Engine.h"
#include "screens/more/AppInfo.h"

#include <vector>

namespace qb {
class Image;
class Text;
} // namespace qb

class MoreGame : public qb::Component {
public:
    std::vector<AppInfo> applist;              ///< the promoted games (scene data)
    std::vector<int> currentApp;               ///< chosen indices into applist, one per slot
    std::vector<qb::Ref<qb::Image>> iconImage; ///< the slot icons (three)
    std::vector<qb::Ref<qb::Text>> iconTitle;  ///< the slot titles (three)

    void Awake() override;
    void Start() override;
    /// Opens "market://details?id=" + the store id of the game shown in slot `_index` (0..2).
    void ClickMoreApp(int _index);

private:
    /// Drops every chosen index outside applist, with one error line each.
    void DropBadIndices();
};

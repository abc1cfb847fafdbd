#pragma once
// UIScrollLoop: a recycling list on a scroll view's content with a grid layout.
//
// Sits on the content (content → viewport → scroll view). A pool of `minAmount` cells (the
// content's children) shows a list of `amount` items: when a line of cells leaves one edge
// of the view, it moves to the other edge and updateChildrenCallback fills each moved cell
// with the item now at its place. The grid's FixedColumnCount constraint makes a vertical
// list (rows added downwards, constraintCount cells a row); any other constraint a
// horizontal one (columns added to the right, constraintCount cells a column). The grid and
// the size fitter are switched off at the first initialisation: from then on the list
// places the cells itself.
//
// Initialisation runs one frame after the scene starts and one frame after every
// SetAmount. Scrolling creates no objects: only the moved line's cells are filled. At most
// one line moves per scroll event.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <functional>
#include <map>
#include <vector>

namespace qb {
class ContentSizeFitter;
class GridLayoutGroup;
class RectTransform;
class ScrollRect;
} // namespace qb

/// Fills `cell` with item `index`.
using UpdateChildrenCallbackDelegate = std::function<void(int index, qb::RectTransform* cell)>;

class UIScrollLoop : public qb::Component {
public:
    // --- Fields, in the design's order ---------------------------------------------------------
    int minAmount = 0;                            ///< content: the number of cells in the pool
    qb::Ref<qb::RectTransform> rectTransform;     ///< the content's rectangle
    qb::Ref<qb::GridLayoutGroup> gridLayoutGroup; ///< cell size, spacing, constraint
    qb::Ref<qb::ContentSizeFitter> contentSizeFitter;
    qb::Ref<qb::ScrollRect> scrollRect;                    ///< two levels up from the content
    std::vector<qb::Ref<qb::RectTransform>> children;      ///< the pool, in sibling order
    qb::Vec2 startPosition{0};                             ///< content position at the last event
    int amount = 0;                                        ///< number of items in the list
    UpdateChildrenCallbackDelegate updateChildrenCallback; ///< may be empty
    int realIndex = -1;                                    ///< item shown by the pool's last cell
    bool hasInit = false;
    qb::Vec2 gridLayoutSize{0}; ///< content size at the first initialisation
    qb::Vec2 gridLayoutPos{0};  ///< content position at the first initialisation
    std::map<const qb::RectTransform*, qb::Vec2> childsAnchoredPosition;
    std::map<const qb::RectTransform*, int> childsSiblingIndex;

    // --- Operations ----------------------------------------------------------------------------
    /// Sets the item count and initialises the list again (one frame later).
    void SetAmount(int count);
    /// Forwards to updateChildrenCallback when it is set.
    void UpdateChildrenCallback(int index, qb::RectTransform* trans);
    /// Runs the initialisation now (the scene start and SetAmount run it a frame later).
    void InitChildren();
    /// The recycling step (run on every change of the scroll position).
    void UpdateChildren();

    void Start() override;
    void OnDestroy() override;

private:
    qb::Coroutine InitNextFrame();
    bool IsVertical() const;
    void RebuildChildren();
    int listener_ = 0;
};

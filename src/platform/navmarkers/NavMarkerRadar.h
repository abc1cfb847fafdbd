#pragma once
// NavMarkerRadar: the radar of the HUD, a round panel with one dot per listed element.
//
// Sits on a UI element (RectTransform with an Image for the disc). Each LateUpdate it asks
// the scene's NavMarkerSystem (the dog's, or `system` when set) for its radar elements and
// places one dot per element at RadarPosition × the disc's radius, in the element's icon
// colour; the dog itself is the centre. Dots are children named "Dot" kept in a pool:
// unused ones are switched off, so an element that is switched off (a dead animal's
// marker) leaves the radar in the same frame.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiTypes.h"

#include <vector>

namespace qb {

class GameObject;
class NavMarkerSystem;

class NavMarkerRadar : public Component {
public:
    Ref<NavMarkerSystem> system; ///< empty: the first one in the loaded scenes
    float dotSize = 12;          ///< canvas units
    Sprite dotSprite;            ///< the dots' picture (a disc for round dots); none: squares

    /// Dots showing now.
    int visibleDots() const;

    void LateUpdate() override;

private:
    GameObject* Dot(size_t index);
    std::vector<Ref<GameObject>> dots_;
};

} // namespace qb

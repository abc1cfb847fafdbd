#pragma once
// TapTarget: makes a scene object tappable. A touch (or mouse click) that begins and ends on
// this object's collider, seen through the main camera and not over the HUD, runs onTap
// (bound in content like a button's onClick).
#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

class TapTarget : public qb::Component {
public:
    qb::UiEvent<> onTap;
    float reach = 100; ///< metres from the camera

    void Update() override;

private:
    bool HitsMe(qb::Vec2 screenPoint) const;
    bool pressed_ = false; ///< the current touch began on this object
};

#pragma once
// BesideControls: keeps a HUD element beside the on-screen stick and action buttons. Those
// keep their thumb size (a share of the screen's short side) at every interface size, so
// an element placed next to them in canvas units would slide under them as the interface
// shrinks, or away as it grows. This sets the element's anchored position each frame to
// `share` × the screen's short side, converted to its canvas's units; its size still follows
// the interface size.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class BesideControls : public qb::Component {
public:
    qb::Vec2 share{0}; ///< offset from the anchor, in short sides of the screen (x right, y up)

    void LateUpdate() override;
    void Start() override { LateUpdate(); }
};

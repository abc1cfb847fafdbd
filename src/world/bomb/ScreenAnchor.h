#pragma once
// ScreenAnchor: keeps a UI element over a point of the world (a label over the bomb), on a
// screen-space canvas. Each LateUpdate it moves its RectTransform to where `target` +
// `offset` appears through the main camera, and hides its graphics while that point is
// behind the camera or farther than `maxDistance`.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class ScreenAnchor : public qb::Component {
public:
    qb::Ref<qb::GameObject> target;
    qb::Vec3 offset{0, 1, 0};
    float maxDistance = 30; ///< metres

    void LateUpdate() override;
};

#pragma once
// Small rotation helpers shared by the world's components.
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace world {

/// Rotation whose forward (+Z) is `dir`, with +Y kept up where possible. Identity for a
/// zero direction.
inline qb::Quat LookRotation(qb::Vec3 dir) {
    const float len = glm::length(dir);
    if (!(len > 1e-6f))
        return qb::Quat{1, 0, 0, 0};
    dir /= len;
    qb::Vec3 up = qb::kUp;
    if (std::abs(dir.y) > 0.9999f)
        up = qb::kForward;
    return glm::quatLookAtLH(dir, up);
}

/// Spherical interpolation with the factor clamped to 0..1 (a large turning rate × frame
/// time arrives, it does not overshoot).
inline qb::Quat Slerp(qb::Quat from, qb::Quat to, float t) {
    return glm::slerp(from, to, std::clamp(t, 0.0f, 1.0f));
}

} // namespace world

#pragma once
// BoundingBox: an axis-aligned box, the bounds of meshes and renderers.
#include "engine/core/Math.h"

#include <limits>

namespace qb {

struct BoundingBox {
    Vec3 center{0};
    Vec3 extents{0}; ///< half the size, metres

    static BoundingBox FromMinMax(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    bool Contains(Vec3 p) const {
        return glm::all(glm::lessThanEqual(glm::abs(p - center), extents));
    }
    bool Intersects(const BoundingBox& o) const {
        return glm::all(glm::lessThanEqual(glm::abs(center - o.center), extents + o.extents));
    }
    /// Grows the box to hold `p`.
    void Encapsulate(Vec3 p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
    void Encapsulate(const BoundingBox& b) {
        *this = FromMinMax(glm::min(min(), b.min()), glm::max(max(), b.max()));
    }
    /// The world-axis box around this box moved by `m` (rotation, scale and translation).
    BoundingBox Transformed(const Mat4& m) const {
        Vec3 c = Vec3(m * Vec4(center, 1));
        Vec3 e{0};
        for (int col = 0; col < 3; ++col)
            e += glm::abs(Vec3(m[col])) * extents[col];
        return {c, e};
    }
};

} // namespace qb

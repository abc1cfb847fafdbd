#pragma once
// Rotation products and normalising four lanes at a time.
//
// Turning objects multiply and normalise rotations every frame, often thousands of them.
// GLM does both one float at a time. The versions here do the same multiplications,
// additions and subtractions per component, in the same order, on four lanes at once, so
// the results are bit for bit GLM's: a product of floats is the same either way round, and
// a - b is exactly a + (-b). That holds only where the compiler cannot fuse a multiply and
// an add into one rounding; where it can (a target with fused multiply-add), GLM's own
// code is used.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <type_traits>

#if (defined(__GNUC__) || defined(__clang__)) && !defined(__FP_FAST_FMAF)
#define QB_QUAT_LANES 1
#else
#define QB_QUAT_LANES 0
#endif

namespace qb::lanes {

#if QB_QUAT_LANES
using F4 = float __attribute__((vector_size(16)));
using I4 = int __attribute__((vector_size(16)));

/// Lanes x, y, z, w (GLM's storage order).
inline F4 Load(const glm::quat& q) {
    return F4{q.x, q.y, q.z, q.w};
}
inline glm::quat Store(F4 r) {
    return glm::quat(r[3], r[0], r[1], r[2]);
}

/// GLM's product p * q: per component, the same terms summed in the same order.
inline glm::quat Product(const glm::quat& p, const glm::quat& q) {
    const F4 P = Load(p), Q = Load(q);
    const I4 negateW = {0, 0, 0, int(0x80000000u)};
    // x = ((pw qx + px qw) + py qz) - pz qy, and so on; w = ((pw qw - px qx) - py qy) - pz qz.
    const F4 t1 = __builtin_shufflevector(P, P, 3, 3, 3, 3) * Q;
    const F4 t2 = F4(I4(__builtin_shufflevector(P, P, 0, 1, 2, 0)) ^ negateW) *
                  __builtin_shufflevector(Q, Q, 3, 3, 3, 0);
    const F4 t3 = F4(I4(__builtin_shufflevector(P, P, 1, 2, 0, 1)) ^ negateW) *
                  __builtin_shufflevector(Q, Q, 2, 0, 1, 1);
    const F4 t4 =
        __builtin_shufflevector(P, P, 2, 0, 1, 2) * __builtin_shufflevector(Q, Q, 1, 2, 0, 2);
    return Store(((t1 + t2) + t3) - t4);
}

/// GLM's normalize: (ww + xx) + (yy + zz), its square root, one over it, times each lane.
inline glm::quat Normalized(const glm::quat& q) {
    const F4 Q = Load(q);
    const F4 sq = Q * Q;
    const F4 pairs = sq + __builtin_shufflevector(sq, sq, 3, 2, 1, 0);
    const float len = std::sqrt(pairs[0] + pairs[1]);
    if (len <= 0.0f)
        return glm::quat(1, 0, 0, 0);
    const float oneOverLen = 1.0f / len;
    return Store(Q * oneOverLen);
}
#endif

} // namespace qb::lanes

#if QB_QUAT_LANES
namespace glm {
/// Chosen over GLM's template for single-precision rotations wherever this header is seen:
/// same result, a third of the instructions.
constexpr qua<float, defaultp> operator*(const qua<float, defaultp>& p,
                                         const qua<float, defaultp>& q) {
    if (std::is_constant_evaluated()) {
        qua<float, defaultp> r(p);
        r *= q;
        return r;
    }
    return qb::lanes::Product(p, q);
}
} // namespace glm
#endif

namespace qb {

/// `q` scaled to unit length, exactly as glm::normalize does it (identity for a zero `q`).
inline glm::quat Normalized(const glm::quat& q) {
#if QB_QUAT_LANES
    return lanes::Normalized(q);
#else
    return glm::normalize(q);
#endif
}

} // namespace qb

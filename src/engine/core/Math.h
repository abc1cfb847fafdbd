#pragma once
// Vector and rotation types used everywhere in the engine and the game.
// GLM underneath; these aliases keep GLM spelling out of game code.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/QuatOps.h"

namespace qb {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// An RGBA colour, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

/// A screen rectangle in pixels (x, y from the bottom-left, width, height).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
    bool Contains(Vec2 p) const {
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }
};

/// Rotation from Euler angles in degrees, applied Z, then X, then Y (the usual game-engine order).
Quat EulerDegrees(Vec3 degrees);
/// Euler angles in degrees (Z, X, Y order) of a rotation; each in 0..360.
Vec3 ToEulerDegrees(const Quat& q);

inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};

} // namespace qb

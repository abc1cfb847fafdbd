#pragma once
// Camera: a view of the scene. The renderer draws every enabled camera in `depth` order;
// game code asks the main camera for rays and screen positions.
//
// Conventions: the camera looks along its object's forward (+Z) with +Y up. Screen points
// are in pixels from the bottom-left of the screen; their z is the distance in metres in
// front of the camera, measured along its forward axis. The main camera is the first
// enabled camera, on an active object, tagged "MainCamera".
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <array>
#include <vector>

namespace qb {

class Engine;

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1}; ///< unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// Six planes (a, b, c, d with ax + by + cz + d >= 0 inside), normals pointing inwards.
struct Frustum {
    std::array<Vec4, 6> planes;
    /// True if any part of the box (centre, half extents) may be inside.
    bool IntersectsBox(Vec3 center, Vec3 extents) const;
    static Frustum FromMatrix(const Mat4& viewProjection);
};

class Camera : public Component {
public:
    /// A camera is its object's point of view.
    static constexpr bool kOnePerObject = true;

    // --- Fields (content) ---------------------------------------------------------------
    float fieldOfView = 60;     ///< vertical, degrees
    float nearClipPlane = 0.3f; ///< metres
    float farClipPlane = 1000;  ///< metres
    /// Viewport on the screen, normalised: x, y (from bottom-left), width, height.
    Vec4 rect{0, 0, 1, 1};
    Color backgroundColor{0.45f, 0.65f, 0.85f, 1};
    /// Clears to the environment's sky gradient when one exists, else to backgroundColor.
    bool clearToSky = true;
    /// Draw order among cameras: lower first.
    float depth = 0;

    // --- Queries --------------------------------------------------------------------------
    /// The main camera of the current engine, or nullptr.
    static Camera* main();
    static Camera* MainOf(const Engine& engine);
    /// Enabled cameras on active objects, in depth order.
    static std::vector<Camera*> AllOf(const Engine& engine);

    /// Viewport in pixels of the engine's screen.
    Rect pixelRect() const;
    float aspect() const;
    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }
    Frustum frustum() const { return Frustum::FromMatrix(viewProjectionMatrix()); }

    /// Ray from the near plane through a screen point (z ignored).
    Ray ScreenPointToRay(Vec3 screenPoint) const;
    /// Screen position of a world point; z = its depth in front of the camera (negative behind).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    /// World point at screen (x, y) and depth z in front of the camera.
    Vec3 ScreenToWorldPoint(Vec3 screenPoint) const;
    /// Normalised viewport coordinates (0..1 over the camera's rect) of a world point.
    Vec3 WorldToViewportPoint(Vec3 world) const;
};

} // namespace qb

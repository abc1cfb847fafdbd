/*
 * Builds view and projection matrices from a camera's fields and transform, and converts points
 * between world and screen. World to screen goes through the matrices, whereas screen to world
 * undoes the same steps by trigonometry, without a matrix inverse. Both directions share the pixel
 * viewport, the aspect ratio and the field of view limits, so a change to one must be made in the
 * other or a round trip no longer returns the same point.
 */
#include "engine/view/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace qb {

QB_REFLECT(Camera, qb::Component,
           QB_FIELD(fieldOfView) QB_FIELD(nearClipPlane) QB_FIELD(farClipPlane) QB_FIELD(rect)
               QB_FIELD(backgroundColor) QB_FIELD(clearToSky) QB_FIELD(depth));

// Rejects the box only when it lies wholly behind one plane. For the plane x >= 0, a box with
// centre x -2 and half extent 3 gives -2 + 3 = 1 and stays; with half extent 1 it gives -1 and is
// rejected. A box outside but near a frustum corner can still pass.
bool Frustum::IntersectsBox(Vec3 c, Vec3 e) const {
    for (const Vec4& p : planes) {
        const Vec3 n{p};
        // Distance of the box's most-inside corner from the plane.
        const float r = glm::dot(glm::abs(n), e);
        if (glm::dot(n, c) + p.w + r < 0)
            return false;
    }
    return true;
}

Frustum Frustum::FromMatrix(const Mat4& m) {
    // Rows of the matrix (GLM stores columns).
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    Frustum f;
    // A point is inside when x, y and z each lie between -w and w in clip space; each of these six
    // limits gives one plane: left, right, bottom, top, near, far.
    f.planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (Vec4& p : f.planes) {
        const float len = glm::length(Vec3(p));
        // Dividing all four numbers by the normal's length turns d into a true distance without
        // moving the plane.
        if (len > 0)
            p /= len;
    }
    return f;
}

Camera* Camera::main() {
    Engine* e = Engine::Current();
    return e ? MainOf(*e) : nullptr;
}

Camera* Camera::MainOf(const Engine& engine) {
    for (Camera* c : engine.FindObjectsOfType<Camera>())
        if (c->enabled() && c->gameObject().CompareTag("MainCamera"))
            return c;
    return nullptr;
}

std::vector<Camera*> Camera::AllOf(const Engine& engine) {
    std::vector<Camera*> out;
    for (Camera* c : engine.FindObjectsOfType<Camera>())
        if (c->enabled())
            out.push_back(c);
    // The stable sort keeps cameras of equal depth in the order the search returned them.
    std::stable_sort(out.begin(), out.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Rect Camera::pixelRect() const {
    const ScreenState& s = gameObject().engine().screen();
    const float w = float(s.width), h = float(s.height);
    return {rect.x * w, rect.y * h, rect.z * w, rect.w * h};
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Mat4 Camera::worldToCameraMatrix() const {
    // The camera looks along +Z; GL's eye space looks along -Z, hence the mirrored Z.
    const Transform& t = transform();
    // Only position and rotation go in, so a scaled object does not stretch the view.
    const Mat4 camToWorld = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(camToWorld);
}

Mat4 Camera::projectionMatrix() const {
    // Keeps 0 < near < far, which the perspective matrix needs: with both fields at 0 the planes
    // become 0.0001 and 0.0011.
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n + 1e-3f);
    return glm::perspective(glm::radians(std::clamp(fieldOfView, 1e-2f, 179.0f)), aspect(), n, f);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Vec4 clip = viewProjectionMatrix() * Vec4(world, 1);
    const Vec3 eye = Vec3(worldToCameraMatrix() * Vec4(world, 1));
    // A point level with the camera has w near 0, and the substitute avoids dividing by zero.
    // Behind the camera w is negative, which mirrors x and y, so check that the returned z is
    // positive before using them.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -eye.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 v = WorldToViewportPoint(world);
    const Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 sp) const {
    const Rect r = pixelRect();
    const float nx = r.width > 0 ? (sp.x - r.x) / r.width * 2 - 1 : 0;
    const float ny = r.height > 0 ? (sp.y - r.y) / r.height * 2 - 1 : 0;
    // Direction in camera space through that pixel with unit forward depth.
    const float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView, 1e-2f, 179.0f)) * 0.5f);
    // With a 90 degree field of view, aspect 2 and a point at the middle of the right edge, this
    // is (2, 0, 1); at depth 5 it becomes (10, 0, 5). Depth therefore runs along the forward axis,
    // not along the slanted line to the point.
    const Vec3 local{nx * tanHalf * aspect(), ny * tanHalf, 1};
    const Transform& t = transform();
    return t.position() + t.rotation() * (local * sp.z);
}

Ray Camera::ScreenPointToRay(Vec3 sp) const {
    const Vec3 nearPoint = ScreenToWorldPoint({sp.x, sp.y, nearClipPlane});
    // One metre deeper than the near point, so the difference has a length of at least 1 and can
    // be normalised.
    const Vec3 farPoint = ScreenToWorldPoint({sp.x, sp.y, nearClipPlane + 1});
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

} // namespace qb

/*
 * Swings a door leaf between two stored sets of Euler angles when the component's object is
 * tapped. StartDoor and UpdateDoor are templates serving both components, which only need the same
 * field names. Each frame UpdateDoor checks for a tap, lets OnMouseDown flip `open`, and moves the
 * leaf part of the way to the matching angles with SlerpVector.
 */
#include "world/doors/OpenDoor.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UiSystem.h"
#include "engine/view/Camera.h"

#include <algorithm>
#include <cmath>

// clang-format off
QB_REFLECT(OpenDoor, qb::Component,
    QB_FIELD(smooth) QB_FIELD(DoorOpenAngle) QB_FIELD(open) QB_FIELD(defaultRot) QB_FIELD(openRot)
    QB_FIELD(door) QB_FIELD(autoOpen) QB_FIELD(tagsToOpen) QB_OP(OnMouseDown));
QB_REFLECT(OpenDoor_inverse, qb::Component,
    QB_FIELD(smooth) QB_FIELD(DoorOpenAngle) QB_FIELD(open) QB_FIELD(defaultRot) QB_FIELD(openRot)
    QB_FIELD(door) QB_OP(OnMouseDown));
// clang-format on

qb::Vec3 SlerpVector(qb::Vec3 a, qb::Vec3 b, float t) {
    // Direction and length are blended apart: from (0, 0, 2) to (4, 0, 0) at t = 0.5 the result
    // points halfway between the axes with length 3.
    t = std::clamp(t, 0.0f, 1.0f);
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f)
        return a + (b - a) * t; // no direction to turn from or to
    const qb::Vec3 da = a / la, db = b / lb;
    // Rounding can push the dot product just past 1, where acos returns NaN.
    const float dot = std::clamp(glm::dot(da, db), -1.0f, 1.0f);
    const float angle = std::acos(dot);
    qb::Vec3 dir;
    if (angle < 1e-5f) {
        dir = da;
    } else {
        const float s = std::sin(angle);
        if (s < 1e-5f) {
            // Opposite directions: turn about any axis at right angles to a.
            qb::Vec3 axis = glm::cross(da, qb::Vec3(0, 1, 0));
            // A vector along Y has no cross product with Y, so X stands in.
            if (glm::length(axis) < 1e-5f)
                axis = glm::cross(da, qb::Vec3(1, 0, 0));
            axis = glm::normalize(axis);
            dir = da * std::cos(angle * t) + glm::cross(axis, da) * std::sin(angle * t);
        } else {
            dir = da * (std::sin((1 - t) * angle) / s) + db * (std::sin(t * angle) / s);
        }
    }
    return dir * (la + (lb - la) * t);
}

// A touch counts only when it begins and is off the UI, so holding a finger down toggles once. The
// hit may be on a child of the target, as the search climbs the parents.
bool TappedThisFrame(qb::GameObject& target) {
    qb::Camera* cam = qb::Camera::main();
    if (!cam)
        return false;
    auto* ui = target.engine().GetSystem<qb::UiSystem>();
    for (int i = 0; i < qb::Input::touchCount(); ++i) {
        const qb::Touch t = qb::Input::GetTouch(i);
        if (t.phase != qb::TouchPhase::Began || (ui && ui->IsPointerOverUI(t.fingerId)))
            continue;
        const qb::Ray ray = cam->ScreenPointToRay(qb::Vec3(t.position, 0));
        qb::RaycastHit hit;
        if (!qb::Physics::Raycast(ray.origin, ray.direction, hit, 200.0f))
            continue;
        for (qb::Transform* tr = hit.collider ? &hit.collider->transform() : nullptr; tr;
             tr = tr->parent())
            if (&tr->gameObject() == &target)
                return true;
    }
    return false;
}

namespace {
template <class D> void StartDoor(D& d) {
    qb::GameObject* leaf = d.door.Get();
    if (!leaf)
        return;
    d.defaultRot = leaf->transform().eulerAngles();
    d.openRot = d.defaultRot + qb::Vec3(0, d.DoorOpenAngle, 0);
}

template <class D> void UpdateDoor(D& d) {
    if (TappedThisFrame(d.gameObject()))
        d.OnMouseDown();
    qb::GameObject* leaf = d.door.Get();
    if (!leaf)
        return;
    // Each frame covers a share of what is left, so the leaf slows as it nears the target: with a
    // share of 0.1, from 0 towards 90 degrees it goes to 9, then 17.1.
    const qb::Vec3 target = d.open ? d.openRot : d.defaultRot;
    leaf->transform().SetEulerAngles(
        SlerpVector(leaf->transform().eulerAngles(), target, qb::Time::deltaTime() * d.smooth));
}
} // namespace

void OpenDoor::Start() {
    StartDoor(*this);
}
void OpenDoor::Update() {
    UpdateDoor(*this);
}
void OpenDoor::OnMouseDown() {
    open = !open;
}

void OpenDoor_inverse::Start() {
    StartDoor(*this);
}
void OpenDoor_inverse::Update() {
    UpdateDoor(*this);
}
void OpenDoor_inverse::OnMouseDown() {
    open = !open;
}

/*
 * Recognises a tap on a scene object by testing the first touch twice, when it begins and when it
 * ends. The result of the first test waits in pressed_ until the touch ends or is cancelled.
 */
#include "world/shop/TapTarget.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/view/Camera.h"

QB_REFLECT(TapTarget, qb::Component, QB_FIELD(onTap) QB_FIELD(reach));

bool TapTarget::HitsMe(qb::Vec2 screenPoint) const {
    qb::Camera* cam = qb::Camera::main();
    if (!cam)
        return false;
    const qb::Ray ray = cam->ScreenPointToRay(qb::Vec3(screenPoint, 0));
    qb::RaycastHit hit;
    // The ray skips trigger volumes and reports the nearest hit, so a solid collider in front of
    // this object blocks the tap.
    if (!qb::Physics::Raycast(ray.origin, ray.direction, hit, reach,
                              qb::Physics::kDefaultRaycastLayers,
                              qb::QueryTriggerInteraction::Ignore) ||
        !hit.collider)
        return false;
    // Climbing the parents lets a collider on any child count as this object.
    for (const qb::Transform* t = &hit.collider->transform(); t; t = t->parent())
        if (t == &transform())
            return true;
    return false;
}

void TapTarget::Update() {
    if (qb::Input::touchCount() < 1)
        return;
    const qb::Touch touch = qb::Input::GetTouch(0);
    if (touch.phase == qb::TouchPhase::Began)
        pressed_ = !qb::Application::IsPointerOverUI() && HitsMe(touch.position);
    else if (touch.phase == qb::TouchPhase::Ended) {
        // Movement in between does not matter, as only the two ends are tested. The flag is
        // cleared before the handlers run.
        const bool tapped = pressed_ && HitsMe(touch.position);
        pressed_ = false;
        if (tapped)
            onTap.Invoke();
    } else if (touch.phase == qb::TouchPhase::Canceled)
        pressed_ = false;
}

/*
 * Moves the frisbee by script, without a rigidbody. Update handles the first touch: its start is
 * recorded, movement over the frisbee begins a drag through DragTo, and the release calls Launch.
 * From then on FlightStep advances the arc every frame, with or without a touch, until the landing
 * clears is_flay. The fetch methods move the toy directly and are meant for when it is not flying.
 */
#include "world/toys/ToyFrisbee.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/view/Camera.h"
#include "sound/AudioManager.h"

#include <algorithm>

qb::Ref<ToyFrisbee> ToyFrisbee::instance;

// clang-format off
QB_REFLECT(ToyFrisbee, qb::Component,
    QB_FIELD(dogfrisbee)
    QB_FIELD(floor)
    QB_FIELD(begin)
    QB_FIELD(distance_y)
    QB_FIELD(is_move_frisbee)
    QB_FIELD(toy_begin_pos)
    QB_FIELD(is_flay)
    QB_FIELD(begin_flay_pos)
    QB_FIELD(frisbeeshoot)
    QB_FIELD(frisbeedown)
    QB_FIELD(is_top)
    QB_FIELD(is_checktoget)
    QB_FIELD(_Toyposition)
    QB_FIELD(randomposition)
    QB_OP(GetFrisBeeEnd)
    QB_OP(GetFirsBeeBackEnd));
// clang-format on

namespace {
void Play(const std::shared_ptr<qb::AudioClip>& clip) {
    if (AudioManager* audio = AudioManager::main.Get())
        audio->PlaySound(clip);
}
} // namespace

void ToyFrisbee::Awake() {
    instance = this;
}

void ToyFrisbee::OnDestroy() {
    // A newer frisbee may have taken over instance; destroying the older one must not clear it.
    if (instance.Get() == this)
        instance = nullptr;
}

void ToyFrisbee::Update() {
    if (qb::Input::touchCount() > 0) {
        const qb::Touch touch = qb::Input::GetTouch(0);
        switch (touch.phase) {
        case qb::TouchPhase::Began:
            qb::Log::Info("------------TouchBegin--------------");
            begin = qb::Vec3(touch.position, 0);
            toy_begin_pos = transform().position();
            break;
        case qb::TouchPhase::Moved: {
            qb::Log::Info("------------TouchMove--------------");
            if (qb::Camera* cam = qb::Camera::main()) {
                const qb::Ray ray = cam->ScreenPointToRay(qb::Vec3(touch.position, 0));
                qb::RaycastHit hit;
                // The hit is matched by object name, and a flying frisbee cannot be caught. Once
                // is_move_frisbee is set, the drag goes on even if the finger slides off the toy.
                if (qb::Physics::Raycast(ray.origin, ray.direction, hit) && hit.collider &&
                    hit.collider->gameObject().name() == gameObject().name() && !is_flay)
                    is_move_frisbee = true;
            }
            if (is_move_frisbee) {
                qb::Log::Info("------------TouchMove--------------");
                DragTo(touch.position);
            }
            break;
        }
        case qb::TouchPhase::Ended:
            qb::Log::Info("------------TouchEnd--------------");
            if (is_move_frisbee)
                Launch();
            is_move_frisbee = false;
            break;
        default:
            break;
        }
    }
    if (is_flay)
        FlightStep(qb::Time::deltaTime());
}

void ToyFrisbee::DragTo(qb::Vec2 touch) {
    const float w = float(qb::Screen::width());
    const float h = float(qb::Screen::height());
    const float dx = touch.x - begin.x;
    const float dy = touch.y - begin.y;
    // Computed from the gesture's start each time, so errors do not add up. On a 1000 x 2000
    // screen, moving 500 px right adds 2 m in x; moving 500 px up adds 0.84 m in height and takes
    // 0.2 m from z.
    snap_position.x = toy_begin_pos.x + dx * 4 / w;
    snap_position.y = std::max(distance_y, toy_begin_pos.y + dy * 3.36f / h);
    snap_position.z = toy_begin_pos.z - dy * 0.4f / w;
    transform().SetPosition(snap_position);
}

void ToyFrisbee::Launch() {
    // Both the top of the arc and the distance for the second sound are measured from this point.
    begin_flay_pos = transform().position();
    is_top = false;
    is_flay = true;
    is_checktoget = true;
    Play(frisbeeshoot);
}

void ToyFrisbee::FlightStep(float t) {
    qb::Vec3 p = transform().position();
    // Plays once, 2 m from the release point, while the frisbee may still be in the air.
    if (is_checktoget && glm::distance(p, begin_flay_pos) >= 2) {
        is_checktoget = false;
        Play(frisbeedown);
    }
    // Checked before moving, so a frisbee released at landing height stops on its first step, and
    // one that sank below it is lifted back to exactly distance_y.
    if (p.y <= distance_y) {
        is_flay = false;
        p.y = distance_y;
        transform().SetPosition(p);
        return;
    }
    if (!is_top) {
        p = qb::Vec3(p.x, p.y + kClimbSpeed * t, p.z + kForwardSpeed * t);
        // Released at 1 m, it climbs for about 0.5 s to 1.5 m, then sinks for about 1.45 s,
        // covering roughly 3.9 m if the field's limit does not stop it.
        if (p.y > 1.5f * begin_flay_pos.y)
            is_top = true;
    } else {
        p = qb::Vec3(p.x, p.y - kClimbSpeed * t, p.z + kForwardSpeed * t);
        if (qb::GameObject* field = floor.Get()) {
            float halfDepth = 0;
            if (auto* box = field->GetComponent<qb::BoxCollider>())
                halfDepth = box->size.z * field->transform().lossyScale().z / 2;
            // A field centred at z = 0 with box depth 10 and scale 2 has a half depth of 10, so
            // the limit is 15. Without a box collider it is 5 m past the centre.
            const float limit = field->transform().position().z + halfDepth + 5;
            if (p.z >= limit) {
                p.y -= t;
                p.z = limit;
            }
        }
    }
    transform().SetPosition(p);
    transform().Rotate(qb::Vec3(0, kSpinDegrees, 0));
}

qb::Vec3 ToyFrisbee::GetToyFrisbeePosition() {
    _Toyposition = transform().position();
    return _Toyposition;
}

void ToyFrisbee::GetFrisBeeEnd() {
    if (qb::GameObject* held = dogfrisbee.Get())
        held->SetActive(true);
    // Call this only when GetCanDiao is true: a flying frisbee would be put back at distance_y by
    // the next FlightStep. The shift is relative, so a second call sinks it another 10 m.
    transform().SetPosition(transform().position() - qb::Vec3(0, 10, 0));
}

void ToyFrisbee::GetFirsBeeBackEnd(qb::Vec3 pos) {
    if (qb::GameObject* held = dogfrisbee.Get())
        held->SetActive(false);
    transform().SetPosition(qb::Vec3(pos.x, distance_y, pos.z));
}

qb::Vec3 ToyFrisbee::GetBackPosition() {
    randomposition = qb::Vec2(float(qb::Screen::width() / 2), float(qb::Screen::height() / 8));
    qb::Camera* cam = qb::Camera::main();
    if (!cam)
        return qb::Vec3(0);
    const qb::Ray ray = cam->ScreenPointToRay(qb::Vec3(randomposition, 0));
    qb::RaycastHit hit;
    // Only a hit on the floor object counts. The zero vector also stands for no camera or no hit,
    // so a caller cannot tell it from a real point at the origin.
    if (qb::Physics::Raycast(ray.origin, ray.direction, hit) && hit.collider &&
        &hit.collider->gameObject() == floor.Get())
        return hit.point;
    return qb::Vec3(0);
}

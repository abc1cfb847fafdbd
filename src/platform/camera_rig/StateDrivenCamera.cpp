/*
 * Moves the main camera after the pose of whichever child virtual camera suits the current
 * animation state. LateUpdate runs the whole chain each frame: it poses the active children, picks
 * the live one, adds the player's orbit, damps the real camera towards the result and shortens its
 * distance where geometry is in the way. Virtual cameras hold undamped target poses; smoothing is
 * applied only to the main camera. The orbit angles, the snapped_ flag and the allowed distance
 * carry over between frames.
 */
#include "platform/camera_rig/StateDrivenCamera.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"

#if __has_include("engine/animation/Animator.h")
#include "engine/animation/Animator.h"
// Without the animator header, CurrentStateName relies on the state field alone.
#define QB_RIG_HAS_ANIMATOR 1
#endif

#include <algorithm>
#include <cmath>

namespace qb {

// clang-format off
QB_REFLECT(VirtualCamera, qb::Component,
    QB_FIELD(priority) QB_FIELD(liveInStates) QB_FIELD(Follow) QB_FIELD(LookAt)
    QB_FIELD(followOffset) QB_FIELD(bindingMode) QB_FIELD(positionDamping)
    QB_FIELD(trackedObjectOffset) QB_FIELD(aimDamping));
// clang-format on
// clang-format off
QB_REFLECT(StateDrivenCamera, qb::Component,
    QB_FIELD(Follow)
    QB_FIELD(LookAt)
    QB_FIELD(AnimatedTarget)
    QB_FIELD(layerIndex)
    QB_FIELD(state)
    QB_FIELD(mainCamera)
    QB_FIELD(collisionLayers)
    QB_FIELD(cameraRadius)
    QB_FIELD(collisionRelease)
    QB_FIELD(orbitEnabled)
    QB_FIELD(orbitDegreesPerPixel)
    QB_FIELD(orbitStickSpeed)
    QB_FIELD(orbitPitchMin)
    QB_FIELD(orbitPitchMax)
    QB_FIELD(orbitReturnDelay)
    QB_FIELD(orbitReturnTime)
    QB_FIELD(orbitYaw)
    QB_FIELD(orbitPitch));
// clang-format on

namespace {

// Keeps only the heading of a rotation, so a camera bound to a tilting target stays level. A
// target facing straight up or down has no heading and gives the identity.
Quat YawOf(const Quat& q) {
    Vec3 f = q * kForward;
    f.y = 0;
    if (glm::length(f) < 1e-6f)
        return Quat(1, 0, 0, 0);
    return glm::quatLookAtLH(glm::normalize(f), kUp);
}

// Returns false and leaves out as it was when dir has almost no length, so callers put their
// fallback rotation in out first. Close to vertical, kUp is nearly parallel to dir and cannot
// define a roll, so kForward stands in for it.
bool LookRotation(Vec3 dir, Quat& out) {
    if (glm::length(dir) < 1e-6f)
        return false;
    dir = glm::normalize(dir);
    const Vec3 up = std::abs(dir.y) > 0.9999f ? kForward : kUp;
    out = glm::quatLookAtLH(dir, up);
    return true;
}

/// Fraction of the gap to close this frame so that `damping` seconds close ~63 % of it.
float DampFactor(float damping, float dt) {
    // The exponential makes the result independent of frame rate. With a damping of 0.5 s, one
    // step of 0.5 s closes 63 %; two steps of 0.25 s close 39 % each and leave 0.61 * 0.61 = 0.37,
    // the same gap. Zero or less means no damping and avoids the division.
    return damping <= 0 ? 1.0f : 1.0f - std::exp(-dt / damping);
}

} // namespace

// ---- Virtual camera ----------------------------------------------------------------------------

bool VirtualCamera::IsLiveIn(std::string_view stateName) const {
    return std::any_of(liveInStates.begin(), liveInStates.end(),
                       [&](const HashedName& s) { return s.str() == stateName; });
}

// The camera's own Follow and LookAt win over the rig's. With no follow target it stays where it
// is, and with neither target it keeps its rotation too.
void VirtualCamera::UpdatePose(GameObject* rigFollow, GameObject* rigLookAt) {
    GameObject* follow = Follow ? Follow.Get() : rigFollow;
    GameObject* look = LookAt ? LookAt.Get() : rigLookAt;
    Transform& t = transform();
    Vec3 pos = t.position();
    if (follow) {
        const Transform& ft = follow->transform();
        // In the remaining binding mode the offset stays in world axes and ignores how the target
        // is turned.
        Vec3 offset = followOffset;
        if (bindingMode == BindingMode::LockToTargetWithWorldUp)
            offset = YawOf(ft.rotation()) * offset;
        else if (bindingMode == BindingMode::LockToTarget)
            offset = ft.rotation() * offset;
        pos = ft.position() + offset;
    }
    Quat rot = t.rotation();
    if (look) {
        const Transform& lt = look->transform();
        const Vec3 point = lt.position() + lt.rotation() * trackedObjectOffset;
        // The result is ignored on purpose: if the point coincides with the camera, rot keeps its
        // present value.
        LookRotation(point - pos, rot);
    } else if (follow) {
        rot = bindingMode == BindingMode::LockToTarget ? follow->transform().rotation()
                                                       : YawOf(follow->transform().rotation());
    }
    t.SetPositionAndRotation(pos, rot);
}

// ---- Rig ----------------------------------------------------------------------------------------

std::vector<VirtualCamera*> StateDrivenCamera::ChildCameras() const {
    // Collected afresh on each call, so children added or removed at run time need no
    // registration. The order decides ties in LiveChild.
    std::vector<VirtualCamera*> out;
    for (Transform* c : transform().children())
        for (VirtualCamera* v : c->gameObject().GetComponentsInChildren<VirtualCamera>(true))
            out.push_back(v);
    return out;
}

VirtualCamera* StateDrivenCamera::ChildCamera(std::string_view name) const {
    for (VirtualCamera* v : ChildCameras())
        if (v->gameObject().name() == name)
            return v;
    return nullptr;
}

// An enabled animator on AnimatedTarget takes precedence over the state field. If its state is in
// no camera's list the answer is empty, not the field, and LiveChild then uses its fallback.
std::string StateDrivenCamera::CurrentStateName() const {
#ifdef QB_RIG_HAS_ANIMATOR
    if (GameObject* go = AnimatedTarget.Get())
        if (auto* a = go->GetComponent<Animator>(); a && a->enabled()) {
            // The animator answers by hash; report the matching name from the cameras' lists.
            const AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(layerIndex);
            for (VirtualCamera* v : ChildCameras())
                for (const HashedName& s : v->liveInStates)
                    if (info.IsName(s.id()))
                        return s.str();
            return "";
        }
#endif
    return state;
}

VirtualCamera* StateDrivenCamera::LiveChild() const {
    const auto cams = ChildCameras();
    VirtualCamera* first = nullptr;
    VirtualCamera* best = nullptr;
    const std::string current = CurrentStateName();
    for (VirtualCamera* v : cams) {
        if (!v->isActiveAndEnabled())
            continue;
        if (!first)
            first = v;
        // The strict comparison lets the earlier camera win a tie: of priorities 10, 20 and 20,
        // all live in this state, the second is chosen. If none matches, the first active camera
        // is used.
        if (!current.empty() && v->IsLiveIn(current) && (!best || v->priority > best->priority))
            best = v;
    }
    return best ? best : first;
}

void StateDrivenCamera::UpdateOrbit(float dt) {
    if (!orbitEnabled) {
        orbitYaw = orbitPitch = 0;
        return;
    }
    const Vec2 drag = CameraOrbit::Drag();
    const Vec2 stick = CameraOrbit::Stick();
    // Drag is a distance in pixels and is used as it is; the stick is a speed, so it is scaled by
    // dt.
    orbitYaw += drag.x * orbitDegreesPerPixel + stick.x * orbitStickSpeed * dt;
    orbitPitch -= drag.y * orbitDegreesPerPixel + stick.y * orbitStickSpeed * dt;
    // Wraps into -180 to 180, so 190 becomes -170 and the return to zero takes the short way
    // round.
    orbitYaw = std::remainder(orbitYaw, 360.0f);
    orbitPitch = std::clamp(orbitPitch, orbitPitchMin, orbitPitchMax);
    sinceOrbit_ = CameraOrbit::Held() ? 0 : sinceOrbit_ + dt;
    if (sinceOrbit_ > orbitReturnDelay) {
        // k is the share of the angle that remains. The cut-off at 0.05 degrees brings the angle
        // to exactly zero, which a pure decay would take very long to reach, and LateUpdate skips
        // the orbit turn only at zero.
        const float k = 1 - DampFactor(orbitReturnTime, dt);
        orbitYaw = std::abs(orbitYaw) < 0.05f ? 0 : orbitYaw * k;
        orbitPitch = std::abs(orbitPitch) < 0.05f ? 0 : orbitPitch * k;
    }
}

void StateDrivenCamera::LateUpdate() {
    GameObject* follow = Follow.Get();
    GameObject* look = LookAt.Get();
    for (VirtualCamera* v : ChildCameras())
        if (v->isActiveAndEnabled())
            v->UpdatePose(follow, look);
    VirtualCamera* live = LiveChild();
    GameObject* cam =
        mainCamera ? mainCamera.Get() : gameObject().engine().FindWithTag("MainCamera");
    if (!live || !cam)
        return;
    // With a new main camera, its old position means nothing to the rig, so this frame jumps to
    // the wanted pose and restarts the wall allowance.
    if (lastCamera_.Get() != cam) {
        snapped_ = false;
        lastCamera_ = Ref<GameObject>(cam);
    }
    // Unscaled time keeps orbit and damping running at normal speed when game time is slowed or
    // paused.
    const float dt = gameObject().engine().time().unscaledDeltaTime;
    UpdateOrbit(dt);

    Transform& ct = cam->transform();
    const Transform& vt = live->transform();
    Vec3 wantPos = vt.position();
    Quat wantRot = vt.rotation();
    // The point the camera turns round and tests walls from: above the target's feet.
    GameObject* pivotTarget = live->Follow ? live->Follow.Get() : follow ? follow : look;
    const bool hasPivot = pivotTarget != nullptr;
    Vec3 pivot{0}, aim{0};
    if (hasPivot) {
        const Transform& pt = pivotTarget->transform();
        // The height follows the tracked offset but is at least 0.2: an offset of 1.5 puts the
        // pivot 1.5 above the target's position, an offset of 0 puts it 0.2 above.
        pivot = pt.position() + Vec3(0, std::max(0.2f, live->trackedObjectOffset.y), 0);
        GameObject* lookTarget = live->LookAt ? live->LookAt.Get() : look;
        aim = lookTarget ? lookTarget->transform().position() +
                               lookTarget->transform().rotation() * live->trackedObjectOffset
                         : pivot;
        if (orbitYaw != 0 || orbitPitch != 0) {
            const Vec3 offset = wantPos - pivot;
            Vec3 flat(offset.x, 0, offset.z);
            // The horizontal axis to pitch around. A camera straight above the pivot has no
            // horizontal offset to derive it from, so the x axis is used.
            const Vec3 right =
                glm::length(flat) > 1e-4f ? glm::normalize(glm::cross(kUp, flat)) : Vec3(1, 0, 0);
            // Pitch is applied first, around the unturned right axis, and yaw second, around world
            // up. Swapping them would pitch around an axis that no longer fits the turned offset.
            const Quat turn = glm::angleAxis(glm::radians(orbitYaw), kUp) *
                              glm::angleAxis(glm::radians(orbitPitch), right);
            wantPos = pivot + turn * offset;
            // The pose's rotation was meant for the position before the orbit, so the camera is
            // aimed again from the new one.
            LookRotation(aim - wantPos, wantRot);
        }
    }

    Vec3 pos = wantPos;
    Quat rot = wantRot;
    if (snapped_) {
        pos = glm::mix(ct.position(), wantPos, DampFactor(live->positionDamping, dt));
        rot = glm::slerp(ct.rotation(), wantRot, DampFactor(live->aimDamping, dt));
    }

    // Walls: pull in along the line from the pivot; never through or into static geometry.
    if (hasPivot) {
        // Uses the damped position, since that is where the camera would really be this frame.
        const Vec3 away = pos - pivot;
        const float distance = glm::length(away);
        if (distance > 1e-3f) {
            const Vec3 dir = away / distance;
            // Test a little beyond where the camera is headed, so that once the way is clear
            // the allowance eases past the camera's distance instead of creeping up to it.
            const float reach = std::max(distance, glm::length(wantPos - pivot)) + 0.5f;
            RaycastHit hit;
            float clear = reach;
            if (Physics::SphereCast(pivot, cameraRadius, dir, hit, reach, uint32_t(collisionLayers),
                                    QueryTriggerInteraction::Ignore, true))
                clear = std::max(0.05f, hit.distance);
            // A nearer wall takes effect at once, because easing in would leave the camera inside
            // it meanwhile. Release is gradual: from 2 towards a clear 4.5 with a factor of 0.1,
            // the allowance becomes 2.25.
            if (!snapped_ || clear < allowed_)
                allowed_ = clear;
            else
                allowed_ += (clear - allowed_) * DampFactor(collisionRelease, dt);
            if (allowed_ < distance) {
                pos = pivot + dir * allowed_;
                Quat aimed = rot;
                // The shorter distance changes the angle to the aim point. The blend starts from
                // the camera's present rotation, not from rot, which is already damped, so damping
                // is not applied twice in one frame.
                if (LookRotation(aim - pos, aimed))
                    rot = snapped_
                              ? glm::slerp(ct.rotation(), aimed, DampFactor(live->aimDamping, dt))
                              : aimed;
            }
        }
    }
    // From the next frame on, movement is damped.
    snapped_ = true;
    ct.SetPositionAndRotation(pos, rot);
}

} // namespace qb

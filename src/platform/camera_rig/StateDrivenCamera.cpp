#include "platform/camera_rig/StateDrivenCamera.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

#if __has_include("engine/animation/Animator.h")
#include "engine/animation/Animator.h"
#define QB_RIG_HAS_ANIMATOR 1
#endif

#include <algorithm>
#include <cmath>

namespace qb {

QB_REFLECT(VirtualCamera, qb::Component,
           QB_FIELD(priority) QB_FIELD(liveInStates) QB_FIELD(Follow) QB_FIELD(LookAt)
               QB_FIELD(followOffset) QB_FIELD(bindingMode) QB_FIELD(positionDamping)
                   QB_FIELD(trackedObjectOffset) QB_FIELD(aimDamping));
QB_REFLECT(StateDrivenCamera, qb::Component,
           QB_FIELD(Follow) QB_FIELD(LookAt) QB_FIELD(AnimatedTarget) QB_FIELD(layerIndex)
               QB_FIELD(state) QB_FIELD(mainCamera));

namespace {

Quat YawOf(const Quat& q) {
    Vec3 f = q * kForward;
    f.y = 0;
    if (glm::length(f) < 1e-6f)
        return Quat(1, 0, 0, 0);
    return glm::quatLookAtLH(glm::normalize(f), kUp);
}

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
    return damping <= 0 ? 1.0f : 1.0f - std::exp(-dt / damping);
}

} // namespace

// ---- Virtual camera ----------------------------------------------------------------------------

bool VirtualCamera::IsLiveIn(std::string_view stateName) const {
    return std::find(liveInStates.begin(), liveInStates.end(), stateName) != liveInStates.end();
}

void VirtualCamera::UpdatePose(GameObject* rigFollow, GameObject* rigLookAt) {
    GameObject* follow = Follow ? Follow.Get() : rigFollow;
    GameObject* look = LookAt ? LookAt.Get() : rigLookAt;
    Transform& t = transform();
    Vec3 pos = t.position();
    if (follow) {
        const Transform& ft = follow->transform();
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
        LookRotation(point - pos, rot);
    } else if (follow) {
        rot = bindingMode == BindingMode::LockToTarget ? follow->transform().rotation()
                                                       : YawOf(follow->transform().rotation());
    }
    t.SetPositionAndRotation(pos, rot);
}

// ---- Rig ----------------------------------------------------------------------------------------

std::vector<VirtualCamera*> StateDrivenCamera::ChildCameras() const {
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

std::string StateDrivenCamera::CurrentStateName() const {
#ifdef QB_RIG_HAS_ANIMATOR
    if (GameObject* go = AnimatedTarget.Get())
        if (auto* a = go->GetComponent<Animator>(); a && a->enabled()) {
            // The animator answers by hash; report the matching name from the cameras' lists.
            const AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(layerIndex);
            for (VirtualCamera* v : ChildCameras())
                for (const std::string& s : v->liveInStates)
                    if (info.IsName(s))
                        return s;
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
        if (!current.empty() && v->IsLiveIn(current) && (!best || v->priority > best->priority))
            best = v;
    }
    return best ? best : first;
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
    if (lastCamera_.Get() != cam) {
        snapped_ = false;
        lastCamera_ = Ref<GameObject>(cam);
    }
    Transform& ct = cam->transform();
    const Transform& vt = live->transform();
    if (!snapped_) {
        ct.SetPositionAndRotation(vt.position(), vt.rotation());
        snapped_ = true;
        return;
    }
    const float dt = gameObject().engine().time().unscaledDeltaTime;
    const Vec3 pos = glm::mix(ct.position(), vt.position(), DampFactor(live->positionDamping, dt));
    const Quat rot = glm::slerp(ct.rotation(), vt.rotation(), DampFactor(live->aimDamping, dt));
    ct.SetPositionAndRotation(pos, rot);
}

} // namespace qb

#pragma once
// The state-driven camera rig: a set of child virtual cameras, one of them live at a time,
// chosen by the state of an animated target; the rig moves the main camera (the object
// tagged "MainCamera", unless `mainCamera` names another) towards the live camera's pose in
// LateUpdate, so switching cameras and moving targets glide instead of jumping.
//
// Live camera, each LateUpdate:
//   1. AnimatedTarget has an enabled Animator: the first child camera whose liveInStates
//      names the animator's current state on layer `layerIndex` (short name or full path)
//      — the highest priority wins among several.
//   2. No animator there: the same match against the `state` field (set by code or scripts).
//   3. No match: the first child camera.
// Every child camera's pose follows its targets (its own Follow/LookAt, else the rig's):
// body stage — position = follow target + followOffset (in the target's yaw frame with
// LockToTargetWithWorldUp, its full frame with LockToTarget, world axes with WorldSpace);
// aim stage — look at the look-at target's point + trackedObjectOffset (target-local).
// The main camera moves with exponential damping: `positionDamping` / `aimDamping` seconds
// (of unscaled time) to close about 63 % of the gap; 0 snaps. The first frame snaps.
//
// Orbit: the player may swing the camera round the target (CameraOrbit: right-drag, right
// stick) by `orbitYaw` / `orbitPitch` degrees; once let go for `orbitReturnDelay` seconds it
// springs back behind the target over about `orbitReturnTime`.
// Walls: the camera never sits inside static geometry. Each frame a sphere of `cameraRadius`
// is cast on `collisionLayers` (static colliders only: not the dog, balls or cars) from the
// target's pivot to where the camera would go; when it hits, the camera comes in to the hit
// at once, and eases back out over `collisionRelease` seconds once the way is clear again,
// so it neither clips nor jitters.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/NameId.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace qb {

class GameObject;

class VirtualCamera : public Component {
public:
    enum class BindingMode { WorldSpace = 0, LockToTargetWithWorldUp = 1, LockToTarget = 2 };

    int priority = 10;
    /// Animator states (short names or full paths) in which this camera is live; hashed when
    /// they are set, so following an animator compares integers each frame.
    std::vector<HashedName> liveInStates;
    Ref<GameObject> Follow; ///< empty: the rig's Follow
    Ref<GameObject> LookAt; ///< empty: the rig's LookAt
    // Body stage.
    Vec3 followOffset{0, 2, -5};
    BindingMode bindingMode = BindingMode::LockToTargetWithWorldUp;
    float positionDamping = 0.3f;
    // Aim stage.
    Vec3 trackedObjectOffset{0};
    float aimDamping = 0.2f;

    /// Moves this camera's own object to the pose its targets ask for.
    void UpdatePose(GameObject* rigFollow, GameObject* rigLookAt);
    bool IsLiveIn(std::string_view stateName) const;
};

class StateDrivenCamera : public Component {
public:
    Ref<GameObject> Follow;
    Ref<GameObject> LookAt;
    /// Object whose Animator's current state picks the live camera.
    Ref<GameObject> AnimatedTarget;
    int layerIndex = 0;
    /// State name used when the animated target has no Animator.
    std::string state;
    /// The camera to move; empty: the active object tagged "MainCamera".
    Ref<GameObject> mainCamera;

    // Walls.
    int collisionLayers = 1 | (1 << 14) | (1 << 17); ///< "Default", "Obstacle", "Ground"
    float cameraRadius = 0.25f;     ///< metres kept between the camera and any wall
    float collisionRelease = 0.35f; ///< seconds to ease back out once clear
    // Orbit.
    bool orbitEnabled = true;
    float orbitDegreesPerPixel = 0.25f;            ///< mouse drag
    float orbitStickSpeed = 140;                   ///< degrees per second at full stick
    float orbitPitchMin = -20, orbitPitchMax = 50; ///< degrees below / above the rest pose
    float orbitReturnDelay = 0.6f;                 ///< seconds after letting go
    float orbitReturnTime = 0.35f;                 ///< damping of the spring back, seconds
    float orbitYaw = 0;   ///< current swing round the target, degrees (0 = behind it)
    float orbitPitch = 0; ///< current swing up (+) or down, degrees

    void LateUpdate() override;

    void SetFollow(GameObject* go) { Follow = Ref<GameObject>(go); }
    void SetLookAt(GameObject* go) { LookAt = Ref<GameObject>(go); }
    void SetAnimatedTarget(GameObject* go) { AnimatedTarget = Ref<GameObject>(go); }
    /// The animated target is the object of `animator` (any component of it).
    void SetAnimatedTarget(Component* animator) {
        SetAnimatedTarget(animator ? &animator->gameObject() : nullptr);
    }

    /// The next LateUpdate puts the main camera on the live camera's pose at once (after a
    /// teleport of the target, so the camera does not sweep through the world).
    void Snap() { snapped_ = false; }

    /// Child virtual cameras (anywhere below the rig), in hierarchy order.
    std::vector<VirtualCamera*> ChildCameras() const;
    /// The child virtual camera on the object named `name`, or nullptr.
    VirtualCamera* ChildCamera(std::string_view name) const;
    /// The camera that is live now (by the rules above), or nullptr without children.
    VirtualCamera* LiveChild() const;
    /// The state name the rig is following this frame ("" if none).
    std::string CurrentStateName() const;

    /// How far the wall test lets the camera be from the pivot now (metres; large = free).
    float allowedDistance() const { return allowed_; }

private:
    void UpdateOrbit(float dt);
    bool snapped_ = false;
    Ref<GameObject> lastCamera_;
    float allowed_ = 1e6f;
    float sinceOrbit_ = 1e6f;
};

} // namespace qb

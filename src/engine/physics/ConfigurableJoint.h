#pragma once
// ConfigurableJoint: ties this object's Rigidbody to another body (or to the world).
//
// Each of the six axes is locked, limited or free. Setting connectedBody connects; setting
// it to null disconnects (the joint then holds nothing). Changes apply at the next step.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsWorld.h"

namespace qb {

class Rigidbody;
class PhysicsSystem;

enum class ConfigurableJointMotion : int { Locked = 0, Limited = 1, Free = 2 };

class ConfigurableJoint : public Component {
public:
    /// The other body; empty = not connected (unless connectToWorld).
    Ref<Rigidbody> connectedBody;
    /// With no connected body, hold this body to the place it had when connected.
    bool connectToWorld = false;
    Vec3 anchor{0};          ///< in this object's frame
    Vec3 connectedAnchor{0}; ///< in the connected body's frame
    bool autoConfigureConnectedAnchor = true;
    ConfigurableJointMotion xMotion = ConfigurableJointMotion::Locked;
    ConfigurableJointMotion yMotion = ConfigurableJointMotion::Locked;
    ConfigurableJointMotion zMotion = ConfigurableJointMotion::Locked;
    ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Locked;
    ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Locked;
    ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Locked;
    float linearLimit = 0;  ///< metres, for Limited linear axes
    float angularLimit = 0; ///< degrees, for Limited angular axes

    /// Connects to `body` now (nullptr disconnects).
    void SetConnectedBody(Rigidbody* body);
    /// True while the joint holds something.
    bool isConnected() const { return joint_ != physics::kNone; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    void Rebuild();
    void Release();
    physics::Handle joint_ = physics::kNone;
    Rigidbody* builtFor_ = nullptr; // connected body the joint was built with
    bool builtWorld_ = false;
    PhysicsSystem* system_ = nullptr;
};

} // namespace qb

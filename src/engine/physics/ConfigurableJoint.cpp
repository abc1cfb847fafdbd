/*
 * Builds and tears down the world joint behind a ConfigurableJoint. Enabling registers the
 * component with PhysicsSystem, which calls Rebuild(); later PhysicsSystem::Sync compares the
 * wanted connection with builtFor_ and builtWorld_ and calls Rebuild() again when they differ or
 * when a wanted joint is still missing. Both bodies must be registered before a joint can exist,
 * so an attempt that comes too early simply leaves joint_ empty.
 */
#include "engine/physics/ConfigurableJoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

#include <glm/gtc/constants.hpp>

namespace qb {

// clang-format off
QB_REFLECT(ConfigurableJoint, Component,
    QB_FIELD(connectedBody)
    QB_FIELD(connectToWorld)
    QB_FIELD(anchor)
    QB_FIELD(connectedAnchor)
    QB_FIELD(autoConfigureConnectedAnchor)
    QB_FIELD(xMotion)
    QB_FIELD(yMotion)
    QB_FIELD(zMotion)
    QB_FIELD(angularXMotion)
    QB_FIELD(angularYMotion)
    QB_FIELD(angularZMotion)
    QB_FIELD(linearLimit)
    QB_FIELD(angularLimit));
// clang-format on

namespace {

physics::JointMotion ToMotion(ConfigurableJointMotion m) {
    switch (m) {
    case ConfigurableJointMotion::Limited:
        return physics::JointMotion::Limited;
    case ConfigurableJointMotion::Free:
        return physics::JointMotion::Free;
    // A value outside the enum, possible because the field is a plain int underneath, locks the
    // axis.
    default:
        return physics::JointMotion::Locked;
    }
}

} // namespace

void ConfigurableJoint::OnEnable() {
    if (auto* s = gameObject().engine().GetSystem<PhysicsSystem>())
        s->AddJoint(*this);
}

void ConfigurableJoint::OnDisable() {
    if (system_)
        system_->RemoveJoint(*this);
}

// Before the joint is registered only the reference is stored; AddJoint builds from it later.
void ConfigurableJoint::SetConnectedBody(Rigidbody* body) {
    connectedBody = Ref<Rigidbody>(body);
    if (system_)
        Rebuild();
}

void ConfigurableJoint::Release() {
    if (joint_ != physics::kNone && system_)
        system_->world().DestroyJoint(joint_);
    joint_ = physics::kNone;
    builtFor_ = nullptr;
    builtWorld_ = false;
}

void ConfigurableJoint::Rebuild() {
    Release();
    if (!system_)
        return;
    Rigidbody* own = GetComponent<Rigidbody>();
    Rigidbody* other = connectedBody.Get();
    // Recorded before the early returns, so a deliberately disconnected joint matches what Sync
    // wants and is not rebuilt each step.
    builtFor_ = other;
    builtWorld_ = !other && connectToWorld;
    if (!own || own->physicsHandle() == physics::kNone)
        return; // needs a body on this object; retried when one appears
    // The other body is not in the simulation yet. Sync tries again, because a connection is
    // wanted and joint_ is still empty.
    if (other && other->physicsHandle() == physics::kNone)
        return;
    if (!other && !connectToWorld)
        return; // disconnected
    physics::JointDef def;
    def.anchor = anchor;
    Vec3 connected = connectedAnchor;
    if (autoConfigureConnectedAnchor) {
        // The connected anchor is where this joint's anchor sits now, in the other frame.
        Vec3 world = own->position() + own->rotation() * anchor;
        // With an unrotated body at (2,1,0) and the anchor at world (5,1,0), the connected anchor
        // is (3,0,0). Without a body the world point is used as it is.
        connected = other ? glm::inverse(other->rotation()) * (world - other->position()) : world;
        connectedAnchor = connected;
    }
    def.connectedAnchor = connected;
    def.linear = {ToMotion(xMotion), ToMotion(yMotion), ToMotion(zMotion)};
    def.angular = {ToMotion(angularXMotion), ToMotion(angularYMotion), ToMotion(angularZMotion)};
    def.linearLimit = linearLimit;
    // The component holds degrees and the world takes radians: 90 becomes about 1.571.
    def.angularLimit = glm::radians(angularLimit);
    joint_ = system_->world().CreateJoint(own->physicsHandle(),
                                          other ? other->physicsHandle() : physics::kNone, def);
}

} // namespace qb

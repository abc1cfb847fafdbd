/*
 * Forwards a scene component's mass, damping, motion and force calls to its body in the physics
 * world, reached through system_ and handle_. Settings are stored in the component first and then
 * pushed as a whole, so they can be changed whether or not a system is attached. Motion calls test
 * handle_ instead: without a body, velocities go to pending fields and poses to the transform,
 * while forces and sleep requests are dropped. Wherever handle_ is set, system_ must be set too,
 * because those paths dereference it unchecked.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>

namespace qb {

QB_REFLECT(Rigidbody, Component,
           QB_FIELD(mass) QB_FIELD(drag) QB_FIELD(angularDrag) QB_FIELD(useGravity)
               QB_FIELD(isKinematic) QB_FIELD(constraints) QB_FIELD(bounciness));

void Rigidbody::OnEnable() {
    if (auto* s = gameObject().engine().GetSystem<PhysicsSystem>())
        s->AddBody(*this);
}

// OnEnable adds nothing when the engine has no physics system, so system_ may be null here.
void Rigidbody::OnDisable() {
    if (system_)
        system_->RemoveBody(*this);
}

// --- Settings ---------------------------------------------------------------------------

#define QB_RB_APPLY                                                                                \
    if (system_)                                                                                   \
    system_->ApplyBodySettings(*this)

// The floor keeps mass above zero, so zero or negative input becomes 1e-7 and dividing by mass
// stays possible.
void Rigidbody::SetMass(float m) {
    mass = std::max(m, 1e-7f);
    QB_RB_APPLY;
}
void Rigidbody::SetDrag(float d) {
    drag = std::max(d, 0.0f);
    QB_RB_APPLY;
}
void Rigidbody::SetAngularDrag(float d) {
    angularDrag = std::max(d, 0.0f);
    QB_RB_APPLY;
}
void Rigidbody::SetUseGravity(bool on) {
    useGravity = on;
    QB_RB_APPLY;
}
void Rigidbody::SetIsKinematic(bool on) {
    isKinematic = on;
    QB_RB_APPLY;
}
void Rigidbody::SetConstraints(int bits) {
    constraints = bits;
    QB_RB_APPLY;
}
// Turning this off clears every bit of kFreezeRotation, including one set earlier through
// SetConstraints; bits outside that mask survive both ways.
void Rigidbody::SetFreezeRotation(bool on) {
    constraints = on ? (constraints | kFreezeRotation) : (constraints & ~kFreezeRotation);
    QB_RB_APPLY;
}

#undef QB_RB_APPLY

// --- Motion ------------------------------------------------------------------------------

Vec3 Rigidbody::velocity() const {
    return handle_ == physics::kNone ? pendingVelocity_ : system_->world().Velocity(handle_);
}

void Rigidbody::SetVelocity(Vec3 v) {
    if (handle_ == physics::kNone)
        pendingVelocity_ = v;
    else
        system_->world().SetVelocity(handle_, v);
}

Vec3 Rigidbody::angularVelocity() const {
    return handle_ == physics::kNone ? pendingAngular_ : system_->world().AngularVelocity(handle_);
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    // No body exists yet to apply its angular factor, so frozen axes are zeroed here: with only Y
    // frozen, (1, 2, 3) is stored as (1, 0, 3).
    if (handle_ == physics::kNone)
        pendingAngular_ = w * Vec3((constraints & kFreezeRotationX) ? 0.0f : 1.0f,
                                   (constraints & kFreezeRotationY) ? 0.0f : 1.0f,
                                   (constraints & kFreezeRotationZ) ? 0.0f : 1.0f);
    else
        system_->world().SetAngularVelocity(handle_, w);
}

Vec3 Rigidbody::position() const {
    if (handle_ == physics::kNone)
        return transform().position();
    Vec3 p;
    Quat q;
    system_->world().GetBodyPose(handle_, p, q);
    return p;
}

Quat Rigidbody::rotation() const {
    if (handle_ == physics::kNone)
        return transform().rotation();
    Vec3 p;
    Quat q;
    system_->world().GetBodyPose(handle_, p, q);
    return q;
}

Vec3 Rigidbody::worldCenterOfMass() const {
    return handle_ == physics::kNone ? transform().position()
                                     : system_->world().WorldCenterOfMass(handle_);
}

// The world takes a whole pose, so the current rotation is passed along. A kinematic body gets a
// target to reach by the end of the next step, with velocity to match; a dynamic one is teleported
// at once.
void Rigidbody::MovePosition(Vec3 p) {
    if (handle_ == physics::kNone) {
        transform().SetPosition(p);
        return;
    }
    if (isKinematic)
        system_->world().MoveKinematic(handle_, p, rotation());
    else
        system_->world().SetBodyPose(handle_, p, rotation());
}

void Rigidbody::MoveRotation(Quat q) {
    if (handle_ == physics::kNone) {
        transform().SetRotation(q);
        return;
    }
    if (isKinematic)
        system_->world().MoveKinematic(handle_, position(), q);
    else
        system_->world().SetBodyPose(handle_, position(), q);
}

// --- Forces ------------------------------------------------------------------------------

void Rigidbody::AddForce(Vec3 f, ForceMode mode) {
    if (handle_ != physics::kNone)
        system_->world().AddForce(handle_, f, mode);
}

// The force is given in the body's local axes and turned into world axes by the current rotation.
void Rigidbody::AddRelativeForce(Vec3 f, ForceMode mode) {
    AddForce(rotation() * f, mode);
}

void Rigidbody::AddForceAtPosition(Vec3 f, Vec3 worldPoint, ForceMode mode) {
    if (handle_ != physics::kNone)
        system_->world().AddForceAtPosition(handle_, f, worldPoint, mode);
}

void Rigidbody::AddTorque(Vec3 t, ForceMode mode) {
    if (handle_ != physics::kNone)
        system_->world().AddTorque(handle_, t, mode);
}

// Strength falls off linearly with the distance to the nearest collider bounds, and the push acts
// through AddForce, so it adds no torque of its own.
void Rigidbody::AddExplosionForce(float force, Vec3 explosionPosition, float radius,
                                  float upwardsModifier, ForceMode mode) {
    if (handle_ == physics::kNone)
        return;
    Vec3 centre = worldCenterOfMass();
    // Distance to the nearest point of the body's own colliders (its centre without any).
    Vec3 nearest = centre;
    float best = glm::length(centre - explosionPosition);
    // Child colliders may belong to another Rigidbody, so only those attached to this one count.
    for (Collider* c : gameObject().GetComponentsInChildren<Collider>())
        if (c->attachedRigidbody() == this) {
            Vec3 q = c->ClosestPointOnBounds(explosionPosition);
            float d = glm::length(q - explosionPosition);
            if (d < best) {
                best = d;
                nearest = q;
            }
        }
    // A radius of zero or less means unlimited reach and no falloff.
    if (radius > 0 && best > radius)
        return;
    // With radius 10 and best 4 the scale is 0.6, so a force of 500 pushes with 300.
    float scale = radius > 0 ? 1.0f - best / radius : 1.0f;
    // Lowering the origin tilts the push upwards without altering the falloff, which used the real
    // position. For an explosion at the origin, modifier 1 and centre (3, 3, 0), dir is (3, 4, 0),
    // normalised to (0.6, 0.8, 0).
    Vec3 from = explosionPosition - Vec3(0, upwardsModifier, 0);
    Vec3 dir = centre - from;
    float len = glm::length(dir);
    // When the centre coincides with the lowered origin there is no direction to normalise, so the
    // push goes straight up instead of dividing by zero.
    dir = len > 1e-6f ? dir / len : Vec3(0, 1, 0);
    (void)nearest;
    AddForce(dir * force * scale, mode);
}

// --- Sleeping ----------------------------------------------------------------------------

bool Rigidbody::IsSleeping() const {
    return handle_ != physics::kNone && system_->world().IsSleeping(handle_);
}

void Rigidbody::Sleep() {
    if (handle_ != physics::kNone)
        system_->world().Sleep(handle_);
}

void Rigidbody::WakeUp() {
    if (handle_ != physics::kNone)
        system_->world().WakeUp(handle_);
}

} // namespace qb

#pragma once
// Rigidbody: puts its object (and the colliders below it) under the simulation.
//
// A dynamic body drives its transform: after each step its object is moved to where the
// body went. A kinematic body follows its transform instead, pushing dynamic bodies out of
// its way. Setting the transform of a dynamic body teleports it at the next step.
//
// The public fields are read at every step, so content and scripts may write them
// directly; the setters apply the change at once.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorld.h"

namespace qb {

class PhysicsSystem;
using physics::ForceMode;

/// Constraint bits (combine with |).
enum RigidbodyConstraints : int {
    kFreezeNone = 0,
    kFreezePositionX = 2,
    kFreezePositionY = 4,
    kFreezePositionZ = 8,
    kFreezeRotationX = 16,
    kFreezeRotationY = 32,
    kFreezeRotationZ = 64,
    kFreezePosition = 14,
    kFreezeRotation = 112,
    kFreezeAll = 126,
};

class Rigidbody : public Component {
public:
    /// One body moves an object (a second would fight the first over its transform).
    static constexpr bool kOnePerObject = true;

    // --- Settings (reflected) ------------------------------------------------------
    float mass = 1.0f;         ///< kilograms
    float drag = 0.0f;         ///< linear drag: v ← v / (1 + drag·dt) each step
    float angularDrag = 0.05f; ///< the same for spin
    bool useGravity = true;
    bool isKinematic = false;
    int constraints = kFreezeNone; ///< RigidbodyConstraints bits
    /// Restitution 0..1, read when the body is created (a ball: 0.6; 0 never bounces).
    float bounciness = 0.0f;

    void SetMass(float m);
    void SetDrag(float d);
    void SetAngularDrag(float d);
    void SetUseGravity(bool on);
    void SetIsKinematic(bool on);
    void SetConstraints(int bits);
    /// Shorthand for the three rotation bits.
    bool freezeRotation() const { return (constraints & kFreezeRotation) == kFreezeRotation; }
    void SetFreezeRotation(bool on);

    // --- Motion --------------------------------------------------------------------
    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    /// Radians per second about world axes.
    Vec3 angularVelocity() const;
    /// Frozen rotation axes stay frozen.
    void SetAngularVelocity(Vec3 w);
    Vec3 position() const;
    Quat rotation() const;
    Vec3 worldCenterOfMass() const;
    /// Kinematic bodies: where to be at the end of the next step. Dynamic: teleport.
    void MovePosition(Vec3 p);
    void MoveRotation(Quat q);

    // --- Forces --------------------------------------------------------------------
    void AddForce(Vec3 f, ForceMode mode = ForceMode::Force);
    /// Force in the body's own frame.
    void AddRelativeForce(Vec3 f, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 f, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 t, ForceMode mode = ForceMode::Force);
    /// A push away from `explosionPosition`, falling off linearly to 0 at `radius` (metres;
    /// 0 = no fall-off), measured to the nearest point of the body's colliders. A positive
    /// `upwardsModifier` moves the apparent centre that far down, lifting the push.
    void AddExplosionForce(float force, Vec3 explosionPosition, float radius,
                           float upwardsModifier = 0, ForceMode mode = ForceMode::Force);

    // --- Sleeping ------------------------------------------------------------------
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

    physics::Handle physicsHandle() const { return handle_; }

private:
    friend class PhysicsSystem;
    physics::Handle handle_ = physics::kNone;
    PhysicsSystem* system_ = nullptr;
    // Applied values, to notice direct writes to the fields.
    float appliedMass_ = -1, appliedDrag_ = -1, appliedAngularDrag_ = -1;
    bool appliedGravity_ = true, appliedKinematic_ = false;
    int appliedConstraints_ = -1;
    unsigned writtenVersion_ = 0;       // transform version after our last write
    const Transform* synced_ = nullptr; // its transform, while registered (read every step)
    // Motion asked for before the body exists.
    Vec3 pendingVelocity_{0}, pendingAngular_{0};
};

} // namespace qb

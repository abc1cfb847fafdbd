#pragma once
// PhysicsWorld: the simulation under the physics components, addressed by handles.
//
// It wraps one Bullet world and knows nothing of scene objects: bodies and colliders are
// small integers, and the component layer (PhysicsSystem) maps them to components. Bullet
// types never leave PhysicsWorld.cpp.
//
// Sections: handles and definitions · world settings · bodies · colliders · stepping and
// contact pairs · queries · joints.
//
// Units: metres, seconds, kilograms, radians inside; forces in newtons.
#include "engine/core/Math.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace qb::physics {

// --- Handles and definitions -------------------------------------------------------------

/// A body, collider or joint: its slot in the world and that slot's generation, so a handle
/// kept past its Destroy never reaches whatever reuses the slot. Zero is none. A call with
/// a stale handle (or none where an object is needed) logs an error in every build, stops a
/// debug run (QB_ASSERT) and does nothing: it returns zero values. Generations wrap after
/// 4095 reuses of one slot.
struct Handle {
    static constexpr int kIndexBits = 20; ///< up to about a million live objects of a kind
    uint32_t id = 0;                      ///< generation << kIndexBits | (slot + 1); 0 = none
    explicit operator bool() const { return id != 0; }
    /// The slot, for tables kept beside the world (only for a handle that is not none).
    uint32_t index() const { return (id & ((1u << kIndexBits) - 1)) - 1; }
    uint32_t generation() const { return id >> kIndexBits; }
    bool operator==(const Handle&) const = default;
};
inline constexpr Handle kNone{};
inline constexpr uint32_t kGenerationMask = (1u << (32 - Handle::kIndexBits)) - 1;

enum class ShapeType : uint8_t { Box, Sphere, Capsule, Mesh };

/// Triangle soup of a static mesh collider, in the collider object's local frame.
struct MeshData {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices; ///< three per triangle
};

/// Shape of one collider, in the frame of the object that carries it (before its scale).
struct ShapeDef {
    ShapeType type = ShapeType::Box;
    Vec3 centre{0};
    Vec3 size{1};        ///< box: full size along x, y, z
    float radius = 0.5f; ///< sphere and capsule
    float height = 2.0f; ///< capsule: total height, caps included (at least 2 × radius)
    int direction = 1;   ///< capsule axis: 0 x, 1 y, 2 z
    std::shared_ptr<const MeshData> mesh; ///< mesh colliders only
};

/// How a force is applied (the usual four modes).
enum class ForceMode : uint8_t {
    Force,          ///< newtons, over the step: Δv = F/m · dt
    Impulse,        ///< newton-seconds, at once: Δv = J/m
    VelocityChange, ///< m/s, at once, ignoring mass
    Acceleration,   ///< m/s², over the step, ignoring mass
};

struct BodyDef {
    float mass = 1.0f;
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0.0f;         ///< linear damping per second (0 = none)
    float angularDrag = 0.05f; ///< angular damping per second
    Vec3 linearFactor{1};      ///< 0 on an axis freezes motion along it
    Vec3 angularFactor{1};     ///< 0 on an axis freezes rotation about it
    /// Restitution 0..1 (a ball: 0.6). Static colliders bounce as much as the body that hits
    /// them; two bodies bounce by the product of theirs, so 0 (the default) never bounces.
    float bounciness = 0.0f;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
};

/// One collider of a contact pair, for callbacks and queries.
struct ContactPointData {
    Vec3 point{0};  ///< world position, midway between the surfaces
    Vec3 normal{0}; ///< world direction from the pair's second collider towards its first
    float separation = 0;
};

enum class PairState : uint8_t { Enter, Stay, Exit };

/// A touching collider pair reported after a step. `a` < `b` by handle; normals point
/// from b towards a. Trigger pairs carry no contact points.
struct ContactPair {
    Handle a = kNone, b = kNone;
    PairState state = PairState::Enter;
    bool trigger = false;
    bool asleep = false;      ///< neither side is awake (the pair did not change this step)
    Vec3 relativeVelocity{0}; ///< velocity of a's body minus b's body, before the step
    int firstPoint = 0, pointCount = 0; ///< range in Points()
};

struct RayHit {
    Handle collider = kNone;
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
};

struct Aabb {
    Vec3 min{0}, max{0};
};

enum class JointMotion : uint8_t { Locked, Limited, Free };

/// A six-axis joint; every axis locked by default (a rigid hitch).
struct JointDef {
    Vec3 anchor{0};          ///< on body a, in a's local frame
    Vec3 connectedAnchor{0}; ///< on body b (or in the world), in b's local frame
    std::array<JointMotion, 3> linear{JointMotion::Locked, JointMotion::Locked,
                                      JointMotion::Locked};
    std::array<JointMotion, 3> angular{JointMotion::Locked, JointMotion::Locked,
                                       JointMotion::Locked};
    float linearLimit = 0;  ///< metres, for Limited linear axes
    float angularLimit = 0; ///< radians, for Limited angular axes (symmetric)
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- World settings ------------------------------------------------------------------
    void SetGravity(Vec3 g);
    Vec3 gravity() const;
    /// Layer collision matrix: row `layer` holds the bits of the layers it collides with.
    /// Must be symmetric; changing it re-filters every object.
    void SetCollisionMatrix(const std::array<uint32_t, 32>& rows);
    bool LayersCollide(int a, int b) const;

    // --- Bodies ----------------------------------------------------------------------------
    Handle CreateBody(const BodyDef& def);
    void DestroyBody(Handle body);
    void SetBodyPose(Handle body, Vec3 position, Quat rotation); ///< teleports
    /// Kinematic bodies: the pose to reach by the end of the next step (velocity follows).
    void MoveKinematic(Handle body, Vec3 position, Quat rotation);
    void GetBodyPose(Handle body, Vec3& position, Quat& rotation) const;
    /// The pose, unless the body sleeps (then false and nothing is written): one look-up
    /// for the per-step write-back of moving bodies.
    bool GetAwakeBodyPose(Handle body, Vec3& position, Quat& rotation) const;
    Vec3 Velocity(Handle body) const;
    void SetVelocity(Handle body, Vec3 v);
    Vec3 AngularVelocity(Handle body) const;
    /// Honours the angular factor (frozen axes stay still).
    void SetAngularVelocity(Handle body, Vec3 w);
    float Mass(Handle body) const;
    void SetMass(Handle body, float mass);
    bool IsKinematic(Handle body) const;
    void SetKinematic(Handle body, bool on);
    bool UsesGravity(Handle body) const;
    void SetUseGravity(Handle body, bool on);
    void SetDrag(Handle body, float drag, float angularDrag);
    void SetFactors(Handle body, Vec3 linearFactor, Vec3 angularFactor);
    Vec3 AngularFactor(Handle body) const;
    bool IsSleeping(Handle body) const;
    void WakeUp(Handle body);
    void Sleep(Handle body);
    void AddForce(Handle body, Vec3 f, ForceMode mode);
    void AddForceAtPosition(Handle body, Vec3 f, Vec3 worldPoint, ForceMode mode);
    void AddTorque(Handle body, Vec3 t, ForceMode mode);
    /// Centre of mass in world space.
    Vec3 WorldCenterOfMass(Handle body) const;

    // --- Colliders -------------------------------------------------------------------------
    /// A collider on `body` (kNone: static, or moved only by SetColliderPose). `pose` is the
    /// carrying object's pose: relative to the body for attached colliders, in the world
    /// otherwise; `scale` is that object's world scale.
    Handle CreateCollider(const ShapeDef& shape, Handle body, Vec3 position, Quat rotation,
                          Vec3 scale, int layer, bool isTrigger);
    void DestroyCollider(Handle collider);
    void SetColliderShape(Handle collider, const ShapeDef& shape, Vec3 scale);
    void SetColliderPose(Handle collider, Vec3 position, Quat rotation);
    void SetColliderLayer(Handle collider, int layer);
    void SetColliderTrigger(Handle collider, bool isTrigger);
    /// A disabled collider leaves the simulation; its pairs end with an Exit next step.
    void SetColliderEnabled(Handle collider, bool on);
    bool ColliderEnabled(Handle collider) const;
    Handle ColliderBody(Handle collider) const;
    int ColliderLayer(Handle collider) const;
    bool ColliderIsTrigger(Handle collider) const;
    /// World-space bounds (zero box at the origin when disabled).
    Aabb ColliderBounds(Handle collider) const;

    // --- Stepping and contact pairs --------------------------------------------------------
    /// Advances exactly `dt` seconds (one step) and refreshes Pairs().
    void Step(float dt);
    /// Pairs that began, lasted or ended in the last step, sorted by (a, b). A lasting pair
    /// of which neither side is awake is left out (it cannot have changed).
    const std::vector<ContactPair>& Pairs() const { return pairs_; }
    const std::vector<ContactPointData>& Points() const { return points_; }
    /// The dynamic bodies the last Step moved (every one awake at its end), in no set
    /// order: the per-step write-back of poses visits these instead of every body.
    const std::vector<Handle>& MovedBodies() const { return moved_; }
    /// Every touching pair (trigger or solid) that involves `collider`, as Exit pairs;
    /// used when a collider goes away between steps. They are dropped from tracking.
    void TakePairsOf(Handle collider, std::vector<ContactPair>& out);

    // --- Queries ---------------------------------------------------------------------------
    /// Nearest hit along a ray; `direction` need not be unit length.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                 bool hitTriggers, RayHit& hit) const;
    /// Nearest hit of a sphere of `radius` swept from `origin` along `direction`; `distance`
    /// is how far the sphere's centre travelled before touching. With `staticOnly`, colliders
    /// carried by a rigid body (kinematic or not) are passed through.
    bool SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                    uint32_t layerMask, bool hitTriggers, bool staticOnly, RayHit& hit) const;
    /// Colliders overlapping a sphere or a capsule (segment p0–p1 swept by radius).
    void OverlapSphere(Vec3 centre, float radius, uint32_t layerMask, bool hitTriggers,
                       std::vector<Handle>& out) const;
    void OverlapCapsule(Vec3 p0, Vec3 p1, float radius, uint32_t layerMask, bool hitTriggers,
                        std::vector<Handle>& out) const;

    // --- Joints ----------------------------------------------------------------------------
    /// Ties body a to body b (kNone: to the world at the anchor's current place).
    Handle CreateJoint(Handle a, Handle b, const JointDef& def);
    void DestroyJoint(Handle joint);

    // --- Diagnostics -----------------------------------------------------------------------
    int BodyCount() const;
    int ColliderCount() const;

    /// Bullet-side state; defined in PhysicsWorld.cpp only.
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    std::vector<ContactPair> pairs_;
    std::vector<ContactPointData> points_;
    std::vector<Handle> moved_;
};

} // namespace qb::physics

#pragma once
// PhysicsSystem: the engine's physics service. Owns the PhysicsWorld, keeps it in step with
// the scene (bodies, colliders, joints, layers) and delivers trigger and collision
// callbacks after each physics step.
//
// Per step, in order: apply scene changes (fields, transforms, the layer matrix) → simulate
// one fixed step → move dynamic bodies' objects → deliver callbacks, sorted by collider
// pair, to every component of both objects and of the bodies' objects when those differ.
// Disabled components receive callbacks too; destroyed ones do not.
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsWorld.h"

#include <array>
#include <memory>
#include <vector>

namespace qb {

class Collider;
class Rigidbody;
class ConfigurableJoint;
struct Collision;

class PhysicsSystem : public EngineSystem {
public:
    explicit PhysicsSystem(Engine& engine);
    ~PhysicsSystem() override;

    /// The system of the current engine (never null while an engine runs).
    static PhysicsSystem& Current();

    physics::PhysicsWorld& world() { return world_; }
    Engine& engine() { return engine_; }
    bool queriesHitTriggers = true;

    /// Creates what is pending and pushes scene changes to the world (done before every step
    /// and query).
    void Sync();
    void OnFixedStep(float dt) override;

    Collider* ColliderOf(physics::Handle h) const;

    // --- Registration (called by the components) -------------------------------------
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);
    void AddJoint(ConfigurableJoint& j);
    void RemoveJoint(ConfigurableJoint& j);
    /// Pushes a body's settings now (after a setter changed a field).
    void ApplyBodySettings(Rigidbody& b);

    // --- Diagnostics -----------------------------------------------------------------------
    int stepCount() const { return stepCount_; }

private:
    /// A collider's exact type, when it is one whose shape test can be called directly.
    enum class ShapeKind : uint8_t { Other, Box, Sphere, Capsule };
    // What every step reads comes first, so that the check of an unchanged collider
    // touches as little of its slot as it can.
    struct ColliderSlot {
        Collider* collider = nullptr;
        const Transform* transform = nullptr; // the collider's, for the per-step checks
        unsigned version = 0;
        int layer = 0;
        bool trigger = false;
        bool removed = false;
        ShapeKind kind = ShapeKind::Other;
        physics::Handle handle; ///< the world's handle of this slot's collider
        physics::ShapeDef shape;
        Rigidbody* body = nullptr;
        Vec3 scale{1};
        std::shared_ptr<Object> keepCollider, keepObject; // alive until its exits are out
    };
    struct Event {
        physics::ContactPair pair;
        std::shared_ptr<Object> a, b; // the two colliders
        Ref<Rigidbody> bodyA, bodyB;  // their bodies when the step ran
    };
    /// A registered body by its world slot, with its place in the order of registration
    /// (the order in which bodies are visited).
    struct BodySlot {
        Ref<Rigidbody> body;
        uint64_t order = 0;
    };

    Rigidbody* FindBody(const Collider& c) const;
    void Attach(Collider& c, ColliderSlot& slot, Rigidbody* body);
    void LocalPose(const Collider& c, const Rigidbody* body, Vec3& p, Quat& q) const;
    void RehomeSubtree(GameObject& root);
    void WriteBodyPose(Rigidbody& b, unsigned version);
    void SyncCollider(physics::Handle h, ColliderSlot& s);
    void Deliver(const Event& e);
    void DeliverSide(Collider& self, Rigidbody* selfBody, Collider& other, Rigidbody* otherBody,
                     const physics::ContactPair& p, bool first);

    Engine& engine_;
    physics::PhysicsWorld world_;
    std::vector<ColliderSlot> colliders_; // by world handle
    bool anyRemoved_ = false;             // a slot is marked removed since the last clean-up
    // Refs: a body or joint destroyed before it unregistered reads empty, never dangles.
    std::vector<Ref<Rigidbody>> bodies_;
    std::vector<BodySlot> bodySlots_; // by world handle index
    uint64_t bodiesAdded_ = 0;
    std::vector<std::pair<uint64_t, Rigidbody*>> moved_; // scratch of the write-back
    std::vector<Ref<ConfigurableJoint>> joints_;
    std::vector<std::shared_ptr<Object>> released_; // removed colliders awaiting their exits
    std::array<uint32_t, 32> matrix_{};
    std::vector<Event> events_;
    int stepCount_ = 0;
    const Rigidbody* leaving_ = nullptr; // body being removed: no collider may join it
};

} // namespace qb

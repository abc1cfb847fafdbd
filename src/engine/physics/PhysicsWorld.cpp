// PhysicsWorld on Bullet.
//
// Sections: conversions · records · shapes · world settings · bodies · colliders ·
// stepping and pair tracking · queries · joints.
//
// How colliders map onto Bullet objects:
//   - a solid collider on a body is a child of that body's shape (the body uses the
//     collider's shape directly when it has exactly one, without offset; a compound
//     otherwise);
//   - a solid collider without a body is a static object of its own;
//   - a trigger is always an object of its own without contact response; on a body it
//     follows the body each step.
// Static objects are put to sleep, as Bullet does for its own mass-0 bodies, so that a
// sleeping body resting on them costs no narrow phase.
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

#include <BulletCollision/CollisionShapes/btTriangleMesh.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace qb::physics {

// --- Conversions ---------------------------------------------------------------------------

namespace {

btVector3 ToBt(Vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
Vec3 FromBt(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
btQuaternion ToBt(Quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
btTransform ToBt(Vec3 p, Quat q) {
    return btTransform(ToBt(q), ToBt(p));
}

constexpr int kKindCollider = 0; // userIndex = collider handle
constexpr int kKindBody = 1;     // userIndex = body handle

constexpr float kSolidTouch = 0.01f; // contact points closer than this start a contact
constexpr float kSolidKeep = 0.03f;  // and closer than this keep one going (resting jitter)
constexpr float kTriggerTouch = 0.0f;

/// Bullet damping (fraction lost per second) equivalent to a per-step drag of
/// v ← v / (1 + drag·dt), the form game code tunes against.
float DampingFor(float drag, float dt) {
    if (drag <= 0)
        return 0;
    return std::clamp(1.0f - std::pow(1.0f + dt * drag, -1.0f / dt), 0.0f, 1.0f);
}

} // namespace

// --- Records -----------------------------------------------------------------------------

// Inside the world a body, collider or joint is its slot in the record vectors; handles
// (slot + generation) are made and checked only at the public calls.
using Slot = int32_t;
constexpr Slot kNoSlot = -1;

struct ColliderRec {
    bool alive = false;
    bool zombie = false; // destroyed; kept until its pairs have been reported
    ShapeDef def;
    Vec3 scale{1};
    Slot body = kNoSlot;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    int layer = 0;
    bool trigger = false;
    bool enabled = true;
    std::unique_ptr<btCollisionShape> shape;         // in the carrying object's frame, scaled
    btTransform offset = btTransform::getIdentity(); // centre offset (scaled)
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionObject> object; // own object (static solids, triggers)
    bool inWorld = false;
};

/// Bullet hands every body it moved to that body's motion state at the end of a step; this
/// one also notes the body's slot, so that the write-back of poses visits only those.
struct MoveLog {
    std::vector<Slot> slots;
    bool open = false; // only Bullet's own calls during a step are noted
};
ATTRIBUTE_ALIGNED16(struct) NotingMotionState : btDefaultMotionState {
    NotingMotionState(const btTransform& start, MoveLog& log, Slot slot)
        : btDefaultMotionState(start), log_(log), slot_(slot) {}
    void setWorldTransform(const btTransform& t) override {
        btDefaultMotionState::setWorldTransform(t);
        if (log_.open)
            log_.slots.push_back(slot_);
    }

private:
    MoveLog& log_;
    Slot slot_;
};

struct BodyRec {
    bool alive = false;
    float mass = 1;
    bool kinematic = false;
    bool useGravity = true;
    float drag = 0, angularDrag = 0.05f;
    Vec3 linearFactor{1}, angularFactor{1};
    std::unique_ptr<NotingMotionState> motion;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::vector<Slot> solids; // child order of the compound
    bool inWorld = false;
    btVector3 preStepVelocity{0, 0, 0};
};

struct JointRec {
    bool alive = false;
    std::unique_ptr<btGeneric6DofConstraint> constraint;
};

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::array<uint32_t, 32> matrix;
    float stepDt = 0.02f;

    std::vector<ColliderRec> colliders;
    std::vector<BodyRec> bodies;
    std::vector<JointRec> joints;
    std::vector<Slot> freeColliders, freeBodies, freeJoints, zombies;
    std::vector<Slot> riders; // own objects that follow a body (triggers on bodies)

    // Touching pairs of the last step, sorted: key = (a << 32 | b) and trigger flag.
    struct Tracked {
        uint64_t key;
        bool trigger;
        bool missed = false; // a solid pair absent for one step, still counted as touching
        bool operator<(const Tracked& o) const { return key < o.key; }
    };
    std::vector<Tracked> previous, current;
    // Anything that adds, removes, moves or refilters a collision object counts here. A step
    // with none since the last one carries the pairs of two objects that slept through the
    // whole step as they were: Bullet did not look at those pairs, so nothing changed.
    uint64_t changes = 0, changesAtLastStep = ~uint64_t(0);
    /// Slept through the last step: a body asleep before and after it, or a static object
    /// of its own (a trigger riding on a body moves every step). The answer is kept on the
    /// Bullet object itself, in its third user index, so that the test reads nothing else:
    /// kFrozen for a static object of our own from when it is added (Bullet never wakes a
    /// static object), and for a body from the start of a step when it is asleep then,
    /// until the step ends with it awake (it is then among the bodies the step moved).
    static bool Frozen(const btCollisionObject* o) { return o && o->getUserIndex3() == kFrozen; }
    static constexpr int kFrozen = 1, kMoving = 0;
    const btCollisionObject* ObjectOf(Slot c) const {
        const ColliderRec& r = colliders[size_t(c)];
        if (r.object && r.inWorld)
            return r.object.get();
        return r.body == kNoSlot ? nullptr : bodies[size_t(r.body)].rb.get();
    }
    // ObjectOf of every collider slot, taken when a step carries pairs over and valid while
    // `changes` stays at `objectsAt` (only the calls that count a change move a collider
    // between Bullet objects).
    std::vector<const btCollisionObject*> objects;
    uint64_t objectsAt = ~uint64_t(0);
    void TakeObjects() {
        objects.resize(colliders.size());
        for (size_t c = 0; c < colliders.size(); ++c)
            objects[c] = colliders[c].alive ? ObjectOf(Slot(c)) : nullptr;
        objectsAt = changes;
    }
    /// Both colliders of a tracked pair slept through the last step.
    bool PairFrozen(uint64_t key) const {
        return Frozen(objects[size_t(key >> 32)]) && Frozen(objects[size_t(key & 0xFFFFFFFFu)]);
    }
    MoveLog moveLog;
    struct RawPoint {
        uint64_t key;
        bool trigger;
        bool asleep;
        bool firm;                    // close enough to start a contact
        bool flipped;                 // the pair's colliders are the manifold's bodies swapped
        const btManifoldPoint* point; // valid until the next step: read only when reported
    };
    std::vector<RawPoint> raw;
    struct Order {
        uint64_t key;
        uint32_t index;
        bool operator<(const Order& o) const {
            return key != o.key ? key < o.key : index < o.index;
        }
    };
    std::vector<Order> order, awake;
    // Sleeping pairs rarely change, so their sorted order is kept from step to step and
    // sorted again only when the keys of the sleeping points, in manifold order, differ.
    std::vector<uint64_t> asleepKeys, sortedAsleepKeys; // manifold order
    std::vector<uint32_t> asleepRaw;                    // raw index of each sleeping point
    std::vector<uint32_t> asleepSorted; // positions in sortedAsleepKeys, by (key, position)
    void SortPoints();

    Impl() {
        matrix.fill(0xFFFFFFFFu);
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
    }

    // Generation of each slot, raised every time the slot is handed out again.
    std::vector<uint32_t> bodyGen, colliderGen, jointGen;

    ColliderRec& C(Slot h) {
        QB_ASSERT(h >= 0 && h < Slot(colliders.size()) && colliders[h].alive,
                  "the world used a collider slot that is free: check the caller");
        return colliders[h];
    }
    const ColliderRec& C(Slot h) const { return const_cast<Impl*>(this)->C(h); }
    BodyRec& B(Slot h) {
        QB_ASSERT(h >= 0 && h < Slot(bodies.size()) && bodies[h].alive,
                  "the world used a body slot that is free: check the caller");
        return bodies[h];
    }
    const BodyRec& B(Slot h) const { return const_cast<Impl*>(this)->B(h); }

    // ---- Handles: slot + generation at the public calls ----
    static uint32_t NextGeneration(std::vector<uint32_t>& gen, Slot s) {
        if (size_t(s) >= gen.size())
            gen.resize(size_t(s) + 1, 0);
        uint32_t g = (gen[size_t(s)] + 1) & kGenerationMask;
        gen[size_t(s)] = g ? g : 1; // a handle is never zero
        return gen[size_t(s)];
    }
    static Handle Make(Slot s, const std::vector<uint32_t>& gen) {
        if (s < 0 || size_t(s) >= gen.size())
            return {};
        return Handle{(gen[size_t(s)] << Handle::kIndexBits) | uint32_t(s + 1)};
    }
    static Slot Find(Handle h, const std::vector<uint32_t>& gen) {
        if (!h || h.index() >= gen.size() || gen[h.index()] != h.generation())
            return kNoSlot;
        return Slot(h.index());
    }
    Handle BodyHandle(Slot s) const { return Make(s, bodyGen); }
    Handle ColliderHandle(Slot s) const { return Make(s, colliderGen); }
    Handle JointHandle(Slot s) const { return Make(s, jointGen); }
    /// The slot of a live handle; for none or a stale one an error (every build), a stop in
    /// a debug run, and kNoSlot, so the call does nothing and touches no other object.
    Slot BodySlot(Handle h, const char* call) const {
        const Slot s = Find(h, bodyGen);
        return s != kNoSlot && bodies[size_t(s)].alive ? s : Stale("body", h, call);
    }
    Slot ColliderSlot(Handle h, const char* call) const {
        const Slot s = Find(h, colliderGen);
        return s != kNoSlot && colliders[size_t(s)].alive ? s : Stale("collider", h, call);
    }
    Slot JointSlot(Handle h, const char* call) const {
        const Slot s = Find(h, jointGen);
        return s != kNoSlot && joints[size_t(s)].alive ? s : Stale("joint", h, call);
    }
    static Slot Stale(const char* kind, Handle h, const char* call) {
        Log::Error(std::string("PhysicsWorld::") + call + ": the " + kind + " handle " +
                   (h ? std::string("is stale (that ") + kind + " was destroyed)"
                      : std::string("is none")) +
                   "; nothing was done");
        AssertFailed("the physics handle names a live object",
                     "drop a physics handle when its object is destroyed, and test it for none",
                     __FILE__, __LINE__);
        return kNoSlot;
    }

    int Group(int layer) const { return int(1u << (layer & 31)); }
    int Mask(int layer) const { return int(matrix[layer & 31]); }

    void BuildShape(ColliderRec& c);
    void PlaceOwnObject(Slot h);
    void AddOwnObject(Slot h);
    void RemoveOwnObject(Slot h);
    void WakeBodiesAround(Slot h);
    void RebuildBody(Slot b);
    btTransform ColliderWorld(const ColliderRec& c) const;
    Slot ResolveCollider(const btCollisionObject* obj, int childIndex) const;
};

// --- Shapes ------------------------------------------------------------------------------

void PhysicsWorld::Impl::BuildShape(ColliderRec& c) {
    const ShapeDef& d = c.def;
    Vec3 s = glm::abs(c.scale);
    c.mesh.reset();
    c.offset = btTransform(btQuaternion::getIdentity(), ToBt(d.centre * c.scale));
    switch (d.type) {
    case ShapeType::Box:
        c.shape = std::make_unique<btBoxShape>(ToBt(glm::max(d.size * s * 0.5f, Vec3(0.001f))));
        break;
    case ShapeType::Sphere:
        c.shape =
            std::make_unique<btSphereShape>(std::max(0.001f, d.radius * std::max({s.x, s.y, s.z})));
        break;
    case ShapeType::Capsule: {
        int ax = std::clamp(d.direction, 0, 2);
        float across = ax == 0   ? std::max(s.y, s.z)
                       : ax == 1 ? std::max(s.x, s.z)
                                 : std::max(s.x, s.y);
        float r = std::max(0.001f, d.radius * across);
        float cyl = std::max(0.0f, d.height * s[ax] - 2 * r);
        if (ax == 0)
            c.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
        else if (ax == 1)
            c.shape = std::make_unique<btCapsuleShape>(r, cyl);
        else
            c.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
        break;
    }
    case ShapeType::Mesh: {
        static const MeshData kEmpty;
        const MeshData& m = d.mesh ? *d.mesh : kEmpty;
        bool movable = c.body != kNoSlot && !B(c.body).kinematic;
        if (movable || m.indices.size() < 3) {
            // Bullet moves only convex shapes; a mesh on a dynamic body becomes its hull.
            auto hull = std::make_unique<btConvexHullShape>();
            for (const Vec3& v : m.vertices)
                hull->addPoint(ToBt(v * c.scale), false);
            if (m.vertices.empty())
                hull->addPoint(btVector3(0, 0, 0), false);
            hull->recalcLocalAabb();
            c.shape = std::move(hull);
        } else {
            c.mesh = std::make_unique<btTriangleMesh>();
            for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
                auto at = [&](size_t k) {
                    uint32_t idx = m.indices[k];
                    return idx < m.vertices.size() ? ToBt(m.vertices[idx] * c.scale)
                                                   : btVector3(0, 0, 0);
                };
                c.mesh->addTriangle(at(i), at(i + 1), at(i + 2), false);
            }
            c.shape = std::make_unique<btBvhTriangleMeshShape>(c.mesh.get(), true);
        }
        break;
    }
    }
}

btTransform PhysicsWorld::Impl::ColliderWorld(const ColliderRec& c) const {
    btTransform local = ToBt(c.position, c.rotation) * c.offset;
    if (c.body == kNoSlot)
        return local;
    return B(c.body).rb->getWorldTransform() * local;
}

// --- World settings -------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    auto& w = impl_->world;
    for (auto& j : impl_->joints)
        if (j.alive)
            w.removeConstraint(j.constraint.get());
    for (auto& c : impl_->colliders)
        if (c.inWorld)
            w.removeCollisionObject(c.object.get());
    for (auto& b : impl_->bodies)
        if (b.inWorld)
            w.removeRigidBody(b.rb.get());
}

void PhysicsWorld::SetGravity(Vec3 g) {
    impl_->world.setGravity(ToBt(g));
    for (size_t i = 0; i < impl_->bodies.size(); ++i) {
        BodyRec& b = impl_->bodies[i];
        if (b.alive && !b.kinematic) {
            b.rb->setGravity(b.useGravity ? ToBt(g) : btVector3(0, 0, 0));
            b.rb->activate();
        }
    }
}

Vec3 PhysicsWorld::gravity() const {
    return FromBt(impl_->world.getGravity());
}

void PhysicsWorld::SetCollisionMatrix(const std::array<uint32_t, 32>& rows) {
    ++impl_->changes;
    impl_->matrix = rows;
    for (Slot h = 0; h < Slot(impl_->colliders.size()); ++h)
        if (impl_->colliders[h].inWorld) {
            impl_->RemoveOwnObject(h);
            impl_->AddOwnObject(h);
        }
    for (Slot b = 0; b < Slot(impl_->bodies.size()); ++b)
        if (impl_->bodies[b].alive)
            impl_->RebuildBody(b);
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    return (impl_->matrix[a & 31] >> (b & 31)) & 1u;
}

// --- Bodies -----------------------------------------------------------------------------

Handle PhysicsWorld::CreateBody(const BodyDef& def) {
    ++impl_->changes;
    Impl& I = *impl_;
    Slot h;
    if (!I.freeBodies.empty()) {
        h = I.freeBodies.back();
        I.freeBodies.pop_back();
    } else {
        h = Slot(I.bodies.size());
        I.bodies.emplace_back();
    }
    BodyRec& b = I.bodies[h];
    b = BodyRec{};
    b.alive = true;
    b.mass = std::max(def.mass, 1e-7f);
    b.kinematic = def.isKinematic;
    b.useGravity = def.useGravity;
    b.drag = def.drag;
    b.angularDrag = def.angularDrag;
    b.linearFactor = def.linearFactor;
    b.angularFactor = def.angularFactor;
    b.motion = std::make_unique<NotingMotionState>(ToBt(def.position, def.rotation), I.moveLog, h);
    b.empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(b.mass, b.motion.get(), b.empty.get());
    b.rb = std::make_unique<btRigidBody>(info);
    I.NextGeneration(I.bodyGen, h);
    b.rb->setUserIndex(h);
    b.rb->setUserIndex2(kKindBody);
    b.rb->setUserIndex3(Impl::kMoving);
    b.rb->setFriction(0.6f);
    b.rb->setRestitution(def.bounciness);
    I.RebuildBody(h);
    return I.BodyHandle(h);
}

void PhysicsWorld::DestroyBody(Handle hHandle) {
    ++impl_->changes;
    const Slot h = impl_->BodySlot(hHandle, "DestroyBody");
    if (h == kNoSlot)
        return;
    Impl& I = *impl_;
    BodyRec& b = I.B(h);
    btTransform pose = b.rb->getWorldTransform();
    for (auto& j : I.joints)
        if (j.alive && (&j.constraint->getRigidBodyA() == b.rb.get() ||
                        &j.constraint->getRigidBodyB() == b.rb.get())) {
            I.world.removeConstraint(j.constraint.get());
            j = JointRec{};
        }
    if (b.inWorld)
        I.world.removeRigidBody(b.rb.get());
    b.inWorld = false;
    // Colliders still on the body stay where they are, as static colliders.
    for (Slot c = 0; c < Slot(I.colliders.size()); ++c) {
        ColliderRec& cr = I.colliders[c];
        if (!cr.alive || cr.body != h)
            continue;
        bool wasIn = cr.inWorld;
        if (wasIn)
            I.RemoveOwnObject(c);
        btTransform wt = pose * ToBt(cr.position, cr.rotation);
        cr.position = FromBt(wt.getOrigin());
        cr.rotation = FromBt(wt.getRotation());
        cr.body = kNoSlot;
        cr.object.reset();
        if (cr.enabled)
            I.AddOwnObject(c);
    }
    b = BodyRec{};
    I.freeBodies.push_back(h);
    // Joints freed above leave holes; make their slots reusable.
    for (Slot j = 0; j < Slot(I.joints.size()); ++j)
        if (!I.joints[j].alive &&
            std::find(I.freeJoints.begin(), I.freeJoints.end(), j) == I.freeJoints.end())
            I.freeJoints.push_back(j);
}

void PhysicsWorld::Impl::RebuildBody(Slot h) {
    BodyRec& b = B(h);
    if (b.inWorld)
        world.removeRigidBody(b.rb.get());
    b.solids.clear();
    for (Slot c = 0; c < Slot(colliders.size()); ++c) {
        const ColliderRec& cr = colliders[c];
        if (cr.alive && cr.body == h && cr.enabled && !cr.trigger)
            b.solids.push_back(c);
    }
    b.compound.reset();
    btCollisionShape* shape = b.empty.get();
    uint32_t group = 0, mask = 0;
    if (b.solids.size() == 1) {
        const ColliderRec& cr = colliders[b.solids[0]];
        btTransform local = ToBt(cr.position, cr.rotation) * cr.offset;
        bool identity = local.getOrigin().length2() < 1e-12f &&
                        std::abs(std::abs(local.getRotation().w()) - 1) < 1e-6f;
        if (identity)
            shape = cr.shape.get();
    }
    if (shape == b.empty.get() && !b.solids.empty()) {
        b.compound = std::make_unique<btCompoundShape>(true, int(b.solids.size()));
        for (Slot c : b.solids) {
            const ColliderRec& cr = colliders[c];
            b.compound->addChildShape(ToBt(cr.position, cr.rotation) * cr.offset, cr.shape.get());
        }
        shape = b.compound.get();
    }
    for (Slot c : b.solids) {
        group |= uint32_t(Group(colliders[c].layer));
        mask |= uint32_t(Mask(colliders[c].layer));
    }
    b.rb->setCollisionShape(shape);

    btVector3 inertia(0, 0, 0);
    if (!b.kinematic) {
        if (shape != b.empty.get())
            shape->calculateLocalInertia(b.mass, inertia);
        else
            inertia = btVector3(1, 1, 1) * b.mass * 0.1f;
    }
    b.rb->setMassProps(b.kinematic ? 0 : b.mass, inertia);
    b.rb->updateInertiaTensor();
    int flags = b.rb->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        b.rb->setActivationState(DISABLE_DEACTIVATION);
    } else if (b.rb->getActivationState() == DISABLE_DEACTIVATION) {
        b.rb->forceActivationState(ACTIVE_TAG);
    }
    b.rb->setCollisionFlags(flags);
    b.rb->setLinearFactor(ToBt(b.linearFactor));
    b.rb->setAngularFactor(ToBt(b.angularFactor));
    b.rb->setDamping(DampingFor(b.drag, stepDt), DampingFor(b.angularDrag, stepDt));
    if (b.kinematic) {
        b.rb->setLinearVelocity(btVector3(0, 0, 0));
        b.rb->setAngularVelocity(btVector3(0, 0, 0));
    }
    // An empty body collides with nothing but still moves.
    world.addRigidBody(b.rb.get(), int(group), b.solids.empty() ? 0 : int(mask));
    // addRigidBody sets the world's gravity; honour the body's own switch.
    if (!b.useGravity || b.kinematic)
        b.rb->setGravity(btVector3(0, 0, 0));
    b.inWorld = true;
    b.rb->activate();
}

void PhysicsWorld::SetBodyPose(Handle hHandle, Vec3 p, Quat q) {
    ++impl_->changes;
    const Slot h = impl_->BodySlot(hHandle, "SetBodyPose");
    if (h == kNoSlot)
        return;
    BodyRec& b = impl_->B(h);
    btTransform t = ToBt(p, q);
    b.rb->setWorldTransform(t);
    b.rb->setInterpolationWorldTransform(t);
    b.motion->setWorldTransform(t);
    if (b.inWorld)
        impl_->world.updateSingleAabb(b.rb.get());
    b.rb->activate();
}

void PhysicsWorld::MoveKinematic(Handle hHandle, Vec3 p, Quat q) {
    ++impl_->changes;
    const Slot h = impl_->BodySlot(hHandle, "MoveKinematic");
    if (h == kNoSlot)
        return;
    BodyRec& b = impl_->B(h);
    if (!b.kinematic) {
        SetBodyPose(hHandle, p, q);
        return;
    }
    // The step derives the body's velocity from this target; the body is placed there
    // now as well, so queries before the step see it where its transform says.
    btTransform t = ToBt(p, q);
    b.motion->setWorldTransform(t);
    b.rb->setWorldTransform(t);
    if (b.inWorld)
        impl_->world.updateSingleAabb(b.rb.get());
}

void PhysicsWorld::GetBodyPose(Handle hHandle, Vec3& p, Quat& q) const {
    const Slot h = impl_->BodySlot(hHandle, "GetBodyPose");
    if (h == kNoSlot)
        return;
    const btTransform& t = impl_->B(h).rb->getWorldTransform();
    p = FromBt(t.getOrigin());
    q = FromBt(t.getRotation());
}

bool PhysicsWorld::GetAwakeBodyPose(Handle hHandle, Vec3& p, Quat& q) const {
    const Slot h = impl_->BodySlot(hHandle, "GetAwakeBodyPose");
    if (h == kNoSlot)
        return false;
    const BodyRec& b = impl_->bodies[size_t(h)];
    if (!b.kinematic && !b.rb->isActive())
        return false;
    const btTransform& t = b.rb->getWorldTransform();
    p = FromBt(t.getOrigin());
    q = FromBt(t.getRotation());
    return true;
}

Vec3 PhysicsWorld::Velocity(Handle hHandle) const {
    const Slot h = impl_->BodySlot(hHandle, "Velocity");
    if (h == kNoSlot)
        return {};
    return FromBt(impl_->B(h).rb->getLinearVelocity());
}

void PhysicsWorld::SetVelocity(Handle hHandle, Vec3 v) {
    const Slot h = impl_->BodySlot(hHandle, "SetVelocity");
    if (h == kNoSlot)
        return;
    BodyRec& b = impl_->B(h);
    if (b.kinematic)
        return;
    b.rb->setLinearVelocity(ToBt(v));
    if (v != Vec3(0))
        b.rb->activate();
}

Vec3 PhysicsWorld::AngularVelocity(Handle hHandle) const {
    const Slot h = impl_->BodySlot(hHandle, "AngularVelocity");
    if (h == kNoSlot)
        return {};
    return FromBt(impl_->B(h).rb->getAngularVelocity());
}

void PhysicsWorld::SetAngularVelocity(Handle hHandle, Vec3 w) {
    const Slot h = impl_->BodySlot(hHandle, "SetAngularVelocity");
    if (h == kNoSlot)
        return;
    BodyRec& b = impl_->B(h);
    if (b.kinematic)
        return;
    // Bullet leaves the angular factor out here; frozen axes must stay frozen.
    b.rb->setAngularVelocity(ToBt(w * b.angularFactor));
    if (w != Vec3(0))
        b.rb->activate();
}

float PhysicsWorld::Mass(Handle hHandle) const {
    const Slot h = impl_->BodySlot(hHandle, "Mass");
    if (h == kNoSlot)
        return {};
    return impl_->B(h).mass;
}

void PhysicsWorld::SetMass(Handle hHandle, float m) {
    ++impl_->changes;
    const Slot h = impl_->BodySlot(hHandle, "SetMass");
    if (h == kNoSlot)
        return;
    impl_->B(h).mass = std::max(m, 1e-7f);
    impl_->RebuildBody(h);
}

bool PhysicsWorld::IsKinematic(Handle hHandle) const {
    const Slot h = impl_->BodySlot(hHandle, "IsKinematic");
    if (h == kNoSlot)
        return {};
    return impl_->B(h).kinematic;
}

void PhysicsWorld::SetKinematic(Handle hHandle, bool on) {
    ++impl_->changes;
    const Slot h = impl_->BodySlot(hHandle, "SetKinematic");
    if (h == kNoSlot)
        return;
    BodyRec& b = impl_->B(h);
    if (b.kinematic == on)
        return;
    b.kinematic = on;
    if (on)
        b.motion->setWorldTransform(b.rb->getWorldTransform());
    // Mesh colliders change between hull and triangle form with the body's kind.
    for (ColliderRec& c : impl_->colliders)
        if (c.alive && c.body == h && c.def.type == ShapeType::Mesh)
            impl_->BuildShape(c);
    impl_->RebuildBody(h);
}

bool PhysicsWorld::UsesGravity(Handle hHandle) const {
    const Slot h = impl_->BodySlot(hHandle, "UsesGravity");
    if (h == kNoSlot)
        return {};
    return impl_->B(h).useGravity;
}

void PhysicsWorld::SetUseGravity(Handle hHandle, bool on) {
    const Slot h = impl_->BodySlot(hHandle, "SetUseGravity");
    if (h == kNoSlot)
        return;
    BodyRec& b = impl_->B(h);
    b.useGravity = on;
    if (!b.kinematic)
        b.rb->setGravity(on ? impl_->world.getGravity() : btVector3(0, 0, 0));
    b.rb->activate();
}

void PhysicsWorld::SetDrag(Handle hHandle, float drag, float angularDrag) {
    const Slot h = impl_->BodySlot(hHandle, "SetDrag");
    if (h == kNoSlot)
        return;
    BodyRec& b = impl_->B(h);
    b.drag = std::max(0.0f, drag);
    b.angularDrag = std::max(0.0f, angularDrag);
    b.rb->setDamping(DampingFor(b.drag, impl_->stepDt), DampingFor(b.angularDrag, impl_->stepDt));
}

void PhysicsWorld::SetFactors(Handle hHandle, Vec3 lin, Vec3 ang) {
    ++impl_->changes;
    const Slot h = impl_->BodySlot(hHandle, "SetFactors");
    if (h == kNoSlot)
        return;
    BodyRec& b = impl_->B(h);
    b.linearFactor = lin;
    b.angularFactor = ang;
    b.rb->setLinearFactor(ToBt(lin));
    b.rb->setAngularFactor(ToBt(ang));
    b.rb->setAngularVelocity(b.rb->getAngularVelocity() * ToBt(ang));
    b.rb->setLinearVelocity(b.rb->getLinearVelocity() * ToBt(lin));
}

Vec3 PhysicsWorld::AngularFactor(Handle hHandle) const {
    const Slot h = impl_->BodySlot(hHandle, "AngularFactor");
    if (h == kNoSlot)
        return {};
    return impl_->B(h).angularFactor;
}

bool PhysicsWorld::IsSleeping(Handle hHandle) const {
    const Slot h = impl_->BodySlot(hHandle, "IsSleeping");
    if (h == kNoSlot)
        return {};
    const BodyRec& b = impl_->B(h);
    return !b.kinematic && !b.rb->isActive();
}

void PhysicsWorld::WakeUp(Handle hHandle) {
    const Slot h = impl_->BodySlot(hHandle, "WakeUp");
    if (h == kNoSlot)
        return;
    impl_->B(h).rb->activate(true);
}

void PhysicsWorld::Sleep(Handle hHandle) {
    ++impl_->changes;
    const Slot h = impl_->BodySlot(hHandle, "Sleep");
    if (h == kNoSlot)
        return;
    BodyRec& b = impl_->B(h);
    if (b.kinematic)
        return;
    b.rb->setLinearVelocity(btVector3(0, 0, 0));
    b.rb->setAngularVelocity(btVector3(0, 0, 0));
    b.rb->setActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::AddForce(Handle hHandle, Vec3 f, ForceMode mode) {
    const Slot h = impl_->BodySlot(hHandle, "AddForce");
    if (h == kNoSlot)
        return;
    BodyRec& b = impl_->B(h);
    if (b.kinematic)
        return;
    btRigidBody& rb = *b.rb;
    switch (mode) {
    case ForceMode::Force:
        rb.applyCentralForce(ToBt(f));
        break;
    case ForceMode::Acceleration:
        rb.applyCentralForce(ToBt(f * b.mass));
        break;
    case ForceMode::Impulse:
        rb.applyCentralImpulse(ToBt(f));
        break;
    case ForceMode::VelocityChange:
        rb.setLinearVelocity(rb.getLinearVelocity() + ToBt(f * b.linearFactor));
        break;
    }
    rb.activate();
}

void PhysicsWorld::AddForceAtPosition(Handle hHandle, Vec3 f, Vec3 point, ForceMode mode) {
    const Slot h = impl_->BodySlot(hHandle, "AddForceAtPosition");
    if (h == kNoSlot)
        return;
    BodyRec& b = impl_->B(h);
    if (b.kinematic)
        return;
    btRigidBody& rb = *b.rb;
    btVector3 rel = ToBt(point) - rb.getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force:
        rb.applyForce(ToBt(f), rel);
        break;
    case ForceMode::Acceleration:
        rb.applyForce(ToBt(f * b.mass), rel);
        break;
    case ForceMode::Impulse:
        rb.applyImpulse(ToBt(f), rel);
        break;
    case ForceMode::VelocityChange:
        rb.applyImpulse(ToBt(f * b.mass), rel);
        break;
    }
    rb.activate();
}

void PhysicsWorld::AddTorque(Handle hHandle, Vec3 t, ForceMode mode) {
    const Slot h = impl_->BodySlot(hHandle, "AddTorque");
    if (h == kNoSlot)
        return;
    BodyRec& b = impl_->B(h);
    if (b.kinematic)
        return;
    btRigidBody& rb = *b.rb;
    btVector3 inertia = rb.getLocalInertia();
    switch (mode) {
    case ForceMode::Force:
        rb.applyTorque(ToBt(t));
        break;
    case ForceMode::Acceleration:
        rb.applyTorque(ToBt(t) * inertia);
        break;
    case ForceMode::Impulse:
        rb.applyTorqueImpulse(ToBt(t));
        break;
    case ForceMode::VelocityChange:
        rb.setAngularVelocity(rb.getAngularVelocity() + ToBt(t * b.angularFactor));
        break;
    }
    rb.activate();
}

Vec3 PhysicsWorld::WorldCenterOfMass(Handle hHandle) const {
    const Slot h = impl_->BodySlot(hHandle, "WorldCenterOfMass");
    if (h == kNoSlot)
        return {};
    return FromBt(impl_->B(h).rb->getCenterOfMassPosition());
}

// --- Colliders ------------------------------------------------------------------------

void PhysicsWorld::Impl::PlaceOwnObject(Slot h) {
    ColliderRec& c = colliders[h];
    c.object->setWorldTransform(ColliderWorld(c));
}

// Bullet never looks again at a pair of two objects at rest, so a static object of our own
// that appears, goes, moves or changes shape would keep (or never start) its pairs with
// sleeping bodies. Waking the bodies whose bounds meet it, where it was and where it is,
// has the next step test those pairs afresh. A body on its own rider needs nothing: riders
// are always awake.
void PhysicsWorld::Impl::WakeBodiesAround(Slot h) {
    ColliderRec& c = colliders[h];
    btBroadphaseProxy* proxy = c.object ? c.object->getBroadphaseHandle() : nullptr;
    if (c.body != kNoSlot || !c.inWorld || !proxy)
        return;
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* p) override {
            auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
            if (o->getInternalType() == btCollisionObject::CO_RIGID_BODY && !o->isActive())
                o->activate();
            return true;
        }
    } waker;
    world.getBroadphase()->aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, waker);
}

void PhysicsWorld::Impl::AddOwnObject(Slot h) {
    ColliderRec& c = colliders[h];
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setUserIndex(h);
        c.object->setUserIndex2(kKindCollider);
    }
    c.object->setUserIndex3(c.body == kNoSlot ? kFrozen : kMoving);
    c.object->setCollisionShape(c.shape.get());
    int flags = 0;
    if (c.trigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (c.body != kNoSlot) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        c.object->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        c.object->forceActivationState(ISLAND_SLEEPING);
        // Bullet multiplies the two restitutions: a static collider at 1 lets the body's own
        // bounciness decide (and bodies at 0, the default, still never bounce).
        c.object->setRestitution(1.0f);
    }
    c.object->setCollisionFlags(flags);
    c.object->setFriction(0.6f);
    PlaceOwnObject(h);
    world.addCollisionObject(c.object.get(), Group(c.layer), Mask(c.layer));
    c.inWorld = true;
    if (c.body != kNoSlot)
        riders.push_back(h);
    WakeBodiesAround(h);
}

void PhysicsWorld::Impl::RemoveOwnObject(Slot h) {
    ColliderRec& c = colliders[h];
    if (c.inWorld) {
        WakeBodiesAround(h);
        world.removeCollisionObject(c.object.get());
        if (c.body != kNoSlot)
            riders.erase(std::find(riders.begin(), riders.end(), h));
    }
    c.inWorld = false;
}

Handle PhysicsWorld::CreateCollider(const ShapeDef& shape, Handle bodyHandle, Vec3 position,
                                    Quat rotation, Vec3 scale, int layer, bool isTrigger) {
    ++impl_->changes;
    const Slot body = bodyHandle ? impl_->BodySlot(bodyHandle, "CreateCollider") : kNoSlot;
    if (bodyHandle && body == kNoSlot)
        return {};
    Impl& I = *impl_;
    Slot h;
    if (!I.freeColliders.empty()) {
        h = I.freeColliders.back();
        I.freeColliders.pop_back();
    } else {
        h = Slot(I.colliders.size());
        I.colliders.emplace_back();
    }
    ColliderRec& c = I.colliders[h];
    c = ColliderRec{};
    c.alive = true;
    c.def = shape;
    c.scale = scale;
    c.body = body;
    c.position = position;
    c.rotation = rotation;
    c.layer = layer & 31;
    c.trigger = isTrigger;
    I.BuildShape(c);
    if (body != kNoSlot && !isTrigger)
        I.RebuildBody(body);
    else
        I.AddOwnObject(h);
    I.NextGeneration(I.colliderGen, h);
    return I.ColliderHandle(h);
}

void PhysicsWorld::DestroyCollider(Handle hHandle) {
    ++impl_->changes;
    const Slot h = impl_->ColliderSlot(hHandle, "DestroyCollider");
    if (h == kNoSlot)
        return;
    Impl& I = *impl_;
    ColliderRec& c = I.C(h);
    SetColliderEnabled(hHandle, false);
    c.zombie = true;
    I.zombies.push_back(h);
}

void PhysicsWorld::SetColliderShape(Handle hHandle, const ShapeDef& shape, Vec3 scale) {
    ++impl_->changes;
    const Slot h = impl_->ColliderSlot(hHandle, "SetColliderShape");
    if (h == kNoSlot)
        return;
    Impl& I = *impl_;
    ColliderRec& c = I.C(h);
    c.def = shape;
    c.scale = scale;
    bool own = c.inWorld;
    if (own)
        I.RemoveOwnObject(h);
    I.BuildShape(c);
    if (own)
        I.AddOwnObject(h);
    else if (c.body != kNoSlot && c.enabled && !c.trigger)
        I.RebuildBody(c.body);
}

void PhysicsWorld::SetColliderPose(Handle hHandle, Vec3 p, Quat q) {
    ++impl_->changes;
    const Slot h = impl_->ColliderSlot(hHandle, "SetColliderPose");
    if (h == kNoSlot)
        return;
    Impl& I = *impl_;
    ColliderRec& c = I.C(h);
    if (glm::all(glm::equal(c.position, p)) && c.rotation == q)
        return;
    c.position = p;
    c.rotation = q;
    if (c.inWorld) {
        I.WakeBodiesAround(h);
        I.PlaceOwnObject(h);
        I.world.updateSingleAabb(c.object.get());
        I.WakeBodiesAround(h);
    } else if (c.body != kNoSlot && c.enabled && !c.trigger) {
        I.RebuildBody(c.body);
    }
}

void PhysicsWorld::SetColliderLayer(Handle hHandle, int layer) {
    ++impl_->changes;
    const Slot h = impl_->ColliderSlot(hHandle, "SetColliderLayer");
    if (h == kNoSlot)
        return;
    Impl& I = *impl_;
    ColliderRec& c = I.C(h);
    if (c.layer == (layer & 31))
        return;
    c.layer = layer & 31;
    if (c.inWorld) {
        I.RemoveOwnObject(h);
        I.AddOwnObject(h);
    } else if (c.body != kNoSlot && c.enabled && !c.trigger) {
        I.RebuildBody(c.body);
    }
}

void PhysicsWorld::SetColliderTrigger(Handle hHandle, bool on) {
    ++impl_->changes;
    const Slot h = impl_->ColliderSlot(hHandle, "SetColliderTrigger");
    if (h == kNoSlot)
        return;
    Impl& I = *impl_;
    ColliderRec& c = I.C(h);
    if (c.trigger == on)
        return;
    bool enabled = c.enabled;
    SetColliderEnabled(hHandle, false);
    c.trigger = on;
    SetColliderEnabled(hHandle, enabled);
}

void PhysicsWorld::SetColliderEnabled(Handle hHandle, bool on) {
    ++impl_->changes;
    const Slot h = impl_->ColliderSlot(hHandle, "SetColliderEnabled");
    if (h == kNoSlot)
        return;
    Impl& I = *impl_;
    ColliderRec& c = I.C(h);
    if (c.zombie || c.enabled == on)
        return;
    c.enabled = on;
    bool inBody = c.body != kNoSlot && !c.trigger;
    if (inBody) {
        I.RebuildBody(c.body);
    } else if (on) {
        I.AddOwnObject(h);
    } else {
        I.RemoveOwnObject(h);
    }
}

bool PhysicsWorld::ColliderEnabled(Handle hHandle) const {
    const Slot h = impl_->ColliderSlot(hHandle, "ColliderEnabled");
    if (h == kNoSlot)
        return {};
    return impl_->C(h).enabled;
}
Handle PhysicsWorld::ColliderBody(Handle hHandle) const {
    const Slot h = impl_->ColliderSlot(hHandle, "ColliderBody");
    if (h == kNoSlot)
        return {};
    return impl_->BodyHandle(impl_->C(h).body);
}
int PhysicsWorld::ColliderLayer(Handle hHandle) const {
    const Slot h = impl_->ColliderSlot(hHandle, "ColliderLayer");
    if (h == kNoSlot)
        return {};
    return impl_->C(h).layer;
}
bool PhysicsWorld::ColliderIsTrigger(Handle hHandle) const {
    const Slot h = impl_->ColliderSlot(hHandle, "ColliderIsTrigger");
    if (h == kNoSlot)
        return {};
    return impl_->C(h).trigger;
}

Aabb PhysicsWorld::ColliderBounds(Handle hHandle) const {
    const Slot h = impl_->ColliderSlot(hHandle, "ColliderBounds");
    if (h == kNoSlot)
        return {};
    const ColliderRec& c = impl_->C(h);
    if (!c.enabled)
        return {};
    btVector3 mn, mx;
    c.shape->getAabb(impl_->ColliderWorld(c), mn, mx);
    return {FromBt(mn), FromBt(mx)};
}

// --- Stepping and pair tracking ---------------------------------------------------------

Slot PhysicsWorld::Impl::ResolveCollider(const btCollisionObject* obj, int childIndex) const {
    if (obj->getUserIndex2() == kKindCollider)
        return obj->getUserIndex();
    const BodyRec& b = bodies[obj->getUserIndex()];
    if (b.solids.empty())
        return kNoSlot;
    if (!b.compound)
        return b.solids[0];
    if (childIndex >= 0 && childIndex < int(b.solids.size()))
        return b.solids[childIndex];
    return b.solids[0];
}

// Orders the raw points by (collider pair, index) into `order`. Points of one pair come from
// one manifold, so a pair is either all asleep or all awake: the awake points are sorted
// every step, the sleeping ones only when their set changed, and the two are merged.
void PhysicsWorld::Impl::SortPoints() {
    awake.clear();
    asleepKeys.clear();
    asleepRaw.clear();
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i].asleep) {
            asleepKeys.push_back(raw[i].key);
            asleepRaw.push_back(uint32_t(i));
        } else {
            awake.push_back({raw[i].key, uint32_t(i)});
        }
    }
    if (asleepKeys != sortedAsleepKeys) {
        std::swap(asleepKeys, sortedAsleepKeys);
        asleepSorted.resize(sortedAsleepKeys.size());
        for (size_t j = 0; j < asleepSorted.size(); ++j)
            asleepSorted[j] = uint32_t(j);
        std::sort(asleepSorted.begin(), asleepSorted.end(), [&](uint32_t x, uint32_t y) {
            return sortedAsleepKeys[x] != sortedAsleepKeys[y]
                       ? sortedAsleepKeys[x] < sortedAsleepKeys[y]
                       : x < y;
        });
    }
    std::sort(awake.begin(), awake.end());
    order.clear();
    size_t a = 0, s = 0;
    while (a < awake.size() || s < asleepSorted.size()) {
        Order sleeping{};
        if (s < asleepSorted.size())
            sleeping = {sortedAsleepKeys[asleepSorted[s]], asleepRaw[asleepSorted[s]]};
        if (s == asleepSorted.size() || (a < awake.size() && awake[a] < sleeping)) {
            order.push_back(awake[a++]);
        } else {
            order.push_back(sleeping);
            ++s;
        }
    }
}

void PhysicsWorld::Step(float dt) {
    Impl& I = *impl_;
    if (std::abs(dt - I.stepDt) > 1e-6f) {
        I.stepDt = dt;
        for (BodyRec& b : I.bodies)
            if (b.alive)
                b.rb->setDamping(DampingFor(b.drag, dt), DampingFor(b.angularDrag, dt));
    }
    for (BodyRec& b : I.bodies)
        if (b.alive) {
            b.preStepVelocity = b.rb->getLinearVelocity();
            b.rb->setUserIndex3(b.rb->isActive() ? Impl::kMoving : Impl::kFrozen);
        }
    const bool carryFrozen = I.changes == I.changesAtLastStep;
    I.changesAtLastStep = I.changes;
    if (carryFrozen && I.objectsAt != I.changes)
        I.TakeObjects();
    // Triggers on bodies follow them.
    for (Slot h : I.riders)
        I.PlaceOwnObject(h);

    I.moveLog.slots.clear();
    I.moveLog.open = true;
    I.world.stepSimulation(dt, 0);
    I.moveLog.open = false;
    moved_.clear();
    for (Slot b : I.moveLog.slots) {
        I.bodies[size_t(b)].rb->setUserIndex3(Impl::kMoving); // awake at the end: not frozen
        moved_.push_back(I.BodyHandle(b));
    }
#ifndef NDEBUG
    // What the frozen marks rely on: every dynamic body awake now was noted as moved, and
    // no static object of our own was woken.
    for (const BodyRec& b : I.bodies)
        QB_ASSERT(!b.alive || b.kinematic || !b.rb->isActive() ||
                      b.rb->getUserIndex3() == Impl::kMoving,
                  "an awake body was not among the moved ones");
    for (const ColliderRec& c : I.colliders)
        QB_ASSERT(!c.inWorld || c.body != kNoSlot || !c.object->isActive(),
                  "a static object of our own is awake");
#endif

    // Gather touching pairs from the contact manifolds.
    I.raw.clear();
    int nm = I.dispatcher.getNumManifolds();
    for (int m = 0; m < nm; ++m) {
        btPersistentManifold* man = I.dispatcher.getManifoldByIndexInternal(m);
        const btCollisionObject* o0 = man->getBody0();
        const btCollisionObject* o1 = man->getBody1();
        if (carryFrozen && I.Frozen(o0) && I.Frozen(o1))
            continue; // its tracked state is carried over below
        bool trig = (o0->getCollisionFlags() | o1->getCollisionFlags()) &
                    btCollisionObject::CF_NO_CONTACT_RESPONSE;
        // Two bodies that nothing moves (static, kinematic) do not collide, they only meet.
        if (!trig && o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject())
            continue;
        float touch = trig ? kTriggerTouch : kSolidKeep;
        bool asleep = !o0->isActive() && !o1->isActive();
        for (int k = 0; k < man->getNumContacts(); ++k) {
            const btManifoldPoint& pt = man->getContactPoint(k);
            if (pt.getDistance() > touch)
                continue;
            Slot c0 = I.ResolveCollider(o0, pt.m_index0);
            Slot c1 = I.ResolveCollider(o1, pt.m_index1);
            if (c0 == kNoSlot || c1 == kNoSlot || c0 == c1)
                continue;
            const bool flipped = c0 > c1;
            if (flipped)
                std::swap(c0, c1);
            uint64_t key = (uint64_t(uint32_t(c0)) << 32) | uint32_t(c1);
            I.raw.push_back(
                {key, trig, asleep, trig || pt.getDistance() <= kSolidTouch, flipped, &pt});
            // One overlap is enough for a trigger; a sleeping pair reports no contacts.
            if (trig || asleep)
                break;
        }
    }
    I.SortPoints();
    auto PointData = [](const Impl::RawPoint& r) {
        const btManifoldPoint& pt = *r.point;
        ContactPointData d;
        d.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
        d.normal = FromBt(pt.m_normalWorldOnB); // from o1 towards o0
        d.separation = pt.getDistance();
        if (r.flipped)
            d.normal = -d.normal;
        return d;
    };

    pairs_.clear();
    points_.clear();
    I.current.clear();
    auto bodyVel = [&](Slot c) {
        Slot b = I.colliders[c].body;
        return b == kNoSlot ? Vec3(0) : FromBt(I.bodies[b].preStepVelocity);
    };
    auto emit = [&](uint64_t key, bool trig, PairState st, size_t from, size_t to) {
        ContactPair p;
        p.asleep = from < to && I.raw[I.order[from].index].asleep;
        if (st == PairState::Stay && p.asleep)
            return; // nothing changed and nobody is told
        p.a = I.ColliderHandle(Slot(key >> 32));
        p.b = I.ColliderHandle(Slot(key & 0xFFFFFFFFu));
        p.state = st;
        p.trigger = trig;
        p.relativeVelocity = bodyVel(Slot(key >> 32)) - bodyVel(Slot(key & 0xFFFFFFFFu));
        p.firstPoint = int(points_.size());
        if (!trig)
            for (size_t i = from; i < to; ++i)
                points_.push_back(PointData(I.raw[I.order[i].index]));
        p.pointCount = int(points_.size()) - p.firstPoint;
        pairs_.push_back(p);
    };
    size_t r = 0, prev = 0;
    while (r < I.order.size() || prev < I.previous.size()) {
        uint64_t curKey = r < I.order.size() ? I.order[r].key : UINT64_MAX;
        uint64_t prevKey = prev < I.previous.size() ? I.previous[prev].key : UINT64_MAX;
        if (prevKey < curKey) {
            // Bullet drops a compound child's contact for a single step when its bounds
            // just stop touching (a resting wheel): a solid pair must be gone two steps
            // running to end, unless one of its colliders left the simulation.
            const Impl::Tracked& t = I.previous[prev];
            const ColliderRec& ca = I.colliders[Slot(t.key >> 32)];
            const ColliderRec& cb = I.colliders[Slot(t.key & 0xFFFFFFFFu)];
            // With no change since the last step, both colliders are still there as they
            // were (the pair was tracked after that step), so only their sleep is asked.
            if (carryFrozen && !t.missed && I.PairFrozen(t.key)) {
#ifndef NDEBUG
                QB_ASSERT(ca.alive && cb.alive && !ca.zombie && !cb.zombie && ca.enabled &&
                              cb.enabled && (ca.trigger || cb.trigger) == t.trigger,
                          "a pair carried over a step names a collider that changed");
#endif
                I.current.push_back(t); // unchanged: both slept through the step
                ++prev;
                continue;
            }
            bool present = ca.alive && cb.alive && !ca.zombie && !cb.zombie && ca.enabled &&
                           cb.enabled && ca.trigger == t.trigger && cb.trigger == t.trigger;
            if (!t.trigger && !t.missed && present)
                I.current.push_back({t.key, false, true});
            else
                emit(prevKey, t.trigger, PairState::Exit, 0, 0);
            ++prev;
            continue;
        }
        size_t end = r;
        while (end < I.order.size() && I.order[end].key == curKey)
            ++end;
        bool trig = I.raw[I.order[r].index].trigger;
        bool firm = false;
        for (size_t i = r; i < end && !firm; ++i)
            firm = I.raw[I.order[i].index].firm;
        if (firm || prevKey == curKey) {
            emit(curKey, trig, prevKey == curKey ? PairState::Stay : PairState::Enter, r, end);
            I.current.push_back({curKey, trig, false});
        }
        if (prevKey == curKey)
            ++prev;
        r = end;
    }
    std::swap(I.previous, I.current);

    // Destroyed colliders have had their exits reported: free them now.
    for (Slot z : I.zombies) {
        ColliderRec& c = I.colliders[z];
        c = ColliderRec{};
        I.freeColliders.push_back(z);
    }
    I.zombies.clear();
}

void PhysicsWorld::TakePairsOf(Handle colliderHandle, std::vector<ContactPair>& out) {
    const Slot collider = impl_->ColliderSlot(colliderHandle, "TakePairsOf");
    if (collider == kNoSlot)
        return;
    auto& prev = impl_->previous;
    size_t w = 0;
    for (size_t i = 0; i < prev.size(); ++i) {
        Slot a = Slot(prev[i].key >> 32), b = Slot(prev[i].key & 0xFFFFFFFFu);
        if (a == collider || b == collider) {
            ContactPair p;
            p.a = impl_->ColliderHandle(a);
            p.b = impl_->ColliderHandle(b);
            p.state = PairState::Exit;
            p.trigger = prev[i].trigger;
            out.push_back(p);
        } else {
            prev[w++] = prev[i];
        }
    }
    prev.resize(w);
}

// --- Queries ------------------------------------------------------------------------------

namespace {

bool Accept(const PhysicsWorld::Impl& I, Slot c, uint32_t mask, bool triggers) {
    if (c == kNoSlot)
        return false;
    const ColliderRec& r = I.colliders[c];
    return r.enabled && ((mask >> r.layer) & 1u) && (triggers || !r.trigger);
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    const PhysicsWorld::Impl& I;
    uint32_t mask;
    bool triggers;
    Slot collider = kNoSlot;
    RayCallback(const PhysicsWorld::Impl& impl, const btVector3& from, const btVector3& to,
                uint32_t m, bool t)
        : ClosestRayResultCallback(from, to), I(impl), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(uint32_t(proxy->m_collisionFilterGroup) & mask))
            return false;
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!triggers && (obj->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
            return false;
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Slot c = I.ResolveCollider(r.m_collisionObject, child);
        if (!Accept(I, c, mask, triggers))
            return m_closestHitFraction;
        collider = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl& I;
    uint32_t mask;
    bool triggers;
    std::vector<Handle>& out;
    OverlapCallback(const PhysicsWorld::Impl& impl, uint32_t m, bool t, std::vector<Handle>& o)
        : I(impl), mask(m), triggers(t), out(o) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = int(m);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(uint32_t(proxy->m_collisionFilterGroup) & mask))
            return false;
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return triggers || !(obj->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    const btCollisionObject* probe = nullptr;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > 0)
            return 0;
        // The probe may come first or second, depending on Bullet's ordering of the pair.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
        Slot c = I.ResolveCollider(other->getCollisionObject(), other->m_index);
        if (Accept(I, c, mask, triggers) &&
            std::find(out.begin(), out.end(), I.ColliderHandle(c)) == out.end())
            out.push_back(I.ColliderHandle(c));
        return 0;
    }
};

} // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                           bool hitTriggers, RayHit& hit) const {
    float len = glm::length(direction);
    if (len < 1e-12f || maxDistance <= 0)
        return false;
    Vec3 dir = direction / len;
    float dist = std::isfinite(maxDistance) ? maxDistance : 1e6f;
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    RayCallback cb(*impl_, from, to, layerMask, hitTriggers);
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = int(layerMask);
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit() || cb.collider == kNoSlot)
        return false;
    hit.collider = impl_->ColliderHandle(cb.collider);
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
    hit.distance = cb.m_closestHitFraction * dist;
    return true;
}

namespace {

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    const PhysicsWorld::Impl& I;
    uint32_t mask;
    bool triggers;
    bool staticOnly;
    Slot collider = kNoSlot;
    SweepCallback(const PhysicsWorld::Impl& impl, const btVector3& from, const btVector3& to,
                  uint32_t m, bool t, bool s)
        : ClosestConvexResultCallback(from, to), I(impl), mask(m), triggers(t), staticOnly(s) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = int(m);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(uint32_t(proxy->m_collisionFilterGroup) & mask))
            return false;
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (staticOnly && obj->getUserIndex2() != kKindCollider)
            return false;
        return triggers || !(obj->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Slot c = I.ResolveCollider(r.m_hitCollisionObject, child);
        if (!Accept(I, c, mask, triggers))
            return m_closestHitFraction;
        if (staticOnly && I.colliders[c].body != kNoSlot)
            return m_closestHitFraction;
        collider = c;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
};

} // namespace

bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                              uint32_t layerMask, bool hitTriggers, bool staticOnly,
                              RayHit& hit) const {
    float len = glm::length(direction);
    if (len < 1e-12f || maxDistance <= 0)
        return false;
    Vec3 dir = direction / len;
    float dist = std::isfinite(maxDistance) ? maxDistance : 1e6f;
    btSphereShape sphere(std::max(radius, 1e-4f));
    btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * dist));
    SweepCallback cb(*impl_, from.getOrigin(), to.getOrigin(), layerMask, hitTriggers, staticOnly);
    impl_->world.convexSweepTest(&sphere, from, to, cb);
    if (!cb.hasHit() || cb.collider == kNoSlot)
        return false;
    hit.collider = impl_->ColliderHandle(cb.collider);
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
    hit.distance = cb.m_closestHitFraction * dist;
    return true;
}

namespace {

void Overlap(const PhysicsWorld::Impl& I, btCollisionShape& shape, const btTransform& pose,
             uint32_t mask, bool triggers, std::vector<Handle>& out) {
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    probe.setUserIndex(kNoSlot);
    probe.setUserIndex2(-1);
    OverlapCallback cb(I, mask, triggers, out);
    cb.probe = &probe;
    const_cast<btDiscreteDynamicsWorld&>(I.world).contactTest(&probe, cb);
    std::sort(out.begin(), out.end(), [](Handle a, Handle b) { return a.index() < b.index(); });
}

} // namespace

void PhysicsWorld::OverlapSphere(Vec3 centre, float radius, uint32_t layerMask, bool hitTriggers,
                                 std::vector<Handle>& out) const {
    out.clear();
    btSphereShape s(std::max(radius, 1e-4f));
    Overlap(*impl_, s, ToBt(centre, Quat(1, 0, 0, 0)), layerMask, hitTriggers, out);
}

void PhysicsWorld::OverlapCapsule(Vec3 p0, Vec3 p1, float radius, uint32_t layerMask,
                                  bool hitTriggers, std::vector<Handle>& out) const {
    out.clear();
    Vec3 axis = p1 - p0;
    float len = glm::length(axis);
    if (len < 1e-5f) {
        OverlapSphere(p0, radius, layerMask, hitTriggers, out);
        return;
    }
    btCapsuleShape s(std::max(radius, 1e-4f), len);
    // Bullet's capsule runs along y: turn y onto the segment.
    Quat q(Vec3(0, 1, 0), axis / len);
    Overlap(*impl_, s, ToBt((p0 + p1) * 0.5f, q), layerMask, hitTriggers, out);
}

// --- Joints ---------------------------------------------------------------------------

Handle PhysicsWorld::CreateJoint(Handle aHandle, Handle bHandle, const JointDef& def) {
    ++impl_->changes;
    const Slot a = impl_->BodySlot(aHandle, "CreateJoint");
    const Slot b = bHandle ? impl_->BodySlot(bHandle, "CreateJoint") : kNoSlot;
    if (a == kNoSlot || (bHandle && b == kNoSlot))
        return {};
    Impl& I = *impl_;
    btRigidBody& ra = *I.B(a).rb;
    btTransform frameA(btQuaternion::getIdentity(), ToBt(def.anchor));
    std::unique_ptr<btGeneric6DofConstraint> con;
    btTransform anchorWorld = ra.getWorldTransform() * frameA;
    if (b != kNoSlot) {
        btRigidBody& rbB = *I.B(b).rb;
        // Keep the bodies' present relative orientation as the rest pose.
        btTransform frameB = rbB.getWorldTransform().inverse() * anchorWorld;
        frameB.setOrigin(ToBt(def.connectedAnchor));
        con = std::make_unique<btGeneric6DofConstraint>(ra, rbB, frameA, frameB, true);
    } else {
        con = std::make_unique<btGeneric6DofConstraint>(ra, frameA, true);
        // The single-body form ties frameA to a fixed world frame at the body's place.
    }
    auto limits = [](JointMotion m, float lim, float& lo, float& hi) {
        if (m == JointMotion::Locked)
            lo = hi = 0;
        else if (m == JointMotion::Limited)
            lo = -lim, hi = lim;
        else
            lo = 1, hi = -1; // free
    };
    float lo[3], hi[3], alo[3], ahi[3];
    for (int i = 0; i < 3; ++i) {
        limits(def.linear[i], def.linearLimit, lo[i], hi[i]);
        limits(def.angular[i], def.angularLimit, alo[i], ahi[i]);
    }
    con->setLinearLowerLimit(btVector3(lo[0], lo[1], lo[2]));
    con->setLinearUpperLimit(btVector3(hi[0], hi[1], hi[2]));
    con->setAngularLowerLimit(btVector3(alo[0], alo[1], alo[2]));
    con->setAngularUpperLimit(btVector3(ahi[0], ahi[1], ahi[2]));
    Slot h;
    if (!I.freeJoints.empty()) {
        h = I.freeJoints.back();
        I.freeJoints.pop_back();
    } else {
        h = Slot(I.joints.size());
        I.joints.emplace_back();
    }
    I.joints[h].alive = true;
    I.joints[h].constraint = std::move(con);
    I.world.addConstraint(I.joints[h].constraint.get(), true);
    ra.activate();
    if (b != kNoSlot)
        I.B(b).rb->activate();
    I.NextGeneration(I.jointGen, h);
    return I.JointHandle(h);
}

void PhysicsWorld::DestroyJoint(Handle hHandle) {
    ++impl_->changes;
    const Slot h = impl_->JointSlot(hHandle, "DestroyJoint");
    if (h == kNoSlot)
        return;
    Impl& I = *impl_;
    I.world.removeConstraint(I.joints[h].constraint.get());
    I.joints[h].constraint->getRigidBodyA().activate();
    I.joints[h].constraint->getRigidBodyB().activate();
    I.joints[h] = JointRec{};
    I.freeJoints.push_back(h);
}

// --- Diagnostics --------------------------------------------------------------------------

int PhysicsWorld::BodyCount() const {
    return int(std::count_if(impl_->bodies.begin(), impl_->bodies.end(),
                             [](const BodyRec& b) { return b.alive; }));
}

int PhysicsWorld::ColliderCount() const {
    return int(std::count_if(impl_->colliders.begin(), impl_->colliders.end(),
                             [](const ColliderRec& c) { return c.alive && !c.zombie; }));
}

} // namespace qb::physics

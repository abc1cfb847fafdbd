// PhysicsSystem: registration, per-step synchronisation and callback delivery.
//
// Sections: lifetime · registration · synchronisation · stepping · delivery.
#include "engine/physics/PhysicsSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/RefList.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cassert>
#include <typeinfo>

namespace qb {

QB_ENGINE_SYSTEM(PhysicsSystem, 100);

namespace {

/// A body's settings differ from the ones last applied (checked every step, so inline).
bool SettingsChanged(bool kinematic, bool appliedKinematic, float mass, float appliedMass,
                     float drag, float appliedDrag, float angularDrag, float appliedAngularDrag,
                     bool gravity, bool appliedGravity, int constraints, int appliedConstraints) {
    // Uses | instead of || so that the comparisons run without branching. The fields must match
    // those in ApplyBodySettings: one missing here would not be applied when it alone changed.
    return (kinematic != appliedKinematic) | (mass != appliedMass) | (drag != appliedDrag) |
           (angularDrag != appliedAngularDrag) | (gravity != appliedGravity) |
           (constraints != appliedConstraints);
}

// Turns three neighbouring freeze bits, starting at `first` for x, into one factor per axis: 0
// frozen, 1 free. With only the second bit set the result is (1, 0, 1).
Vec3 FactorsFor(int bits, int first) {
    return Vec3((bits & (first << 0)) ? 0.0f : 1.0f, (bits & (first << 1)) ? 0.0f : 1.0f,
                (bits & (first << 2)) ? 0.0f : 1.0f);
}

} // namespace

// --- Lifetime ---------------------------------------------------------------------------

PhysicsSystem::PhysicsSystem(Engine& engine) : engine_(engine) {
    // Keeps a copy of each layer's mask, which Sync compares with the engine's table to notice
    // changes.
    for (int i = 0; i < 32; ++i)
        matrix_[size_t(i)] = engine.layers().CollisionMask(i);
    world_.SetCollisionMatrix(matrix_);
}

PhysicsSystem::~PhysicsSystem() {
    // Components may outlive the engine's systems during teardown: cut their links.
    for (auto& s : colliders_)
        if (s.collider && !s.removed) {
            // With the links cleared, a later OnDisable finds no system and does nothing.
            s.collider->handle_ = physics::kNone;
            s.collider->system_ = nullptr;
        }
    // A body already destroyed reads as null through its Ref and is skipped.
    for (auto& r : bodies_)
        if (Rigidbody* b = r.Get()) {
            b->handle_ = physics::kNone;
            b->system_ = nullptr;
        }
    for (auto& r : joints_)
        if (ConfigurableJoint* j = r.Get()) {
            j->joint_ = physics::kNone;
            j->system_ = nullptr;
        }
}

// Needs a running engine that has a PhysicsSystem; the asserts check this in debug builds.
PhysicsSystem& PhysicsSystem::Current() {
    Engine* e = Engine::Current();
    assert(e && "no engine is running: create an Engine before using physics");
    PhysicsSystem* s = e->GetSystem<PhysicsSystem>();
    assert(s && "the physics module is not linked into this program");
    return *s;
}

Collider* PhysicsSystem::ColliderOf(physics::Handle h) const {
    // The handle must be the slot's own: a stale one names nothing.
    if (!h || h.index() >= colliders_.size() || colliders_[h.index()].handle != h)
        return nullptr;
    return colliders_[h.index()].collider;
}

// --- Registration -------------------------------------------------------------------------

Rigidbody* PhysicsSystem::FindBody(const Collider& c) const {
    // The nearest body wins, starting at the collider's own object. Bodies without a world handle
    // are passed over, and so is leaving_, which still has its handle while RemoveBody looks for
    // new owners.
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (auto& comp : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
                if (rb != leaving_ && rb->handle_ != physics::kNone && !rb->IsDestroyed())
                    return rb;
    return nullptr;
}

// Gives the collider's pose in its body's frame, or in the world when it is static. For a body at
// (1,0,0) turned 90 degrees about y, a collider at (1,0,-2) gets p = (2,0,0). Scale is left out
// because it goes to the world separately.
void PhysicsSystem::LocalPose(const Collider& c, const Rigidbody* body, Vec3& p, Quat& q) const {
    const Transform& t = c.transform();
    if (!body) {
        p = t.position();
        q = t.rotation();
        return;
    }
    // Body and collider share a transform, so the offset is exactly zero; computing it would add
    // rounding errors.
    if (&body->gameObject() == &c.gameObject()) {
        p = Vec3(0);
        q = Quat(1, 0, 0, 0);
        return;
    }
    Quat inv = glm::inverse(body->transform().rotation());
    p = inv * (t.position() - body->transform().position());
    q = inv * t.rotation();
}

void PhysicsSystem::AddCollider(Collider& c) {
    if (c.handle_ != physics::kNone)
        return;
    Rigidbody* body = FindBody(c);
    Vec3 p;
    Quat q;
    LocalPose(c, body, p, q);
    physics::ShapeDef shape = c.ShapeDefinition();
    Vec3 scale = c.transform().lossyScale();
    int layer = c.gameObject().layer();
    physics::Handle h = world_.CreateCollider(shape, body ? body->handle_ : physics::kNone, p, q,
                                              scale, layer, c.isTrigger);
    if (!h)
        return; // the world said why
    // Slots are indexed by the handle's index. Growing the vector moves them, so a ColliderSlot
    // reference held by a caller is no longer valid after this call.
    if (h.index() >= colliders_.size())
        colliders_.resize(size_t(h.index()) + 1);
    ColliderSlot& s = colliders_[h.index()];
    s = ColliderSlot{};
    s.handle = h;
    s.collider = &c;
    // These references keep a removed collider and its object alive until its exit events have
    // been collected.
    s.keepCollider = c.shared_from_this();
    s.keepObject = c.gameObject().shared_from_this();
    s.body = body;
    // The values just applied are remembered from here on, so Sync can tell what has changed
    // since.
    s.shape = std::move(shape);
    s.scale = scale;
    s.layer = layer;
    s.trigger = c.isTrigger;
    s.version = c.transform().version();
    s.transform = &c.transform();
    // Tests for the exact type: a class derived from BoxCollider may override ShapeIs, so it
    // becomes Other and is asked through the virtual call.
    const std::type_info& type = typeid(c);
    s.kind = type == typeid(BoxCollider)       ? ShapeKind::Box
             : type == typeid(SphereCollider)  ? ShapeKind::Sphere
             : type == typeid(CapsuleCollider) ? ShapeKind::Capsule
                                               : ShapeKind::Other;
    c.handle_ = h;
    c.system_ = this;
}

void PhysicsSystem::RemoveCollider(Collider& c) {
    if (c.handle_ == physics::kNone)
        return;
    ColliderSlot& s = colliders_[c.handle_.index()];
    world_.DestroyCollider(c.handle_);
    s.removed = true; // the slot keeps the collider alive until its exits are delivered
    anyRemoved_ = true;
    // Cleared at once, so the collider can be added again under a new handle while the old slot
    // still waits for its exits.
    c.handle_ = physics::kNone;
}

// Run when a body appears or leaves. Colliders whose nearest body changed are removed and created
// again; those below a nested body still find that body first and are left alone.
void PhysicsSystem::RehomeSubtree(GameObject& root) {
    for (Collider* c : root.GetComponentsInChildren<Collider>(true)) {
        if (c->handle_ == physics::kNone)
            continue;
        if (colliders_[c->handle_.index()].body != FindBody(*c)) {
            RemoveCollider(*c);
            AddCollider(*c);
        }
    }
}

void PhysicsSystem::AddBody(Rigidbody& b) {
    if (b.handle_ != physics::kNone)
        return;
    physics::BodyDef def;
    def.mass = b.mass;
    def.isKinematic = b.isKinematic;
    def.useGravity = b.useGravity;
    def.drag = b.drag;
    def.angularDrag = b.angularDrag;
    def.bounciness = b.bounciness;
    def.linearFactor = FactorsFor(b.constraints, kFreezePositionX);
    def.angularFactor = FactorsFor(b.constraints, kFreezeRotationX);
    def.position = b.transform().position();
    def.rotation = b.transform().rotation();
    b.handle_ = world_.CreateBody(def);
    b.system_ = this;
    // The applied copies start equal to the fields, so the next Sync does not send the same
    // settings again.
    b.appliedMass_ = b.mass;
    b.appliedDrag_ = b.drag;
    b.appliedAngularDrag_ = b.angularDrag;
    b.appliedGravity_ = b.useGravity;
    b.appliedKinematic_ = b.isKinematic;
    b.appliedConstraints_ = b.constraints;
    // The body was created at this pose, so this transform version counts as already written.
    b.writtenVersion_ = b.transform().version();
    b.synced_ = &b.transform();
    // Velocities stored while there was no world body are handed over now, then cleared so that
    // they are not applied twice.
    if (b.pendingVelocity_ != Vec3(0))
        world_.SetVelocity(b.handle_, b.pendingVelocity_);
    if (b.pendingAngular_ != Vec3(0))
        world_.SetAngularVelocity(b.handle_, b.pendingAngular_);
    b.pendingVelocity_ = b.pendingAngular_ = Vec3(0);
    AddRef(bodies_, &b);
    if (b.handle_.index() >= bodySlots_.size())
        bodySlots_.resize(size_t(b.handle_.index()) + 1);
    // The running number records the order of registration, which the handle's index cannot show
    // once indices are reused.
    bodySlots_[b.handle_.index()] = {&b, bodiesAdded_++};
    // Must come after handle_ is set, because FindBody ignores bodies without one.
    RehomeSubtree(b.gameObject());
}

void PhysicsSystem::RemoveBody(Rigidbody& b) {
    if (b.handle_ == physics::kNone)
        return;
    // While leaving_ is set, FindBody skips this body, so its colliders move to the next body
    // above or become static before the world body is destroyed.
    leaving_ = &b;
    RehomeSubtree(b.gameObject());
    leaving_ = nullptr;
    // Releases joints attached from either side, those connected to this body and those on its own
    // object, while the body's handle is still valid.
    for (auto& r : joints_)
        if (ConfigurableJoint* j = r.Get();
            j && (j->builtFor_ == &b || j->GetComponent<Rigidbody>() == &b))
            j->Release();
    b.pendingVelocity_ = world_.Velocity(b.handle_);
    bodySlots_[b.handle_.index()] = {};
    world_.DestroyBody(b.handle_);
    b.handle_ = physics::kNone;
    RemoveRef(bodies_, &b, false);
}

// system_ has to be set before Rebuild, which gives up without it. If a body is not registered
// yet, Sync builds the joint later.
void PhysicsSystem::AddJoint(ConfigurableJoint& j) {
    j.system_ = this;
    AddRef(joints_, &j);
    j.Rebuild();
}

void PhysicsSystem::RemoveJoint(ConfigurableJoint& j) {
    j.Release();
    RemoveRef(joints_, &j, false);
}

// --- Synchronisation --------------------------------------------------------------------

void PhysicsSystem::ApplyBodySettings(Rigidbody& b) {
    // Each setting is compared on its own, so changing the mass does not also resend drag or
    // constraints.
    physics::Handle h = b.handle_;
    if (h == physics::kNone)
        return;
    if (b.isKinematic != b.appliedKinematic_) {
        world_.SetKinematic(h, b.isKinematic);
        b.appliedKinematic_ = b.isKinematic;
    }
    if (b.mass != b.appliedMass_) {
        world_.SetMass(h, b.mass);
        b.appliedMass_ = b.mass;
    }
    if (b.drag != b.appliedDrag_ || b.angularDrag != b.appliedAngularDrag_) {
        world_.SetDrag(h, b.drag, b.angularDrag);
        b.appliedDrag_ = b.drag;
        b.appliedAngularDrag_ = b.angularDrag;
    }
    if (b.useGravity != b.appliedGravity_) {
        world_.SetUseGravity(h, b.useGravity);
        b.appliedGravity_ = b.useGravity;
    }
    if (b.constraints != b.appliedConstraints_) {
        world_.SetFactors(h, FactorsFor(b.constraints, kFreezePositionX),
                          FactorsFor(b.constraints, kFreezeRotationX));
        b.appliedConstraints_ = b.constraints;
    }
}

void PhysicsSystem::WriteBodyPose(Rigidbody& b, unsigned v) {
    const Transform& t = b.transform();
    // A kinematic body is given its new pose as a movement, while any other body is placed there
    // directly.
    if (b.isKinematic)
        world_.MoveKinematic(b.handle_, t.position(), t.rotation());
    else
        world_.SetBodyPose(b.handle_, t.position(), t.rotation());
    // Remembers the version just sent, so Sync does not write the same pose again.
    b.writtenVersion_ = v;
}

void PhysicsSystem::SyncCollider(physics::Handle h, ColliderSlot& s) {
    Collider& c = *s.collider;
    unsigned v = c.transform().version();
    bool moved = v != s.version;
    if (moved) {
        // Re-parenting can change which body a child collider belongs to.
        bool onBodyObject = s.body && &s.body->gameObject() == &c.gameObject();
        // A body on the collider's own object is already the nearest one, so the walk up the
        // parents is skipped.
        if (!onBodyObject && FindBody(c) != s.body) {
            RemoveCollider(c);
            AddCollider(c);
            // Must stop here: s now refers to a removed slot, or to freed memory if AddCollider
            // grew the vector. The new slot already holds current values.
            return;
        }
        Vec3 scale = c.transform().lossyScale();
        // The shape is read again along with the scale, so the ShapeIs test below normally finds
        // it up to date and does not send it twice.
        if (scale != s.scale) {
            s.scale = scale;
            s.shape = c.ShapeDefinition();
            world_.SetColliderShape(h, s.shape, scale);
        }
        // On the body's own object the local pose stays zero however the object moves, so there is
        // nothing to send.
        if (!onBodyObject) {
            Vec3 p;
            Quat q;
            LocalPose(c, s.body, p, q);
            world_.SetColliderPose(h, p, q);
        }
        s.version = v;
    }
    if (!c.ShapeIs(s.shape)) {
        physics::ShapeDef shape = c.ShapeDefinition();
        world_.SetColliderShape(h, shape, s.scale);
        s.shape = std::move(shape);
    }
    int layer = c.gameObject().layer();
    if (layer != s.layer) {
        world_.SetColliderLayer(h, layer);
        s.layer = layer;
    }
    if (c.isTrigger != s.trigger) {
        world_.SetColliderTrigger(h, c.isTrigger);
        s.trigger = c.isTrigger;
    }
}

// Carries changes from components to the world in a fixed order: layer matrix, bodies, colliders,
// joints. Runs before each step and each query, and does little when nothing has changed.
void PhysicsSystem::Sync() {
    bool matrixChanged = false;
    for (int i = 0; i < 32; ++i) {
        uint32_t row = engine_.layers().CollisionMask(i);
        if (row != matrix_[size_t(i)]) {
            matrix_[size_t(i)] = row;
            matrixChanged = true;
        }
    }
    if (matrixChanged)
        world_.SetCollisionMatrix(matrix_);
    // Every body and collider is looked at every step (scripts and content may write their
    // fields directly), so the tests that find nothing changed are kept inline and cheap;
    // what changed is applied out of line, in the same order as always.
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody* b = bodies_[i].Get();
        if (!b)
            continue;
        if (SettingsChanged(b->isKinematic, b->appliedKinematic_, b->mass, b->appliedMass_, b->drag,
                            b->appliedDrag_, b->angularDrag, b->appliedAngularDrag_, b->useGravity,
                            b->appliedGravity_, b->constraints, b->appliedConstraints_))
            ApplyBodySettings(*b);
        // A version other than the last one written means that something besides the simulation
        // moved the object.
        if (unsigned v = b->synced_->version(); v != b->writtenVersion_)
            WriteBodyPose(*b, v);
    }
    // Goes by index and reads the size each time, because SyncCollider may add slots and
    // reallocate the vector.
    for (size_t h = 0; h < colliders_.size(); ++h) {
        ColliderSlot& s = colliders_[h];
        if (!s.collider || s.removed)
            continue;
        const Collider& c = *s.collider;
        // Compares the transform version, layer and trigger flag first; the shape is examined only
        // when these all match.
        bool same = s.transform->version() == s.version && c.gameObject().layer() == s.layer &&
                    c.isTrigger == s.trigger;
        if (same) {
            switch (s.kind) {
            case ShapeKind::Box:
                // Naming the class makes this a direct call that can be inlined. The cast is valid
                // because kind was set from the exact type.
                same = static_cast<const BoxCollider&>(c).BoxCollider::ShapeIs(s.shape);
                break;
            case ShapeKind::Sphere:
                same = static_cast<const SphereCollider&>(c).SphereCollider::ShapeIs(s.shape);
                break;
            case ShapeKind::Capsule:
                same = static_cast<const CapsuleCollider&>(c).CapsuleCollider::ShapeIs(s.shape);
                break;
            case ShapeKind::Other:
                same = c.ShapeIs(s.shape);
                break;
            }
        }
        if (!same)
            SyncCollider(s.handle, s); // looks at everything again, in its own order
    }
    for (size_t i = 0; i < joints_.size(); ++i) {
        ConfigurableJoint* jp = joints_[i].Get();
        if (!jp)
            continue;
        ConfigurableJoint& j = *jp;
        Rigidbody* want = j.connectedBody.Get();
        bool world = !want && j.connectToWorld;
        // Rebuilds when the wanted connection differs from the one built, or when one is wanted
        // but no joint exists yet, for example because a body was registered late. A disconnected
        // joint meets neither condition.
        if (want != j.builtFor_ || world != j.builtWorld_ ||
            (j.joint_ == physics::kNone && (want || world)))
            j.Rebuild();
    }
}

// --- Stepping -------------------------------------------------------------------------------

void PhysicsSystem::OnFixedStep(float dt) {
    // Component changes must reach the world before it steps, or the step would run on old poses
    // and settings.
    Sync();
    world_.Step(dt);
    ++stepCount_;

    // Dynamic bodies drive their objects: the ones the step moved, in the order of
    // registration (a body's object may sit under another's).
    moved_.clear();
    for (physics::Handle h : world_.MovedBodies()) {
        const BodySlot& slot = bodySlots_[h.index()];
        // Comparing the handle makes sure that the slot's body is the one the world reported, not
        // another at the same index.
        if (Rigidbody* b = slot.body.Get(); b && b->handle_ == h)
            moved_.push_back({slot.order, b});
    }
    // Sorts by registration number, so bodies numbered 7, 2 and 5 are written as 2, 5, 7. Moving a
    // parent also moves its children, so the order affects the final poses.
    std::sort(moved_.begin(), moved_.end());
    for (auto& [order, b] : moved_) {
        Vec3 p;
        Quat q;
        // Kinematic bodies are driven by their transforms, so the simulation does not write back
        // to them.
        if (b->isKinematic || !world_.GetAwakeBodyPose(b->handle_, p, q))
            continue;
        b->transform().SetPositionAndRotation(p, q);
        // Takes the version after our own write. Otherwise the next Sync would see it as a move
        // from outside and push the pose back into the world.
        b->writtenVersion_ = b->transform().version();
    }
    // Snapshot the pairs, so callbacks may create and destroy freely.
    events_.clear();
    for (const physics::ContactPair& p : world_.Pairs()) {
        // A resting contact between sleeping sides is not reported; Enter and Exit are reported
        // even when asleep.
        if (p.state == physics::PairState::Stay && p.asleep)
            continue;
        // Slots of removed colliders are still filled here, which is how an Exit pair finds its
        // components.
        const ColliderSlot& a = colliders_[p.a.index()];
        const ColliderSlot& b = colliders_[p.b.index()];
        if (!a.collider || !b.collider)
            continue;
        // Colliders are held by shared pointers, so they outlive the callbacks; bodies are held by
        // Refs, which read empty once destroyed.
        events_.push_back(
            {p, a.keepCollider, b.keepCollider, Ref<Rigidbody>(a.body), Ref<Rigidbody>(b.body)});
    }
    // Slots are freed after the snapshot but before any callback. A collider removed by a callback
    // therefore keeps its slot until the next step has reported its exits.
    if (anyRemoved_) {
        anyRemoved_ = false;
        for (auto& s : colliders_)
            if (s.removed)
                s = ColliderSlot{};
    }
    // The list is moved into a local variable, so the one being walked is not the member that a
    // new step would clear.
    std::vector<Event> events;
    events.swap(events_);
    for (const Event& e : events)
        Deliver(e);
    // Clearing before the swap releases the colliders now instead of holding them until the next
    // step.
    events.clear();
    events_.swap(events); // keep the capacity
}

// --- Delivery ------------------------------------------------------------------------------

void PhysicsSystem::Deliver(const Event& e) {
    auto& a = static_cast<Collider&>(*e.a);
    auto& b = static_cast<Collider&>(*e.b);
    // A body destroyed or taken out by an earlier callback of this step no longer counts
    // (a body is registered exactly while it has a world handle).
    Rigidbody* ba = e.bodyA.Get();
    if (ba && ba->handle_ == physics::kNone)
        ba = nullptr;
    Rigidbody* bb = e.bodyB.Get();
    if (bb && bb->handle_ == physics::kNone)
        bb = nullptr;
    // Each pair is told twice, once from each side, with self and other exchanged.
    DeliverSide(a, ba, b, bb, e.pair, true);
    DeliverSide(b, bb, a, ba, e.pair, false);
}

void PhysicsSystem::DeliverSide(Collider& self, Rigidbody* selfBody, Collider& other,
                                Rigidbody* otherBody, const physics::ContactPair& p, bool first) {
    // A contact on a child collider is reported to the child's object and to the body's object.
    // When both are the same object it is listed once, so its components are not called twice.
    GameObject* targets[2] = {&self.gameObject(), nullptr};
    if (selfBody && &selfBody->gameObject() != targets[0])
        targets[1] = &selfBody->gameObject();

    Collision col;
    // Trigger callbacks receive only the other collider, so the collision record is left empty for
    // them.
    if (!p.trigger) {
        col.gameObject = &other.gameObject();
        col.collider = &other;
        col.rigidbody = otherBody;
        // The world stores the values as seen from the first side. If that side gets (3,0,0), the
        // second gets (-3,0,0); the normals below are flipped in the same way.
        col.relativeVelocity = first ? p.relativeVelocity : -p.relativeVelocity;
        col.contacts.reserve(size_t(p.pointCount));
        const auto& pts = world_.Points();
        for (int i = 0; i < p.pointCount; ++i) {
            // The points of all pairs share one array: firstPoint 4 with pointCount 2 reads
            // entries 4 and 5.
            const physics::ContactPointData& d = pts[size_t(p.firstPoint + i)];
            col.contacts.push_back(
                {d.point, first ? d.normal : -d.normal, d.separation, &self, &other});
        }
    }
    std::vector<std::shared_ptr<Component>> comps;
    for (GameObject* go : targets) {
        // An earlier callback may have destroyed this object, so it is checked again before its
        // turn.
        if (!go || go->IsDestroyed())
            continue;
        // The copy also keeps the components alive during the loop. One added by a callback is not
        // in it and first hears of the next event.
        comps = go->components(); // callbacks may add or remove components
        for (auto& c : comps) {
            // A component destroyed by an earlier callback is still in the copy, but must not be
            // called.
            if (c->IsDestroyed())
                continue;
            switch (p.state) {
            case physics::PairState::Enter:
                p.trigger ? c->OnTriggerEnter(other) : c->OnCollisionEnter(col);
                break;
            case physics::PairState::Stay:
                p.trigger ? c->OnTriggerStay(other) : c->OnCollisionStay(col);
                break;
            case physics::PairState::Exit:
                p.trigger ? c->OnTriggerExit(other) : c->OnCollisionExit(col);
                break;
            }
        }
    }
}

} // namespace qb

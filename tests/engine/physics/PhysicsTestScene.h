/*
 * Places named boxes and capsule bodies, advances the engine by whole physics steps and keeps the
 * callbacks an object receives as plain strings. A test adds a CallbackRecorder before the steps
 * it cares about, then compares the strings or counts them.
 */
#pragma once
// Small scene builders shared by the physics tests.
#include "TestEngine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include <string>
#include <vector>

namespace qb::test {

/// Writes every physics callback its object receives, as "kind other-object".
class CallbackRecorder : public Component {
public:
    // Kept in order of arrival and never emptied here; a test clears it to count from a later
    // moment.
    std::vector<std::string> calls;
    // This and the fields below describe the latest collision callback only; trigger callbacks
    // leave them alone.
    Vec3 lastRelativeVelocity{0};
    int lastContactCount = 0;
    ContactPoint lastContact;
    GameObject* lastOther = nullptr;

    void OnTriggerEnter(Collider& o) override { calls.push_back("TriggerEnter " + o.name()); }
    void OnTriggerStay(Collider& o) override { calls.push_back("TriggerStay " + o.name()); }
    void OnTriggerExit(Collider& o) override { calls.push_back("TriggerExit " + o.name()); }
    void OnCollisionEnter(const Collision& c) override { Note("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { Note("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Note("CollisionExit", c); }

    // Compares whole strings, so "CollisionEnter Wheel" would not count "CollisionEnter WheelL".
    int Count(const std::string& call) const {
        int n = 0;
        for (auto& c : calls)
            n += c == call;
        return n;
    }

private:
    // A callback without contacts sets the count to 0 but leaves lastContact from an earlier one,
    // so check the count before reading the contact.
    void Note(const char* kind, const Collision& c) {
        calls.push_back(std::string(kind) + " " + c.gameObject->name());
        lastRelativeVelocity = c.relativeVelocity;
        lastContactCount = c.contactCount();
        if (c.contactCount() > 0)
            lastContact = c.GetContact(0);
        lastOther = c.gameObject;
    }
};

struct PhysicsFixture : EngineFixture {
    /// Exactly one physics step per call.
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            engine.Tick(engine.time().fixedDeltaTime);
    }
    // Gives a collider without a Rigidbody; a test that wants a body adds one. The size is the
    // full edge length, so height 1 at y = -0.5 puts the top at y = 0.
    GameObject* Box(const std::string& name, Vec3 pos, Vec3 size, bool trigger = false) {
        GameObject* go = Make(name);
        go->transform().SetPosition(pos);
        auto* c = go->AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return go;
    }
    /// A capsule body, 1.6 m tall, radius 0.3, its origin at its centre.
    GameObject* Capsule(const std::string& name, Vec3 pos) {
        GameObject* go = Make(name);
        go->transform().SetPosition(pos);
        auto* c = go->AddComponent<CapsuleCollider>();
        c->radius = 0.3f;
        c->height = 1.6f;
        go->AddComponent<Rigidbody>();
        return go;
    }
};

} // namespace qb::test

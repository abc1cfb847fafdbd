// town_workload: the town workload through our engine, as a game would build it.
//
// Every object of the layout becomes a scene object with components; the player circles,
// the agents wander, the triggers count, the nodes turn, and the engine's own frame loop
// runs it all: one frame of 1/50 s holds one physics step.
// Usage: town_workload [layout-file] [--double capsules|agents|props|all]
#include "town_workload_layout.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

using namespace qb;
using namespace townbench;

namespace {

struct TriggerCounts {
    long enters = 0, exits = 0;
};

/// Counts what enters and leaves its trigger box.
class TriggerCounter : public Component {
public:
    // One tally is shared by all the trigger boxes, so the counts are totals for the town. It must
    // be set before the first step, as the callbacks use it unchecked.
    TriggerCounts* counts = nullptr;
    void OnTriggerEnter(Collider&) override { ++counts->enters; }
    void OnTriggerExit(Collider&) override { ++counts->exits; }
};

/// Walks the player's 20 m circle by setting its velocity every step.
class CircleWalker : public Component {
public:
    Rigidbody* body = nullptr;
    int step = 0;
    void FixedUpdate() override {
        // Time comes from the number of steps taken, not from a clock, so the path is the same on
        // a slow machine. Speed over turn rate gives the radius: 3 / 0.15 = 20 m, with one lap in
        // about 42 s, or some 2094 steps.
        float t = float(step++) * kStep;
        // The vertical speed is carried over, so gravity and ground contact still decide the
        // height; writing 0 here would cancel falling at every step.
        Vec3 v = body->velocity();
        body->SetVelocity({-std::sin(kPlayerOmega * t) * kPlayerSpeed, v.y,
                           std::cos(kPlayerOmega * t) * kPlayerSpeed});
    }
};

/// Sends its agent to the next point of its sequence whenever it arrives.
class Wanderer : public Component {
public:
    NavMeshAgent* agent = nullptr;
    std::unique_ptr<AgentTargets> targets;
    long* arrivals = nullptr;
    bool started = false;
    void Next() {
        // A refused point is dropped and the next one drawn, so refusals also use up the sequence.
        // After 16 refusals the call returns without having set a new destination.
        for (int attempt = 0; attempt < 16; ++attempt) {
            auto t = targets->Next();
            if (agent->SetDestination({t[0], t[1], t[2]}))
                return;
        }
    }
    void FixedUpdate() override {
        // The first step only sets out. Without the return, the arrival test could run on a
        // destination that was requested a moment ago.
        if (!started) {
            started = true;
            Next();
            return;
        }
        // The distance is read only once no path is pending. The limit equals the stoppingDistance
        // given in main, so an agent that halts 0.5 m short still counts as arrived.
        if (!agent->pathPending() && agent->remainingDistance() <= kArrivalDistance) {
            ++*arrivals;
            Next();
        }
    }
};

/// Turns its object about the vertical every frame.
class Spinner : public Component {
public:
    void Start() override { t_ = &transform(); }
    void Update() override {
        // Multiplying from the left turns the object about its parent's vertical, whatever its own
        // tilt. The angle is 0.01 radians per frame, not scaled by time, so a full turn takes
        // about 628 frames.
        t_->SetLocalRotation(glm::angleAxis(kNodeTurn, Vec3(0, 1, 0)) * t_->localRotation());
    }

private:
    Transform* t_ = nullptr;
};

Vec3 V(const std::array<float, 3>& a) {
    return {a[0], a[1], a[2]};
}

} // namespace

int main(int argc, char** argv) {
    Layout layout;
    std::string error;
    if (!ReadArgs(argc, argv, layout, error)) {
        std::fprintf(stderr, "town_workload: %s\n", error.c_str());
        return 1;
    }

    Engine engine;
    engine.scenes().CreateScene("Town");
    // This must equal the step passed to Tick below; otherwise a frame could hold no physics step
    // or several, and the time per step would mean something else.
    engine.time().fixedDeltaTime = kStep;
    LayerTable& layers = engine.layers();
    const int kStatic = 8, kCapsule = 9, kTrigger = 10;
    layers.SetName(kStatic, "TownStatic");
    layers.SetName(kCapsule, "TownCapsule");
    layers.SetName(kTrigger, "TownTrigger");
    // Every layer pair is switched off first, so only the three pairs enabled below can touch.
    // Triggers therefore respond to capsules alone, not to the ground or houses they overlap.
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b)
            layers.SetCollides(a, b, false);
    layers.SetCollides(kStatic, kCapsule, true);
    layers.SetCollides(kCapsule, kCapsule, true);
    layers.SetCollides(kTrigger, kCapsule, true);

    auto box = [&](const char* name, const Box& b, int layer, bool trigger) {
        GameObject* go = engine.CreateObject(name);
        go->SetLayer(layer);
        go->transform().SetPosition(V(b.centre));
        auto* c = go->AddComponent<BoxCollider>();
        // The layout stores half extents while the collider takes full ones: a half of 0.5 becomes
        // a size of 1.
        c->size = V(b.half) * 2.0f;
        c->isTrigger = trigger;
        return go;
    };
    box("Ground", layout.ground, kStatic, false);
    for (const Box& h : layout.houses)
        box("House", h, kStatic, false);
    TriggerCounts counts;
    for (const Box& t : layout.triggers)
        box("Trigger", t, kTrigger, true)->AddComponent<TriggerCounter>()->counts = &counts;

    Rigidbody* player = nullptr;
    for (const auto& p : layout.capsules) {
        GameObject* go = engine.CreateObject("Capsule");
        go->SetLayer(kCapsule);
        go->transform().SetPosition(V(p));
        auto* c = go->AddComponent<CapsuleCollider>();
        c->radius = kCapsuleRadius;
        // The height includes both round caps: 1.0 + 2 * 0.3 = 1.6 m.
        c->height = kCapsuleCylinder + 2 * kCapsuleRadius;
        auto* rb = go->AddComponent<Rigidbody>();
        rb->mass = 1;
        rb->drag = 0.1f;
        rb->angularDrag = 0.1f;
        // Frozen rotation keeps the capsules upright when they are pushed.
        rb->SetConstraints(kFreezeRotation);
        // The first capsule in the layout becomes the player; the rest get no walker and move only
        // through physics.
        if (!player) {
            player = rb;
            go->AddComponent<CircleWalker>()->body = rb;
        }
    }

    // The mesh is baked from the ground and the houses, before the agents arrive.
    nav::BakeSettings bake;
    bake.agentRadius = kAgentRadius;
    bake.agentHeight = kAgentHeight;
    bake.cellSize = 0.3f;
    bake.cellHeight = 0.2f;
    auto* navigation = engine.GetSystem<NavigationSystem>();
    // The mask 1u << 8 picks the static layer alone, so capsules and trigger boxes leave no holes
    // in the mesh.
    if (!navigation || !navigation->Bake(bake, 1u << kStatic)) {
        std::fprintf(stderr, "town_workload: navigation mesh bake failed\n");
        return 1;
    }
    long arrivals = 0;
    for (size_t k = 0; k < layout.agents.size(); ++k) {
        GameObject* go = engine.CreateObject("Agent");
        go->transform().SetPosition(V(layout.agents[k]));
        auto* agent = go->AddComponent<NavMeshAgent>();
        agent->speed = kAgentSpeed;
        agent->acceleration = 8;
        agent->radius = kAgentRadius;
        agent->height = kAgentHeight;
        agent->stoppingDistance = kArrivalDistance;
        auto* w = go->AddComponent<Wanderer>();
        w->agent = agent;
        // The index seeds the sequence, so agent k draws the same points in every run. The targets
        // keep a pointer to layout.houses, which must stay alive and in place while the engine
        // runs.
        w->targets = std::make_unique<AgentTargets>(int(k), layout.houses);
        w->arrivals = &arrivals;
    }
    for (const auto& p : layout.nodes) {
        GameObject* go = engine.CreateObject("Node");
        go->transform().SetPosition(V(p));
        go->AddComponent<Spinner>();
    }

    // These 100 steps, 2 s of game time, let the capsules settle and the agents set out before
    // timing begins.
    for (int i = 0; i < kWarmupSteps; ++i)
        engine.Tick(kStep);
    long entersWarm = counts.enters, exitsWarm = counts.exits;
    auto t0 = std::chrono::steady_clock::now();
    double cpu0 = ThreadCpuMicros();
    // The lambda needs a name because RunTimedSteps takes its step by non-const reference, which a
    // temporary cannot bind to.
    auto tick = [&](int) { engine.Tick(kStep); };
    RunTimedSteps(0, kTimedSteps, tick);
    auto t1 = std::chrono::steady_clock::now();
    // Only the calling thread's time is counted, so work the engine hands to other threads would
    // show in the wall time alone.
    double cpuUs = (ThreadCpuMicros() - cpu0) / kTimedSteps;
    double us = std::chrono::duration<double, std::micro>(t1 - t0).count() / kTimedSteps;

    Vec3 pp = player->transform().position();
    std::printf("RESULT us_per_step=%.1f steps=%d\n", us, kTimedSteps);
    std::printf("layout capsules=%zu agents=%zu props=%zu\n", layout.capsules.size(),
                layout.agents.size(), layout.nodes.size());
    std::printf("cpu_us_per_step=%.1f (thread CPU time: unaffected by other programs' load)\n",
                cpuUs);
    // The totals and the arrivals include the warm-up; the pair in brackets has it subtracted.
    std::printf("trigger_enter=%ld trigger_exit=%ld (timed: %ld/%ld) agent_arrivals=%ld "
                "player=(%.2f, %.2f, %.2f) physics_steps=%d\n",
                counts.enters, counts.exits, counts.enters - entersWarm, counts.exits - exitsWarm,
                arrivals, pp.x, pp.y, pp.z,
                engine.GetSystem<PhysicsSystem>() ? engine.GetSystem<PhysicsSystem>()->stepCount()
                                                  : -1);
    return 0;
}

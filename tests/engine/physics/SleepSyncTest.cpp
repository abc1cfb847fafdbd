// The per-step synchronisation skips what did not change: sleeping bodies and their pairs
// are not looked at again, only the bodies the step moved are written back. These tests
// make every kind of change to a scene that has gone to sleep and check that each one
// still reaches the simulation, its callbacks and the objects.
#include "PhysicsTestScene.h"
#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <functional>

namespace qb::test {

namespace {

/// A scene of its own per case: a ground, a trigger zone with two capsules asleep in it,
/// and a ball floating asleep without gravity, far from everything.
struct SleepingScene {
    Engine engine{EngineFixture::WithContent({})};
    LogCapture capture{engine.log()};
    GameObject *zone = nullptr, *capA = nullptr, *capB = nullptr, *ball = nullptr;
    CallbackRecorder* zoneLog = nullptr;

    SleepingScene() {
        engine.scenes().CreateScene("Test");
        Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
        zone = Box("Zone", {0, 1, 0}, {8, 2, 8}, true);
        zoneLog = zone->AddComponent<CallbackRecorder>();
        capA = Capsule("CapA", {-1.5f, 0.85f, 0});
        capB = Capsule("CapB", {1.5f, 0.85f, 0});
        ball = engine.CreateObject("Ball");
        ball->transform().SetPosition({0, 20, 30});
        ball->AddComponent<SphereCollider>()->radius = 0.5f;
        ball->AddComponent<Rigidbody>()->useGravity = false;
        Steps(300);
        zoneLog->calls.clear();
    }
    GameObject* Box(const std::string& name, Vec3 pos, Vec3 size, bool trigger = false) {
        GameObject* go = engine.CreateObject(name);
        go->transform().SetPosition(pos);
        auto* c = go->AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return go;
    }
    GameObject* Capsule(const std::string& name, Vec3 pos) {
        GameObject* go = engine.CreateObject(name);
        go->transform().SetPosition(pos);
        auto* c = go->AddComponent<CapsuleCollider>();
        c->radius = 0.3f;
        c->height = 1.6f;
        go->AddComponent<Rigidbody>()->SetFreezeRotation(true);
        return go;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            engine.Tick(engine.time().fixedDeltaTime);
    }
    physics::PhysicsWorld& world() { return engine.GetSystem<PhysicsSystem>()->world(); }
    Rigidbody* Body(GameObject* go) { return go->GetComponent<Rigidbody>(); }
    physics::Handle BodyHandle(GameObject* go) { return Body(go)->physicsHandle(); }
    physics::Handle ColliderHandle(GameObject* go) {
        return go->GetComponent<Collider>()->physicsHandle();
    }
    bool AllAsleep() {
        for (GameObject* go : {capA, capB, ball})
            if (!Body(go)->IsSleeping())
                return false;
        return true;
    }
};

} // namespace

// Each change is made by writing a field or the transform directly (as content and
// scripts do) to a body or collider that sleeps; the step after it must apply it.
TEST(SleepSyncTest, EveryChangeToASleepingBodyOrColliderReachesTheWorld) {
    struct Case {
        const char* what;
        std::function<void(SleepingScene&)> change;
        std::function<void(SleepingScene&)> check; // after one step
    };
    const float dt = 0.02f;
    const std::vector<Case> cases = {
        {"mass", [](SleepingScene& s) { s.Body(s.ball)->mass = 5; },
         [](SleepingScene& s) { EXPECT_FLOAT_EQ(s.world().Mass(s.BodyHandle(s.ball)), 5); }},
        {"kinematic", [](SleepingScene& s) { s.Body(s.ball)->isKinematic = true; },
         [](SleepingScene& s) { EXPECT_TRUE(s.world().IsKinematic(s.BodyHandle(s.ball))); }},
        {"gravity", [](SleepingScene& s) { s.Body(s.capA)->useGravity = false; },
         [](SleepingScene& s) { EXPECT_FALSE(s.world().UsesGravity(s.BodyHandle(s.capA))); }},
        {"constraints", [](SleepingScene& s) { s.Body(s.ball)->constraints = kFreezeRotation; },
         [](SleepingScene& s) {
             Vec3 f = s.world().AngularFactor(s.BodyHandle(s.ball));
             EXPECT_EQ(f, Vec3(0)) << f.x << " " << f.y << " " << f.z;
         }},
        // Drag shows in the first step of a push: v / (1 + drag·dt).
        {"drag", [](SleepingScene& s) { s.Body(s.ball)->drag = 5; },
         [dt](SleepingScene& s) {
             s.Body(s.ball)->SetVelocity({2, 0, 0});
             s.Steps(1);
             EXPECT_NEAR(s.Body(s.ball)->velocity().x, 2 / (1 + 5 * dt), 1e-3f);
         }},
        {"angular drag", [](SleepingScene& s) { s.Body(s.ball)->angularDrag = 5; },
         [dt](SleepingScene& s) {
             s.Body(s.ball)->SetAngularVelocity({0, 2, 0});
             s.Steps(1);
             EXPECT_NEAR(s.Body(s.ball)->angularVelocity().y, 2 / (1 + 5 * dt), 1e-3f);
         }},
        {"moved transform",
         [](SleepingScene& s) {
             s.ball->transform().SetPosition({3, 20, 30});
         },
         [](SleepingScene& s) {
             EXPECT_NEAR(s.Body(s.ball)->position().x, 3, 1e-4f);
             EXPECT_FALSE(s.Body(s.ball)->IsSleeping()) << "a teleport wakes the body";
         }},
        {"turned transform",
         [](SleepingScene& s) {
             s.ball->transform().SetRotation(glm::angleAxis(1.0f, Vec3(0, 1, 0)));
         },
         [](SleepingScene& s) {
             EXPECT_NEAR(glm::angle(s.Body(s.ball)->rotation()), 1.0f, 1e-4f);
         }},
        {"capsule radius",
         [](SleepingScene& s) { s.capA->GetComponent<CapsuleCollider>()->radius = 0.5f; },
         [](SleepingScene& s) {
             EXPECT_NEAR(s.capA->GetComponent<Collider>()->bounds().extents.x, 0.5f, 0.05f);
         }},
        {"capsule direction",
         [](SleepingScene& s) { s.capA->GetComponent<CapsuleCollider>()->direction = 0; },
         [](SleepingScene& s) {
             EXPECT_NEAR(s.capA->GetComponent<Collider>()->bounds().extents.x, 0.8f, 0.05f);
         }},
        {"capsule centre",
         [](SleepingScene& s) {
             s.capA->GetComponent<CapsuleCollider>()->center = {0, 0, 2};
         },
         [](SleepingScene& s) {
             EXPECT_NEAR(s.capA->GetComponent<Collider>()->bounds().center.z, 2, 0.05f);
         }},
        {"sphere radius",
         [](SleepingScene& s) { s.ball->GetComponent<SphereCollider>()->radius = 2; },
         [](SleepingScene& s) {
             EXPECT_NEAR(s.ball->GetComponent<Collider>()->bounds().extents.y, 2, 0.05f);
         }},
        {"box size of the zone",
         [](SleepingScene& s) {
             s.zone->GetComponent<BoxCollider>()->size = {8, 6, 8};
         },
         [](SleepingScene& s) {
             EXPECT_NEAR(s.zone->GetComponent<Collider>()->bounds().extents.y, 3, 0.05f);
         }},
        {"trigger flag",
         [](SleepingScene& s) { s.ball->GetComponent<Collider>()->isTrigger = true; },
         [](SleepingScene& s) {
             EXPECT_TRUE(s.world().ColliderIsTrigger(s.ColliderHandle(s.ball)));
         }},
        {"layer", [](SleepingScene& s) { s.capB->SetLayer(5); },
         [](SleepingScene& s) { EXPECT_EQ(s.world().ColliderLayer(s.ColliderHandle(s.capB)), 5); }},
        {"mesh collider's new vertices",
         [](SleepingScene& s) {
             auto* m = s.engine.CreateObject("Ramp")->AddComponent<MeshCollider>();
             m->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
             m->triangles = {0, 1, 2};
             s.Steps(1);
             m->vertices = {{0, 0, 0}, {4, 0, 0}, {0, 0, 1}, {0, 0, 1}};
         },
         [](SleepingScene& s) {
             Bounds b = s.engine.FindByPath("Ramp")->GetComponent<MeshCollider>()->bounds();
             EXPECT_NEAR(b.max().x, 4, 0.1f);
         }},
        {"re-enabled object",
         [](SleepingScene& s) {
             s.capB->SetActive(false);
             s.Steps(1);
             s.capB->SetActive(true);
         },
         [](SleepingScene& s) {
             EXPECT_TRUE(s.ColliderHandle(s.capB));
             EXPECT_EQ(s.zoneLog->Count("TriggerExit CapB"), 1);
             EXPECT_EQ(s.zoneLog->Count("TriggerEnter CapB"), 1);
         }},
        {"collider moved under a body",
         [](SleepingScene& s) {
             GameObject* tag = s.Box("Tag", {0, 20, 32}, {0.2f, 0.2f, 0.2f});
             s.Steps(1);
             tag->transform().SetParent(&s.ball->transform());
         },
         [](SleepingScene& s) {
             auto* tag = s.engine.FindByPath("Ball/Tag")->GetComponent<Collider>();
             EXPECT_EQ(tag->attachedRigidbody(), s.Body(s.ball));
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SleepingScene s;
        ASSERT_TRUE(s.AllAsleep());
        k.change(s);
        s.Steps(1);
        k.check(s);
    }
}

// Pairs of sleeping bodies are carried over unread; every change that ends, starts or
// keeps one must still be told, and only to the pairs it concerns.
TEST(SleepSyncTest, SleepingPairsFollowEveryChange) {
    struct Case {
        const char* what;
        std::function<void(SleepingScene&)> change;
        int steps;
        std::vector<std::string> zoneHears; // enters and exits, in order, after the change
        int stays = -1;                     // how many stays with them (-1: any)
    };
    const std::vector<Case> cases = {
        {"nothing", [](SleepingScene&) {}, 30, {}, 0},
        {"a push (no world change) slides CapA out",
         [](SleepingScene& s) {
             s.Body(s.capA)->SetVelocity({0, 0, 6});
         },
         120,
         {"TriggerExit CapA"}},
        {"waking in place keeps the pair going",
         [](SleepingScene& s) { s.Body(s.capB)->WakeUp(); },
         2,
         {},
         2},
        {"the zone switched off",
         [](SleepingScene& s) { s.zone->GetComponent<Collider>()->SetEnabled(false); },
         3,
         {"TriggerExit CapA", "TriggerExit CapB"},
         0},
        {"CapA's collider switched off",
         [](SleepingScene& s) { s.capA->GetComponent<Collider>()->SetEnabled(false); },
         3,
         {"TriggerExit CapA"},
         0},
        {"CapB's object switched off and on again",
         [](SleepingScene& s) {
             s.capB->SetActive(false);
             s.Steps(3);
             s.capB->SetActive(true);
         },
         3,
         {"TriggerExit CapB", "TriggerEnter CapB"}},
        {"CapA teleported out",
         [](SleepingScene& s) {
             s.capA->transform().SetPosition({-1.5f, 0.85f, 10});
         },
         3,
         {"TriggerExit CapA"},
         0},
        {"CapB moved to a layer the zone ignores",
         [](SleepingScene& s) {
             s.engine.layers().SetCollides(6, 0, false);
             s.capB->SetLayer(6);
         },
         3,
         {"TriggerExit CapB"}},
        {"CapA destroyed",
         [](SleepingScene& s) { s.engine.Destroy(s.capA); },
         3,
         {"TriggerExit CapA"},
         0},
        {"a new capsule dropped in while the others sleep",
         [](SleepingScene& s) {
             s.Capsule("CapC", {0, 3, 2});
         },
         200,
         {"TriggerEnter CapC"}},
    };
    auto withoutStays = [](const std::vector<std::string>& calls, int& stays) {
        std::vector<std::string> out;
        stays = 0;
        for (const std::string& c : calls)
            if (c.rfind("TriggerStay", 0) == 0)
                ++stays;
            else
                out.push_back(c);
        return out;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SleepingScene s;
        ASSERT_TRUE(s.AllAsleep());
        k.change(s);
        s.Steps(k.steps);
        int stays = 0;
        EXPECT_EQ(withoutStays(s.zoneLog->calls, stays), k.zoneHears);
        if (k.stays >= 0) {
            EXPECT_EQ(stays, k.stays);
        }
        // And from then on nothing more enters or leaves.
        s.zoneLog->calls.clear();
        s.Steps(300);
        EXPECT_EQ(withoutStays(s.zoneLog->calls, stays), std::vector<std::string>{});
    }
}

// A static trigger or collider that is moved, turned, resized or switched off next to
// bodies at rest must end (and start) every pair it changes in the very next step, though
// neither side of those pairs is awake to notice.
TEST(SleepSyncTest, AStaticColliderChangedBesideSleepingBodiesTellsEveryPairAtOnce) {
    struct Case {
        const char* what;
        std::function<void(SleepingScene&)> change;
        std::vector<std::string> heard; // enters and exits of the listening zone, one step on
    };
    auto zoneBox = [](SleepingScene& s) { return s.zone->GetComponent<BoxCollider>(); };
    const std::vector<Case> cases = {
        {"moved 20 m away",
         [](SleepingScene& s) {
             s.zone->transform().SetPosition({0, 1, 20});
         },
         {"TriggerExit CapA", "TriggerExit CapB"}},
        {"moved so that it keeps CapB only",
         [](SleepingScene& s) {
             s.zone->transform().SetPosition({3.5f, 1, 0});
         },
         {"TriggerExit CapA"}},
        {"moved a little, both still inside",
         [](SleepingScene& s) {
             s.zone->transform().SetPosition({0.2f, 1, 0.5f});
         },
         {}},
        {"turned upright, too narrow for both",
         [](SleepingScene& s) {
             s.zone->transform().SetRotation(glm::angleAxis(1.5707964f, Vec3(0, 0, 1)));
         },
         {"TriggerExit CapA", "TriggerExit CapB"}},
        {"shrunk between them",
         [zoneBox](SleepingScene& s) {
             zoneBox(s)->size = {2, 2, 8};
         },
         {"TriggerExit CapA", "TriggerExit CapB"}},
        {"shrunk but still over both",
         [zoneBox](SleepingScene& s) {
             zoneBox(s)->size = {6, 2, 6};
         },
         {}},
        {"scaled down between them",
         [](SleepingScene& s) {
             s.zone->transform().SetLocalScale({0.25f, 1, 1});
         },
         {"TriggerExit CapA", "TriggerExit CapB"}},
        {"switched off",
         [zoneBox](SleepingScene& s) { zoneBox(s)->SetEnabled(false); },
         {"TriggerExit CapA", "TriggerExit CapB"}},
        {"a second zone moved onto them",
         [](SleepingScene& s) {
             GameObject* gate = s.Box("Gate", {0, 1, 25}, {8, 2, 8}, true);
             s.zoneLog = gate->AddComponent<CallbackRecorder>();
             s.Steps(1);
             gate->transform().SetPosition({0, 1, 0});
         },
         {"TriggerEnter CapA", "TriggerEnter CapB"}},
        {"a second zone made around them",
         [](SleepingScene& s) {
             s.zoneLog =
                 s.Box("Gate", {0, 1, 0}, {8, 2, 8}, true)->AddComponent<CallbackRecorder>();
         },
         {"TriggerEnter CapA", "TriggerEnter CapB"}},
    };
    auto entersAndExits = [](const std::vector<std::string>& calls) {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.rfind("TriggerStay", 0) != 0)
                out.push_back(c);
        return out;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SleepingScene s;
        ASSERT_TRUE(s.AllAsleep());
        k.change(s);
        s.Steps(1);
        EXPECT_EQ(entersAndExits(s.zoneLog->calls), k.heard);
        s.zoneLog->calls.clear();
        s.Steps(300);
        EXPECT_EQ(entersAndExits(s.zoneLog->calls), std::vector<std::string>{})
            << "nothing more enters or leaves";
    }
}

// The ground taken away from under sleeping bodies: they wake at once and fall, and their
// contacts with it end.
TEST(SleepSyncTest, BodiesAtRestFallWhenTheirGroundMovesAway) {
    SleepingScene s;
    ASSERT_TRUE(s.AllAsleep());
    auto* log = s.capA->AddComponent<CallbackRecorder>();
    GameObject* ground = s.engine.FindByPath("Ground");
    ground->transform().SetPosition({0, -10, 0});
    s.Steps(1);
    EXPECT_FALSE(s.Body(s.capA)->IsSleeping());
    EXPECT_FALSE(s.Body(s.capB)->IsSleeping());
    s.Steps(1); // a solid contact ends when it has been gone two steps running
    EXPECT_EQ(log->Count("CollisionExit Ground"), 1);
    s.Steps(30);
    EXPECT_EQ(log->Count("CollisionExit Ground"), 1);
    EXPECT_LT(s.capA->transform().position().y, 0.0f);
    EXPECT_LT(s.capB->transform().position().y, 0.0f);
    EXPECT_TRUE(s.Body(s.ball)->IsSleeping()) << "the ball far away is left asleep";
}

// A mesh collider's lists may be given again at the same sizes (the storage is reused): the
// shape follows new contents at the next step, and the same contents build nothing.
TEST(SleepSyncTest, AMeshColliderFollowsNewListsOfTheSameSize) {
    const std::vector<Vec3> square = {{0, 0, 0}, {2, 0, 0}, {0, 0, 2}, {2, 0, 2}};
    const std::vector<int> both = {0, 2, 1, 1, 2, 3};
    struct Case {
        const char* what;
        std::function<void(MeshCollider&)> change;
        bool rebuilt;
        float maxX; // of the collider's bounds after the step
        bool hit;   // a ray straight down at (1.5, 1) of the pad hits it
    };
    const std::vector<Case> cases = {
        {"the same lists again",
         [&](MeshCollider& m) {
             m.vertices = square;
             m.triangles = both;
         },
         false, 2, true},
        {"vertices of the same count, moved",
         [](MeshCollider& m) {
             m.vertices = {{0, 0, 0}, {5, 0, 0}, {0, 0, 2}, {5, 0, 2}};
         },
         true, 5, true},
        {"triangles of the same count, another pair",
         [](MeshCollider& m) { m.triangles = {0, 2, 1, 0, 2, 1}; }, true, 2, false},
        {"one vertex edited in place", [](MeshCollider& m) { m.vertices[3].x = 3; }, true, 3, true},
        {"an index made negative", [](MeshCollider& m) { m.triangles[5] = -1; }, true, 2, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SleepingScene s;
        GameObject* pad = s.engine.CreateObject("Pad");
        pad->transform().SetPosition({20, 0, 20});
        auto* mesh = pad->AddComponent<MeshCollider>();
        mesh->vertices = square;
        mesh->triangles = both;
        s.Steps(1);
        const physics::MeshData* before = mesh->ShapeDefinition().mesh.get();
        k.change(*mesh);
        s.Steps(1);
        EXPECT_EQ(mesh->ShapeDefinition().mesh.get() != before, k.rebuilt);
        EXPECT_NEAR(mesh->bounds().max().x, 20 + k.maxX, 0.05f);
        RaycastHit hit;
        EXPECT_EQ(Physics::Raycast({21.5f, 5, 21}, {0, -1, 0}, hit, 10), k.hit);
    }
}

// The world names the bodies a step moved: the awake dynamic ones, not the sleeping or
// kinematic ones.
TEST(SleepSyncTest, TheWorldNamesExactlyTheBodiesAStepMoved) {
    SleepingScene s;
    ASSERT_TRUE(s.AllAsleep());
    GameObject* lift = s.engine.CreateObject("Lift");
    lift->transform().SetPosition({10, 1, 10});
    lift->AddComponent<BoxCollider>();
    lift->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* stone = s.engine.CreateObject("Stone");
    stone->transform().SetPosition({-10, 5, -10});
    stone->AddComponent<SphereCollider>();
    stone->AddComponent<Rigidbody>();
    s.Body(s.capB)->SetVelocity({0, 0, 1});
    s.Steps(1);
    lift->transform().SetPosition({10, 1.1f, 10}); // kinematic and moving: never written back
    s.Steps(1);
    std::vector<physics::Handle> moved = s.world().MovedBodies();
    auto listed = [&](GameObject* go) {
        return std::find(moved.begin(), moved.end(), s.BodyHandle(go)) != moved.end();
    };
    EXPECT_TRUE(listed(stone)) << "falling";
    EXPECT_TRUE(listed(s.capB)) << "pushed";
    EXPECT_FALSE(listed(s.capA)) << "asleep";
    EXPECT_FALSE(listed(s.ball)) << "asleep";
    EXPECT_FALSE(listed(lift)) << "kinematic";
    EXPECT_EQ(moved.size(), 2u);
}

// A body under another body is written back after it, in the order the bodies came, even
// when the simulation keeps them in another order (a shape change re-adds the parent).
TEST(SleepSyncTest, ABodyUnderAMovingBodyLandsWhereItsBodyIs) {
    SleepingScene s;
    GameObject* crate = s.engine.CreateObject("Crate");
    crate->transform().SetPosition({-10, 30, -10});
    auto* crateBox = crate->AddComponent<BoxCollider>();
    crate->AddComponent<Rigidbody>();
    GameObject* toy = s.engine.CreateObject("Toy");
    toy->transform().SetParent(&crate->transform(), false);
    toy->transform().SetLocalPosition({3, 0, 0});
    toy->AddComponent<SphereCollider>()->radius = 0.2f;
    auto* toyBody = toy->AddComponent<Rigidbody>();
    s.Steps(2);
    crateBox->size = {1.5f, 1, 1}; // the crate's body is rebuilt: the world's order changes
    for (int i = 0; i < 20; ++i) {
        s.Steps(1);
        const Vec3 have = toy->transform().position(), want = toyBody->position();
        ASSERT_NEAR(glm::length(have - want), 0, 1e-4f)
            << "step " << i << ": the toy's object is off its body";
    }
    EXPECT_LT(crate->transform().position().y, 29.5f) << "they fell";
}

} // namespace qb::test

#include "TestEngine.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"

#include <cmath>

namespace qb::test {

/// A 30 × 30 m yard with a wall across its middle (z = 0) that leaves a gap at one end.
struct NavigationTest : EngineFixture {
    GameObject* Box(const std::string& name, Vec3 pos, Vec3 size) {
        GameObject* go = Make(name);
        go->transform().SetPosition(pos);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
    void Yard() {
        Box("Ground", {0, -0.5f, 0}, {30, 1, 30});
        Box("Wall", {-3, 1.5f, 0}, {24, 3, 1}); // from x = -15 to 9: the gap is 9..15
    }
    NavMeshAgent* Walker(Vec3 at) {
        GameObject* go = Make("Walker");
        go->transform().SetPosition(at);
        auto* a = go->AddComponent<NavMeshAgent>();
        a->speed = 4;
        a->acceleration = 20;
        return a;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            engine.Tick(engine.time().fixedDeltaTime);
    }
    NavigationSystem& nav() { return *engine.GetSystem<NavigationSystem>(); }
};

TEST_F(NavigationTest, BakeFailsCleanlyWithNothingWalkable) {
    EXPECT_FALSE(nav().Bake());
    EXPECT_FALSE(nav().world().HasMesh());
    NavMeshAgent* a = Walker({0, 0, 0});
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->SetDestination({5, 0, 5}));
    Steps(5);
    EXPECT_EQ(a->transform().position(), Vec3(0)) << "an agent off the mesh stays put";
}

TEST_F(NavigationTest, AgentWalksRoundAWallToItsDestination) {
    Yard();
    NavMeshAgent* a = Walker({-5, 0, -8});
    ASSERT_TRUE(nav().Bake());
    ASSERT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(a->SetDestination({-5, 0, 8}));
    Steps(1);
    EXPECT_FALSE(a->pathPending());
    // Round the wall's end at x = 9 and back: far longer than the 16 m straight line.
    EXPECT_GT(a->remainingDistance(), 30.0f);
    EXPECT_GT(glm::length(a->velocity()), 0.1f);
    float minZ = 1e9f, maxX = -1e9f;
    for (int i = 0; i < 750 && a->remainingDistance() > 0.1f; ++i) {
        Steps(1);
        maxX = std::max(maxX, a->transform().position().x);
        if (std::abs(a->transform().position().x) < 8)
            minZ = std::min(minZ, std::abs(a->transform().position().z));
    }
    Vec3 end = a->transform().position();
    EXPECT_NEAR(end.x, -5, 0.3f);
    EXPECT_NEAR(end.z, 8, 0.3f);
    EXPECT_GT(maxX, 9.0f) << "it went round the wall's end";
    EXPECT_GT(minZ, 0.5f) << "it never crossed the wall";
    EXPECT_LT(glm::length(a->velocity()), 0.5f);
    EXPECT_LT(a->transform().forward().x, -0.5f) << "it faces its last leg, westwards";
}

TEST_F(NavigationTest, StoppedAgentHoldsAndResumes) {
    Yard();
    NavMeshAgent* a = Walker({-5, 0, -8});
    a->stoppingDistance = 1.0f;
    ASSERT_TRUE(nav().Bake());
    ASSERT_TRUE(a->SetDestination({-5, 0, -2}));
    Steps(10);
    a->SetIsStopped(true);
    Steps(30);
    Vec3 held = a->transform().position();
    Steps(10);
    EXPECT_LT(glm::length(a->transform().position() - held), 0.02f);
    EXPECT_TRUE(a->hasPath());
    a->SetIsStopped(false);
    Steps(200);
    EXPECT_NEAR(a->transform().position().z, -3.0f, 0.3f) << "stops stoppingDistance short";
    EXPECT_LE(a->remainingDistance(), 1.05f);
}

TEST_F(NavigationTest, CarvedObstacleReroutesAnAgent) {
    // An open yard; a door-sized obstacle later blocks the direct way through a gap.
    Box("Ground", {0, -0.5f, 0}, {30, 1, 30});
    Box("WallLeft", {-8.5f, 1.5f, 0}, {13, 3, 1}); // x -15..-2
    Box("WallRight", {8.5f, 1.5f, 0}, {13, 3, 1}); // x 2..15: a 4 m door at x -2..2
    GameObject* door = Make("Door");
    door->transform().SetPosition({0, 1.5f, 0});
    auto* obstacle = door->AddComponent<NavMeshObstacle>();
    obstacle->size = {4, 3, 1};
    NavMeshAgent* a = Walker({0, 0, -6});
    ASSERT_TRUE(nav().Bake());

    float direct = 0;
    ASSERT_TRUE(nav().world().PathLength({0, 0, -6}, {0, 0, 6}, direct));
    EXPECT_LT(direct, 13.0f) << "through the open door";
    ASSERT_TRUE(a->SetDestination({0, 0, 6}));
    Steps(20);
    EXPECT_FALSE(obstacle->isCarved());

    // Closing the door: the agent is cut off and cannot cross at the door any more.
    obstacle->carving = true;
    Steps(1);
    EXPECT_TRUE(obstacle->isCarved());
    float blocked = 0;
    EXPECT_FALSE(nav().world().PathLength({0, 0, -6}, {0, 0, 6}, blocked) && blocked < 20)
        << "a path still leads through the closed door";
    for (int i = 0; i < 200; ++i)
        Steps(1);
    EXPECT_LT(a->transform().position().z, -0.4f) << "the agent walked through the closed door";

    // Opening it again lets the agent through.
    obstacle->carving = false;
    a->SetDestination({0, 0, 6});
    for (int i = 0; i < 400 && a->remainingDistance() > 0.1f; ++i)
        Steps(1);
    EXPECT_NEAR(a->transform().position().z, 6.0f, 0.3f);
}

TEST_F(NavigationTest, CarvedObstacleMakesAgentTakeTheOtherWay) {
    Yard(); // the wall's only gap is at x 9..15
    GameObject* door = Make("Door");
    door->transform().SetPosition({12, 1.5f, 0});
    auto* obstacle = door->AddComponent<NavMeshObstacle>();
    obstacle->size = {6.5f, 3, 1.5f};
    obstacle->carving = true;
    // A second way round, through the far side of the yard.
    Box("Ground", {-25, -0.5f, 0}, {20, 1, 30}); // widens the yard to x = -35
    NavMeshAgent* a = Walker({-5, 0, -8});
    ASSERT_TRUE(nav().Bake());
    Steps(1);
    ASSERT_TRUE(obstacle->isCarved());
    ASSERT_TRUE(a->SetDestination({-5, 0, 8}));
    float minX = 1e9f;
    for (int i = 0; i < 1500 && a->remainingDistance() > 0.1f; ++i) {
        Steps(1);
        minX = std::min(minX, a->transform().position().x);
    }
    EXPECT_NEAR(a->transform().position().z, 8, 0.3f);
    EXPECT_LT(minX, -15.0f) << "with the gap carved shut the agent went round the other end";
}

TEST_F(NavigationTest, MovingTheObjectWarpsTheAgent) {
    Yard();
    NavMeshAgent* a = Walker({-5, 0, -8});
    ASSERT_TRUE(nav().Bake());
    Steps(1);
    a->transform().SetPosition({5, 0, 8});
    Steps(1);
    EXPECT_NEAR(a->transform().position().x, 5, 0.05f);
    EXPECT_NEAR(a->transform().position().z, 8, 0.05f);
    EXPECT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(a->Warp({-10, 0, -10}));
    EXPECT_NEAR(a->transform().position().x, -10, 0.05f);
}

} // namespace qb::test

namespace qb::test {

EngineDef YardContent() {
    EngineDef d;
    d.contentRoot = std::string(QB_TEST_DATA) + "/navigation";
    return d;
}

struct NavigationSceneTest : EngineFixture {
    NavigationSceneTest() : EngineFixture(YardContent()) {}
};

TEST_F(NavigationSceneTest, LoadingASceneBakesFromItsStaticWalkableColliders) {
    ASSERT_TRUE(engine.scenes().LoadSceneNow("Yard"));
    auto* nav = engine.GetSystem<NavigationSystem>();
    ASSERT_TRUE(nav->world().HasMesh()) << "the scene holds a NavMeshSurface: it bakes on load";
    EXPECT_NEAR(nav->world().settings().agentRadius, 0.4f, 1e-6f);
    auto* walker = engine.FindByPath("Walker")->GetComponent<NavMeshAgent>();
    ASSERT_TRUE(walker->isOnNavMesh());
    // The wall (on the "Ground" layer) is in the mesh: the way round is long. The crate
    // (a body) and the pond (a trigger) are not: points under them are walkable.
    ASSERT_TRUE(walker->SetDestination({-5, 0, 8}));
    engine.Tick(0.02f);
    EXPECT_GT(walker->remainingDistance(), 30.0f);
    Vec3 p;
    EXPECT_TRUE(nav->world().SamplePosition({0, 0, 10}, 0.3f, p));
    EXPECT_TRUE(nav->world().SamplePosition({0, 0, 5}, 0.3f, p));
    EXPECT_FALSE(nav->world().SamplePosition({-3, 0, 0}, 0.3f, p)) << "inside the wall";
}

} // namespace qb::test

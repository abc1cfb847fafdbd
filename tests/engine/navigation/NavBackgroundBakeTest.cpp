// Baking a navigation mesh in steps and before its scene wakes: the same mesh as a bake in
// one go, progress that moves, a cache written for the next load, and a background scene
// load whose agents walk as soon as the scene is let in.
#include "TestEngine.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavCache.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavPrebake.h"
#include "engine/navigation/NavigationSystem.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace qb::test {
namespace fs = std::filesystem;

namespace {

/// A 30 × 30 m ground with a wall across it that leaves a gap at one end, in small tiles
/// so that a bake takes many steps.
nav::TriangleSoup Yard(float wallLength = 24) {
    nav::TriangleSoup soup;
    soup.AddBox({0, -0.5f, 0}, {15, 0.5f, 15});
    soup.AddBox({-15 + wallLength * 0.5f, 1.5f, 0}, {wallLength * 0.5f, 1.5f, 0.5f});
    return soup;
}

nav::BakeSettings Small() {
    nav::BakeSettings s;
    s.tileSize = 16;
    return s;
}

float Around(const nav::NavWorld& w) {
    float length = 0;
    EXPECT_TRUE(w.PathLength({-5, 0, -8}, {-5, 0, 8}, length));
    return length;
}

std::string TempFolder(const std::string& what) {
    const fs::path p = fs::temp_directory_path() /
                       ("qb-" + what + "-" + std::to_string(::getpid()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(p);
    return p.string();
}

} // namespace

TEST(NavBakeInSteps, MakesTheMeshOfABakeInOneGoWithProgressThatMoves) {
    nav::NavWorld whole;
    std::string error;
    ASSERT_TRUE(whole.Bake(Yard(), Small(), error)) << error;

    nav::NavWorld steps;
    ASSERT_TRUE(steps.BeginBake(Yard(), Small(), error)) << error;
    EXPECT_FALSE(steps.HasMesh()) << "no mesh to query while the bake is under way";
    float last = -1;
    int calls = 0;
    while (!steps.BakeSome(1e-6, error)) {
        const float p = steps.BakeProgress();
        EXPECT_GT(p, last) << "every step does at least one tile";
        EXPECT_LT(p, 1.0f);
        last = p;
        ++calls;
    }
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_GT(calls, 10) << "the yard has many tiles";
    EXPECT_EQ(steps.BakeProgress(), 1.0f);
    ASSERT_TRUE(steps.HasMesh());
    EXPECT_EQ(steps.PolygonCount(), whole.PolygonCount());
    EXPECT_FLOAT_EQ(Around(steps), Around(whole));

    nav::TriangleSoup empty;
    EXPECT_FALSE(steps.BeginBake(empty, Small(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(steps.HasMesh()) << "a failed start leaves no old mesh behind";
}

// The job reads the cache first and bakes (and saves) only without a fitting file; on a
// thread or in slices it makes the same mesh.
TEST(NavPrebakeJob, BakesOnAThreadOrInSlicesAndSavesForTheNextLoad) {
    nav::NavWorld reference;
    std::string error;
    ASSERT_TRUE(reference.Bake(Yard(), Small(), error)) << error;
    const std::string folder = TempFolder("prebake");
    const std::string file = folder + "/navmesh/Yard.navmesh";
    auto def = [&](nav::TriangleSoup soup) {
        nav::PrebakeJob::Def d;
        d.settings = Small();
        d.fingerprint = nav::NavWorld::Fingerprint(soup, d.settings);
        d.soup = std::move(soup);
        d.cachePaths = {folder + "/missing.navmesh", file};
        d.savePath = file;
        return d;
    };
    for (bool threaded : {true, false}) {
        SCOPED_TRACE(threaded ? "on a thread" : "in slices");
        fs::remove_all(folder);
        nav::PrebakeJob job(def(Yard()), threaded);
        if (!threaded) {
            int slices = 0;
            float last = 0;
            while (!job.done()) {
                job.Step(1e-6);
                EXPECT_GE(job.progress(), last);
                last = job.progress();
                ++slices;
            }
            EXPECT_GT(slices, 10);
        }
        job.Wait();
        EXPECT_TRUE(job.done());
        EXPECT_EQ(job.progress(), 1.0f);
        EXPECT_FALSE(job.fromCache());
        std::unique_ptr<nav::NavWorld> world = job.TakeWorld();
        ASSERT_TRUE(world);
        EXPECT_EQ(world->PolygonCount(), reference.PolygonCount());
        EXPECT_FLOAT_EQ(Around(*world), Around(reference));
        EXPECT_TRUE(fs::exists(file)) << "saved for the next load";
        const auto log = job.TakeLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].text.find("built in the background"), std::string::npos);

        nav::PrebakeJob again(def(Yard()), threaded);
        again.Wait();
        EXPECT_TRUE(again.fromCache()) << "the saved file is read";
        ASSERT_TRUE(again.TakeWorld());

        // A changed wall does not fit the saved file: a new bake, and the file replaced.
        nav::PrebakeJob changed(def(Yard(12)), threaded);
        changed.Wait();
        EXPECT_FALSE(changed.fromCache());
        const auto lines = changed.TakeLog();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines[0].text.find("is out of date"), std::string::npos);
        std::unique_ptr<nav::NavWorld> shorter = changed.TakeWorld();
        ASSERT_TRUE(shorter);
        EXPECT_LT(Around(*shorter), Around(reference)) << "the new bake sees the shorter wall";
    }
    // A job dropped while it runs stops between tiles.
    { nav::PrebakeJob dropped(def(Yard()), true); }
    fs::remove_all(folder);
}

/// A content folder with one scene: a yard with a wall, a surface and a dog-sized agent.
struct BackgroundLoadTest : ::testing::Test {
    BackgroundLoadTest() {
        fs::create_directories(content + "/scenes");
        std::ofstream(content + "/scenes/Walls.json") << R"({"objects": [
  {"name": "Navigation", "components": [{"type": "NavMeshSurface", "agentRadius": 0.3,
                                          "agentHeight": 1.0, "cellSize": 0.1}]},
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [30, 1, 30]}]},
  {"name": "Wall", "position": [-3, 1.5, 0], "components": [{"type": "BoxCollider", "size": [24, 3, 1]}]},
  {"name": "Walker", "position": [-5, 0, -8], "components": [{"type": "NavMeshAgent", "speed": 4,
                                                                "acceleration": 20}]}
]})";
    }
    ~BackgroundLoadTest() override {
        fs::remove_all(content);
        fs::remove_all(cache);
    }
    std::string content = TempFolder("bgload-content"), cache = TempFolder("bgload-cache");
};

// With a window the load never waits in a frame: frames go on while the mesh is baked,
// the scene is let in once it is ready, and its agent walks round the wall at once.
TEST_F(BackgroundLoadTest, ASceneWithoutACachedMeshIsBakedBeforeItWakesAndItsAgentsWalk) {
    Engine engine(EngineDef{.contentRoot = content, .cacheFolder = cache, .headless = false});
    LogCapture capture(engine.log());
    engine.scenes().CreateScene("Before");
    auto op = engine.scenes().LoadSceneAsync("Walls");
    ASSERT_TRUE(op);
    op->allowSceneActivation = false;
    float last = 0;
    int frames = 0;
    while (op->progress() < 0.9f && !op->failed() && frames < 20000) {
        engine.StepFrame();
        EXPECT_GE(op->progress(), last) << "frame " << frames;
        last = op->progress();
        ASSERT_EQ(engine.scenes().activeScene()->name(), "Before") << "held until allowed";
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        ++frames;
    }
    ASSERT_FALSE(op->failed());
    ASSERT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(capture.Count("Navigation mesh built in the background"), 1);
    EXPECT_EQ(capture.Count("Navigation mesh built:"), 0) << "no bake inside a frame";
    EXPECT_TRUE(fs::exists(cache + "/navmesh/Walls.navmesh"));

    op->allowSceneActivation = true;
    engine.StepFrame();
    ASSERT_EQ(engine.scenes().activeScene()->name(), "Walls");
    EXPECT_EQ(capture.Count("baking again"), 0) << "the woken scene has the baked geometry";
    EXPECT_EQ(capture.Count("Navigation mesh built:"), 0);
    auto* agent = engine.FindObjectOfType<NavMeshAgent>();
    ASSERT_TRUE(agent);
    EXPECT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({-5, 0, 8}));
    for (int i = 0; i < 300; ++i)
        engine.StepFrame();
    EXPECT_LT(glm::distance(agent->transform().position(), Vec3(-5, 0, 8)), 1.0f)
        << "round the wall's end";
}

} // namespace qb::test

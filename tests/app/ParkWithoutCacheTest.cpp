// Park with no navigation mesh anywhere: a content folder without navmesh/ and an empty
// cache folder. Routed through the loading screen, the mesh is baked before the park wakes
// (not inside a frame), saved for the next load, and the park's animals find their ways.
#include "TestEngine.h"

#include "app/Scenario.h"
#include "profile/PlayerPrefsKey.h"

#include <filesystem>
#include <unistd.h>

namespace qb::test {
namespace {
namespace fs = std::filesystem;

struct ParkWithoutCache : ::testing::Test {
    ParkWithoutCache() {
        const std::string tag = std::to_string(::getpid());
        content = (fs::temp_directory_path() / ("qb-nocache-content-" + tag)).string();
        cache = (fs::temp_directory_path() / ("qb-nocache-data-" + tag)).string();
        fs::remove_all(content);
        fs::remove_all(cache);
        fs::create_directories(content);
        // Everything of the real content but its shipped meshes.
        for (const auto& entry : fs::directory_iterator(QB_TEST_CONTENT))
            if (entry.path().filename() != "navmesh")
                fs::create_symlink(fs::absolute(entry.path()), content / entry.path().filename());
    }
    ~ParkWithoutCache() override {
        fs::remove_all(content);
        fs::remove_all(cache);
    }
    fs::path content;
    std::string cache;
};

} // namespace

TEST_F(ParkWithoutCache, TheLoadingScreenBakesTheMeshAndTheWolfFindsTheDog) {
    PlayerPrefsKey::ResetRunState();
    Engine engine(EngineDef{.contentRoot = content.string(), .cacheFolder = cache});
    LogCapture capture(engine.log());
    auto run = [&](const std::string& script) {
        ScenarioRunner runner(engine, nullptr);
        runner.LoadText("nocache.scn", script);
        EXPECT_TRUE(runner.RunToEnd()) << runner.error();
    };
    // (Both of the run's loading-screen interstitials taken already: no ad over the park.)
    run("seed 5\nprefs memory\nset PlayerPrefsKey::IsShowLoadAds 2\n"
        "set PlayerPrefsKey::_sceneToLoad \"Park\"\nscene LoadScreen\n");
    for (int frame = 0; frame < 300 && engine.scenes().activeScene()->name() != "Park"; ++frame)
        run("frames 1\n");
    ASSERT_EQ(engine.scenes().activeScene()->name(), "Park");
    EXPECT_EQ(capture.Count("Navigation mesh built in the background"), 1);
    EXPECT_EQ(capture.Count("Navigation mesh built:"), 0) << "no bake inside a frame";
    EXPECT_EQ(capture.Count("baking again"), 0) << "the park woke with the baked geometry";
    EXPECT_TRUE(fs::exists(cache + "/navmesh/Park.navmesh")) << "kept for the next load";
    // The careless dog of the park's scenario: the den's wolf runs to it on the fresh mesh
    // and bites.
    run("wait 1\nkey W down\nwait 3.5\nkey W up\nwait 8\nexpect @Player CurrentHealth < 70\n");
}

} // namespace qb::test

// The loading screen taking the player to "Park" when no navigation mesh is cached anywhere
// (a content folder without navmesh/, an empty data folder), in real time as a windowed run
// plays it: every frame's own work is timed, so a bake that blocked a frame would show.
// For comparison the same park is then loaded directly, which bakes inside its frame.
//
//   bench/park_background_bake [CONTENT]    (default: the repository's content)
#include "engine/core/Engine.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "profile/PlayerPrefsKey.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

/// Runs the engine at 30 frames a second of real time until `done` or 10 s; prints the
/// frames' work.
template <class Done> void Play(qb::Engine& engine, const char* what, Done done) {
    engine.stats().SetEnabled(true);
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    while (!done() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        const auto now = std::chrono::steady_clock::now();
        engine.Tick(std::chrono::duration<float>(now - last).count());
        last = now;
        std::this_thread::sleep_until(now + std::chrono::milliseconds(33));
    }
    std::cout << "== " << what << " ("
              << std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count()
              << " ms of real time)\n"
              << engine.stats().Report();
}

} // namespace

int main(int argc, char** argv) {
    const fs::path source = argc > 1 ? fs::path(argv[1]) : fs::path(QB_BENCH_CONTENT);
    const fs::path content =
        fs::temp_directory_path() / ("qb-bench-nocache-" + std::to_string(getpid()));
    const fs::path data = content.string() + "-data";
    fs::create_directories(content);
    for (const auto& entry : fs::directory_iterator(source))
        if (entry.path().filename() != "navmesh")
            fs::create_symlink(fs::absolute(entry.path()), content / entry.path().filename());
    for (const char* how : {"through the loading screen", "loaded directly"}) {
        fs::remove_all(data);
        qb::EngineDef def;
        def.contentRoot = content.string();
        def.cacheFolder = data.string();
        def.headless = false; // a windowed run: background work is never waited for
        qb::Engine engine(def);
        engine.log().SetEcho(false);
        engine.SetSettings(std::make_unique<qb::SettingsStore>());
        PlayerPrefsKey::ResetRunState();
        PlayerPrefsKey::IsShowLoadAds = 2; // no interstitial over the loading screen
        if (std::string(how) == "loaded directly") {
            engine.scenes().CreateScene("Empty");
            engine.scenes().LoadScene("Park");
        } else {
            PlayerPrefsKey::_sceneToLoad = "Park";
            engine.scenes().LoadSceneNow("LoadScreen");
        }
        int afterPark = 0;
        Play(engine, how, [&] {
            const qb::Scene* s = engine.scenes().activeScene();
            return s && s->name() == "Park" && ++afterPark > 30;
        });
    }
    fs::remove_all(content);
    fs::remove_all(data);
    return 0;
}

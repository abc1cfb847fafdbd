// quillbark in a browser: the desktop front end under the browser's frame callback. URL
// parameters stand in for the command line (?scenario=NAME runs tests/scenarios/NAME.scn
// or tests/web/NAME.scn inside the page, ?scene=NAME starts there, ?seed=N); the stored
// settings live on IndexedDB, loaded before the engine starts and copied back after every
// committed write and when the page is hidden or closed.
#include "app/Scenario.h"
#include "app/desktop/Desktop.h"
#include "app/web/WebPage.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/view/MeshLibrary.h"

#include <algorithm>
#include <cmath>
#include <emscripten.h>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace qb;

/// A whole number from the address, or `fallback` when absent or not a number.
int UrlInt(const char* name, int fallback) {
    const std::string v = web::UrlParameter(name);
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    return v.empty() || *end ? fallback : int(std::clamp(n, -100000L, 100000L));
}

struct Quality {
    render::RenderSettings render; ///< no multisampling: software WebGL pays for every sample
    float roundDetail = 1.0f;
};

/// The drawing quality: the low tier on a GL that rasterises on the CPU (a phone without
/// WebGL hardware, a headless browser), the desktop's look otherwise. ?quality=low|high
/// chooses; ?shadowtaps=, ?shadowmap=, ?scale= (percent), ?cheap=0|1, ?detail= (percent of
/// the round shapes' segments), ?shadowrefresh= (frames a moving scene's shadow map is
/// kept) and ?timing=1 adjust single settings for measuring.
Quality ChooseQuality() {
    const std::string gpu = web::GpuName();
    const std::string asked = web::UrlParameter("quality");
    const bool low = asked == "low" || (asked != "high" && web::IsSoftwareGl(gpu));
    Quality q;
    if (low) {
        q.render.shadowMapSize = 1024;
        q.render.shadowTaps = 4;
        q.render.renderScale = 0.5f;
        q.render.cheapFragments = true;
        q.roundDetail = 0.5f;
        q.render.shadowRefresh = 2;
    }
    q.render.shadowTaps = UrlInt("shadowtaps", q.render.shadowTaps);
    q.render.shadowMapSize = UrlInt("shadowmap", q.render.shadowMapSize);
    q.render.renderScale =
        float(UrlInt("scale", int(std::lround(q.render.renderScale * 100)))) / 100.0f;
    q.render.cheapFragments = UrlInt("cheap", q.render.cheapFragments ? 1 : 0) != 0;
    q.roundDetail = float(UrlInt("detail", int(std::lround(q.roundDetail * 100)))) / 100.0f;
    q.render.shadowRefresh = std::max(1, UrlInt("shadowrefresh", q.render.shadowRefresh));
    q.render.timePasses = UrlInt("timing", 0) != 0;
    Log::Info("quillbark: drawing at " + std::string(low ? "low" : "high") + " quality on '" + gpu +
              "' (shadow map " + std::to_string(q.render.shadowMapSize) + ", " +
              std::to_string(q.render.shadowTaps) + " shadow taps, scene at " +
              std::to_string(int(std::lround(q.render.renderScale * 100))) +
              " %, round shapes at " + std::to_string(int(std::lround(q.roundDetail * 100))) +
              " %, shadows drawn every " + std::to_string(q.render.shadowRefresh) +
              " frames while things move" +
              (q.render.cheapFragments ? ", per-vertex fog, plain sky" : "") + ")");
    return q;
}

struct WebApp {
    std::string scenario; ///< name of a scenario packed with the page ("" = play)
    std::string scene;
    uint64_t seed = 1;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<ScenarioRunner> runner;
    std::unique_ptr<desktop::FrameDriver> front;
    bool reported = false;
    bool syncWanted = false;
    Quality quality;
};

void StartGame(Engine& engine, const std::string& scene) {
    auto& scenes = engine.scenes();
    if (!scene.empty()) {
        if (scenes.LoadSceneNow(scene))
            return;
        Log::Error("quillbark: starting at build position 0 instead");
    }
    if (scenes.buildList().empty() || !scenes.LoadSceneNow(scenes.buildList().front())) {
        Log::Error("quillbark: the build's first scene could not be loaded");
        scenes.CreateScene("Empty");
    }
}

/// Runs the scenario's commands before each frame; reports once when it ends, and the game
/// goes on running (the page stays playable and its last picture can be looked at).
bool BeforeFrame(WebApp& app) {
    if (!app.runner || app.reported)
        return true;
    if (app.runner->Pump())
        return true;
    app.reported = true;
    const bool passed = !app.runner->failed();
    web::ReportScenario(app.scenario, passed, passed ? "" : app.runner->error(),
                        app.engine->time().frameCount);
    return true;
}

void Frame(void* arg) {
    auto& app = *static_cast<WebApp*>(arg);
    if (app.front->Frame())
        return;
    app.front->Finish();
    emscripten_cancel_main_loop();
    web::RequestStorageSync();
    web::ShowStopped();
}

std::string ScenarioFile(const std::string& name) {
    for (const char* dir : {"/scenarios/", "/scenarios/web/"}) {
        const std::string file = dir + name + ".scn";
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec))
            return file;
    }
    return "";
}

void Start(WebApp& app) {
    EngineDef def;
    def.seed = app.seed;
    def.headless = false;
    def.scripted = !app.scenario.empty();
    def.contentRoot = "/content";
    def.settingsPath = SettingsStore::DefaultPath();
    const web::Size size = web::ViewportSize();
    def.screenWidth = size.width;
    def.screenHeight = size.height;
    app.engine = std::make_unique<Engine>(def);
    Engine& engine = *app.engine;
    app.quality = ChooseQuality();
    if (auto* meshes = engine.GetSystem<MeshLibrary>())
        meshes->SetRoundDetail(app.quality.roundDetail);
    engine.settings().SetCommitListener([&app] { app.syncWanted = true; });
    engine.application().setClipboard = web::ShareOrCopy; // the share button's text
    // What the controls card and the on-screen buttons name until the player touches, types
    // or picks up a gamepad.
    engine.application().platform = web::TouchFirst() ? "phone" : "desktop";

    if (!app.scenario.empty()) {
        const std::string file = ScenarioFile(app.scenario);
        app.runner =
            std::make_unique<ScenarioRunner>(engine, [&app] { StartGame(*app.engine, app.scene); });
        if (file.empty() || !app.runner->Load(file)) {
            web::ReportScenario(app.scenario, false,
                                file.empty() ? "no scenario of that name is packed with the page"
                                             : app.runner->error(),
                                0);
            app.reported = true;
            app.runner.reset();
            StartGame(engine, app.scene);
        }
    } else {
        StartGame(engine, app.scene);
    }

    desktop::DesktopOptions d;
    d.width = size.width;
    d.height = size.height;
    d.pace = false; // the browser calls us at its display's rate
    // A scenario counts frames of the game's fixed step, as in a headless run.
    d.fixedSteps = app.runner != nullptr;
    d.render = app.quality.render;
    d.beforeFrame = [&app] { return BeforeFrame(app); };
    d.afterFrame = [&app] {
        if (app.syncWanted) {
            app.syncWanted = false;
            web::RequestStorageSync();
        }
    };
    d.adjustScreen = [](ScreenState& s) { s.safeArea = web::SafeArea(s.width, s.height); };
    app.front = std::make_unique<desktop::FrameDriver>(engine, d);
    if (!app.front->Start()) {
        web::ShowError("This browser could not start WebGL 2, which the game needs.");
        return;
    }
    web::ShowRunning();
    // 0 frames a second: the browser's animation frames; the engine keeps its fixed step.
    emscripten_set_main_loop_arg(Frame, &app, 0, 0);
}

} // namespace

/// Called by the page once IndexedDB has been read into the data folder.
extern "C" EMSCRIPTEN_KEEPALIVE void qb_web_storage_ready(void* app, int error) {
    if (error)
        qb::Log::Warning("Stored settings: the browser's storage could not be read; this "
                         "session's settings may not last");
    Start(*static_cast<WebApp*>(app));
}

int main() {
    // Lives as long as the page: the frame callback and the storage callback hold it.
    auto* app = new WebApp;
    app->scenario = web::UrlParameter("scenario");
    app->scene = web::UrlParameter("scene");
    if (!web::IsPlainName(app->scenario)) {
        qb::Log::Error("quillbark: ignoring scenario '" + app->scenario +
                       "' (a name of letters, digits, '-' and '_')");
        app->scenario.clear();
    }
    if (const std::string seed = web::UrlParameter("seed"); !seed.empty())
        app->seed = std::strtoull(seed.c_str(), nullptr, 10);
    const std::filesystem::path data =
        std::filesystem::path(qb::SettingsStore::DefaultPath()).parent_path();
    web::MountStorage(data.string(), app);
    return 0;
}

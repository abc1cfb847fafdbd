// quillbark: the game. A window when there is a display, else (or with --headless) the
// headless runner, optionally driven by a scenario script.
#include "app/CommandLine.h"
#include "app/Recording.h"
#include "app/Scenario.h"
#include "app/desktop/Desktop.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavFileOutput.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>

namespace {

using Options = qb::CommandLine;

/// Prints the frame-time report at exit when `--stats` asked for it, whichever way the
/// run ends.
struct StatsAtExit {
    qb::Engine& engine;
    ~StatsAtExit() {
        if (engine.stats().enabled())
            std::cout << engine.stats().Report() << std::flush;
    }
};

void StartGame(qb::Engine& engine, const Options& o) {
    auto& scenes = engine.scenes();
    if (!o.scene.empty()) {
        if (scenes.LoadSceneNow(o.scene))
            return;
        qb::Log::Error("quillbark: starting at build position 0 instead");
    }
    if (scenes.buildList().empty() || !scenes.LoadSceneNow(scenes.buildList().front())) {
        qb::Log::Error("quillbark: the build's first scene could not be loaded");
        scenes.CreateScene("Empty");
    }
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (const int rc = qb::ParseCommandLine(argc, argv, o, std::cout, std::cerr); rc >= 0)
        return rc;

    // Without a display the renderer can still draw offscreen, but only a screenshot needs
    // that; a plain start there runs the headless demo instead of an invisible window.
    const bool hasDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    const bool wantWindow =
        !o.headless && (hasDisplay || !o.screenshot.empty()) && qb::desktop::Available();
    // The window needs the GL driver: its libraries load on a thread while the settings
    // and the first scene are read (after SDL's video start, which also loads libraries).
    std::optional<qb::desktop::DriverPreload> driverPreload;
    if (wantWindow)
        driverPreload.emplace();
    if (!o.headless && !wantWindow)
        std::cout << "No display or renderer here: running the headless demo instead (use "
                     "--headless to choose it).\n";

    qb::EngineDef def;
    def.seed = o.seed;
    def.headless = !wantWindow;
    def.scripted = !o.scenario.empty();
    def.screenWidth = o.width;
    def.screenHeight = o.height;
    def.settingsPath = o.prefs.empty() ? qb::SettingsStore::DefaultPath() : o.prefs;
    // Baked navigation meshes are kept beside the default profile, whatever --prefs says.
    def.cacheFolder =
        std::filesystem::path(qb::SettingsStore::DefaultPath()).parent_path().string();
    qb::Engine engine(def);
    if (!o.audioOut.empty() && !wantWindow)
        if (auto* audio = engine.GetSystem<qb::AudioSystem>())
            audio->SetOutput(std::make_unique<qb::WavFileOutput>(o.audioOut));
    engine.stats().SetEnabled(o.stats);
    StatsAtExit statsAtExit{engine};
    std::unique_ptr<qb::SessionRecorder> recorder;
    if (!o.record.empty())
        recorder = std::make_unique<qb::SessionRecorder>(engine, o.record, o.seed);
    // F9 (or a script's `record-key`) records into the data folder, unless --record is
    // recording the whole run.
    std::unique_ptr<qb::SessionRecorder> f9;
    // Both are written when the run ends, whichever way it ends.
    struct RecordingAtExit {
        std::unique_ptr<qb::SessionRecorder>& recorder;
        std::unique_ptr<qb::SessionRecorder>& f9;
        ~RecordingAtExit() {
            std::string error;
            if (recorder && !recorder->Write(error))
                std::cerr << error << "\n";
            if (f9) {
                f9->Stop();
                if (!f9->Write(error))
                    std::cerr << error << "\n";
            }
        }
    } recordingAtExit{recorder, f9};
    if (!recorder)
        engine.application().toggleRecording = [&] {
            if (!f9) {
                char name[64];
                const std::time_t now = std::time(nullptr);
                std::strftime(name, sizeof name, "recording-%Y%m%d-%H%M%S.scn",
                              std::localtime(&now));
                const std::filesystem::path folder =
                    std::filesystem::path(def.cacheFolder) / "recordings";
                std::error_code ec;
                std::filesystem::create_directories(folder, ec);
                f9 =
                    std::make_unique<qb::SessionRecorder>(engine, (folder / name).string(), o.seed);
                f9->StartInScene();
                qb::Log::Warning("Recording: the scene starts over; F9 again saves it");
                return;
            }
            f9->Stop();
            std::string error;
            if (f9->Write(error))
                qb::Log::Warning("Recording saved: " + f9->path());
            else
                qb::Log::Error(error);
            f9.reset();
        };
    // Recorded and replayed runs load scenes in the same frame however long a parse takes.
    if (recorder || !o.scenario.empty())
        engine.scenes().SetFrameExactLoads(true);
    auto start = [&] {
        if (recorder)
            recorder->OnGameStart(o.scene);
        StartGame(engine, o);
    };
    // The game's diagnostic lines are for engineers: the console shows warnings and errors
    // unless asked for everything. Scenarios' `expect log` sees every line either way.
    if (!o.verbose)
        engine.log().SetEchoLevel(qb::LogLevel::Warning);

    std::unique_ptr<qb::ScenarioRunner> runner;
    if (!o.scenario.empty()) {
        runner = std::make_unique<qb::ScenarioRunner>(engine, start);
        if (recorder)
            runner->onCommand = [&](const std::string& line) { recorder->OnScriptLine(line); };
        else
            runner->onCommand = [&](const std::string& line) {
                if (f9)
                    f9->OnScriptLine(line);
            };
        if (!runner->Load(o.scenario)) {
            std::cerr << runner->error() << "\n";
            return 2;
        }
    } else {
        start();
    }

    if (wantWindow) {
        qb::desktop::DesktopOptions d;
        d.width = o.width;
        d.height = o.height;
        d.frames = o.frames;
        d.screenshotPath = o.screenshot;
        // A screenshot shows the scene from its first frame; a player sees a frame sooner.
        d.render.gradualStart = o.screenshot.empty();
        d.audioOut = o.audioOut;
        if (runner)
            d.beforeFrame = [&] { return runner->Pump(); };
        // A replay in a window steps as its recording did: one frame interval a frame.
        d.fixedSteps = runner != nullptr;
        d.fixedStepsNow = [&] { return recorder != nullptr || f9 != nullptr; };
        if (engine.application().toggleRecording)
            d.onRecordKey = engine.application().toggleRecording;
        const int rc = qb::desktop::Run(engine, d);
        if (runner && runner->failed()) {
            std::cerr << runner->error() << "\n";
            return 1;
        }
        return rc;
    }

    if (runner) {
        int frames = 0;
        while (runner->Pump() && (o.frames < 0 || frames < o.frames)) {
            engine.StepFrame();
            ++frames;
        }
        if (runner->failed()) {
            std::cerr << runner->error() << "\n";
            return 1;
        }
        std::cout << "scenario passed: " << o.scenario << " (" << frames << " frames)\n";
        return 0;
    }

    // Headless demo: ten seconds of game time unless told otherwise.
    const int frames = o.frames >= 0 ? o.frames : int(10.0f / engine.FrameInterval());
    for (int i = 0; i < frames && !engine.application().quitRequested; ++i)
        engine.StepFrame();
    auto* scene = engine.scenes().activeScene();
    std::cout << "headless run: " << frames << " frames, now in scene '"
              << (scene ? scene->name() : "") << "'\n";
    return 0;
}

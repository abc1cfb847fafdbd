#include "app/Recording.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Screen.h"
#include "engine/core/Script.h"
#include "engine/core/ScriptArgs.h"
#include "engine/core/Settings.h"
#include "engine/input/InputSystem.h"
#include "player/Player.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <type_traits>

namespace qb {

namespace {

std::string Fixed(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", double(v));
    return buf;
}

/// Text that reads back as the same double / float.
std::string Exact(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}
std::string Exact(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", double(v));
    return buf;
}

std::string ClockText(const LocalDateTime& t, char between) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d%c%02d:%02d:%02d", t.year, t.month, t.day,
                  between, t.hour, t.minute, t.second);
    return buf;
}

bool ParseClock(std::string_view s, LocalDateTime& t) {
    char dash1 = 0, dash2 = 0, mid = 0, colon1 = 0, colon2 = 0, extra = 0;
    const std::string text(s);
    if (std::sscanf(text.c_str(), "%4d%c%2d%c%2d%c%2d%c%2d%c%2d%c", &t.year, &dash1, &t.month,
                    &dash2, &t.day, &mid, &t.hour, &colon1, &t.minute, &colon2, &t.second,
                    &extra) != 11)
        return false;
    return dash1 == '-' && dash2 == '-' && mid == 'T' && colon1 == ':' && colon2 == ':' &&
           t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 && t.hour >= 0 &&
           t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

std::string ScreenLine(const ScreenState& s) {
    return "screen-size " + std::to_string(s.width) + " " + std::to_string(s.height) + " " +
           Exact(s.dpi);
}

/// The clock as `start-over-in` reads it back.
std::string ClockStateText(const Engine::ClockState& c) {
    const TimeState& t = c.time;
    return "rate=" + std::to_string(t.targetFrameRate) + " step=" + Exact(t.fixedDeltaTime) +
           " scale=" + Exact(t.timeScale) + " maxdt=" + Exact(t.maximumDeltaTime) +
           " maxsteps=" + std::to_string(t.maxStepsPerFrame) + " dt=" + Exact(t.deltaTime) +
           " udt=" + Exact(t.unscaledDeltaTime) + " time=" + Exact(t.time) +
           " unscaled=" + Exact(t.unscaledTime) + " fixed=" + Exact(t.fixedTime) +
           " remainder=" + Exact(c.fixedRemainder);
}

template <class T> bool ParseNumber(std::string_view s, T& out) {
    if constexpr (std::is_integral_v<T>) {
        const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
        return !s.empty() && r.ec == std::errc{} && r.ptr == s.data() + s.size();
    } else {
        // strtod reads what %.17g / %.9g wrote exactly.
        const std::string text(s);
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v))
            return false;
        out = T(v);
        return true;
    }
}

} // namespace

bool StartRunIn(Engine& engine, const std::string& scene, uint64_t seed,
                const Engine::ClockState& clock, const LocalDateTime& localClock) {
    engine.SetClockState(clock);
    Application::PinLocalClock(localClock);
    engine.random().Seed(seed);
    // The player's settings (keys, toggles) are applied from the store as it is now, before
    // the first frame, in the recorded run and in its replay alike.
    engine.NoteSettingsReplaced();
    return engine.scenes().LoadSceneNow(scene);
}

SessionRecorder::SessionRecorder(Engine& engine, std::string path, uint64_t seed)
    : engine_(engine), path_(std::move(path)), seed_(seed) {}

void SessionRecorder::OnGameStart(const std::string& scene) {
    if (started_)
        return;
    started_ = true;
    header_.push_back("seed " + std::to_string(seed_));
    header_.push_back("prefs memory");
    // The recorded run reads the clock its replay pins: both run on from here with game time.
    const LocalDateTime t = Application::LocalNow();
    if (!engine_.application().clockPinned)
        Application::PinLocalClock(t);
    header_.push_back("clock " + ClockText(t, ' '));
    // A scene named on the command line loads before the first frame; its replay empties
    // what its own start loaded and loads the scene the same way (no frame in between).
    if (!scene.empty())
        header_.push_back("start-over");
    header_.push_back(ScreenLine(engine_.screen()));
    for (const SettingsStore::Entry& e : engine_.settings().Entries())
        header_.push_back("set prefs " + e.kind + " " + ScriptQuote(e.key) + " " +
                          (e.kind == "string" ? ScriptQuote(e.value) : e.value));
    if (!scene.empty()) {
        engine_.random().Seed(seed_);
        header_.push_back("start-over-in " + scene + " seed=" + std::to_string(seed_) + " clock=" +
                          ClockText(t, 'T') + " " + ClockStateText(engine_.clockState()));
    }
    startFrame_ = uint64_t(engine_.time().frameCount);
    if (auto* input = engine_.GetSystem<InputSystem>())
        input->StartRecording();
}

void SessionRecorder::StartInScene() {
    if (started_)
        return;
    Scene* scene = engine_.scenes().activeScene();
    const std::string name = scene ? scene->name() : "";
    // Whatever keeps progress on pause (the quest states) keeps it now: the world is emptied.
    engine_.SendApplicationPause(true);
    engine_.application().isPaused = false;
    engine_.StartOver();
    seed_ = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) % 1000000007ull;
    started_ = true;
    midRun_ = true;

    // What outlives starting over, written after it (an OnDestroy may have stored something).
    const Engine::ClockState clock = engine_.clockState();
    const LocalDateTime now = Application::LocalNow();
    header_.push_back("seed " + std::to_string(seed_));
    header_.push_back("prefs memory");
    header_.push_back("clock " + ClockText(now, ' '));
    header_.push_back("start-over");
    header_.push_back(ScreenLine(engine_.screen()));
    for (const SettingsStore::Entry& e : engine_.settings().Entries())
        header_.push_back("set prefs " + e.kind + " " + ScriptQuote(e.key) + " " +
                          (e.kind == "string" ? ScriptQuote(e.value) : e.value));
    TypeRegistry::ForEachStatic([&](const StaticMember& m) {
        const bool plain = m.kind == FieldKind::Bool || m.kind == FieldKind::Int ||
                           m.kind == FieldKind::Float || m.kind == FieldKind::String;
        if (m.readOnly || !plain)
            return;
        const std::string v = m.get();
        header_.push_back("set " + m.name + " " +
                          (m.kind == FieldKind::String ? ScriptQuote(v) : v));
    });
    if (!name.empty())
        header_.push_back("start-over-in " + name + " seed=" + std::to_string(seed_) +
                          " clock=" + ClockText(now, 'T') + " " + ClockStateText(clock));

    wasFrameExact_ = engine_.scenes().frameExactLoads();
    engine_.scenes().SetFrameExactLoads(true);
    if (!name.empty())
        StartRunIn(engine_, name, seed_, clock, now);
    startFrame_ = uint64_t(engine_.time().frameCount);
    if (auto* input = engine_.GetSystem<InputSystem>())
        input->StartRecording();
}

void SessionRecorder::Stop() {
    if (stopped_ || !started_)
        return;
    stopped_ = true;
    endFrame_ = uint64_t(engine_.time().frameCount);
    if (auto* input = engine_.GetSystem<InputSystem>())
        input->StopRecording();
    if (midRun_) {
        // Back to the wall clock and to loads that never hold a frame up.
        engine_.application().clockPinned = false;
        engine_.scenes().SetFrameExactLoads(wasFrameExact_);
    }
}

void SessionRecorder::OnScriptLine(const std::string& line) {
    ScriptArgs a;
    if (!ScriptCommands::Tokenize(line, a) || a.empty())
        return;
    if (!started_) {
        if (a[0] == "seed" && a.size() == 2)
            seed_ = std::strtoull(a[1].c_str(), nullptr, 10);
        return;
    }
    if (stopped_)
        return;
    // Reported as it ran, before the frames it asked for (a `tick`'s too).
    const uint64_t frame = uint64_t(engine_.time().frameCount);
    const bool kept = a[0] == "scene" || a[0] == "clock" || a[0] == "tick" ||
                      a[0] == "screen-size" || (a[0] == "set" && a.size() > 1 && a[1] == "prefs");
    // `scene` runs one frame for the switch, `tick` its frames: their replay runs them too.
    uint64_t runs = 0;
    if (a[0] == "scene") {
        runs = 1;
    } else if (a[0] == "tick") {
        int count = 1;
        if (a.size() >= 3 && !ParseNumber(std::string_view(a[2]), count))
            count = 0;
        runs = uint64_t(std::max(count, 0));
    }
    auto* input = engine_.GetSystem<InputSystem>();
    if (kept)
        scripted_.push_back({frame, line, runs, input ? input->recorded().size() : 0});
}

bool SessionRecorder::Write(std::string& error) {
    // Script lines and inputs in the order they happened in: each kept script line goes
    // after the inputs that were recorded before it.
    std::vector<Line> lines;
    size_t next = 0;
    auto scriptedUpTo = [&](size_t inputs) {
        while (next < scripted_.size() && scripted_[next].inputsBefore <= inputs)
            lines.push_back(scripted_[next++]);
    };
    if (auto* input = engine_.GetSystem<InputSystem>())
        for (size_t i = 0; i < input->recorded().size(); ++i) {
            scriptedUpTo(i);
            lines.push_back({input->recorded()[i].frame, input->recorded()[i].line});
        }
    scriptedUpTo(SIZE_MAX);
    for (Line& l : lines)
        l.frame = l.frame > startFrame_ ? l.frame - startFrame_ : 0;

    std::ofstream f(path_, std::ios::trunc);
    if (!f) {
        error = "cannot write the recording " + path_;
        return false;
    }
    f << "# Recorded by quillbark " << (midRun_ ? "(F9)" : "--record")
      << ": every input at the frame it arrived in.\n"
         "# Replay: quillbark --headless --scenario "
      << path_ << "\n";
    for (const std::string& h : header_)
        f << h << "\n";
    uint64_t frame = 0;
    for (const Line& l : lines) {
        if (l.frame > frame)
            f << "frames " << (l.frame - frame) << "\n";
        frame = std::max(frame, l.frame) + l.runs;
        f << l.text << "\n";
    }
    const uint64_t now = stopped_ ? endFrame_ : uint64_t(engine_.time().frameCount);
    const uint64_t end = now > startFrame_ ? now - startFrame_ : 0;
    if (end > frame)
        f << "frames " << (end - frame) << "\n";
    f << "# The state the recorded run ended in.\n";
    if (Scene* s = engine_.scenes().activeScene())
        f << "expect scene " << s->name() << "\n";
    f << "expect prefs int GameCoins == " << engine_.settings().GetInt("GameCoins", 0) << "\n";
    f << "expect prefs int PlayerLevel == " << engine_.settings().GetInt("PlayerLevel", 0) << "\n";
    if (Player* dog = Player::Instance.Get(); dog && dog->gameObject().activeInHierarchy()) {
        const Vec3 p = dog->transform().position();
        const char* axes[] = {"x", "y", "z"};
        for (int i = 0; i < 3; ++i) {
            f << "expect pos @Player " << axes[i] << " > " << Fixed(p[i] - 0.05f) << "\n";
            f << "expect pos @Player " << axes[i] << " < " << Fixed(p[i] + 0.05f) << "\n";
        }
        // The exact end, for comparing two replays by eye or by script.
        f << "# dog at " << Exact(p.x) << " " << Exact(p.y) << " " << Exact(p.z) << "\n";
    }
    f.flush();
    if (!f) {
        error = "cannot write the recording " + path_;
        return false;
    }
    return true;
}

// ---- Replaying what a mid-run recording wrote ------------------------------------------

namespace {

// start-over: empties the world as StartInScene does, and a throw-away store with it (a
// replay's `prefs memory`); the stored settings of a file are never emptied.
bool StartOverCommand(ScriptContext& ctx, const ScriptArgs& a) {
    ScriptArgReader r(ctx, a, "start-over");
    if (!r.End())
        return false;
    ctx.engine.StartOver();
    if (ctx.engine.settings().path().empty())
        ctx.engine.settings().DeleteAll();
    return true;
}

// start-over-in SCENE seed=N clock=YYYY-MM-DDTHH:MM:SS [rate= step= scale= maxdt= maxsteps=
// dt= udt= time= unscaled= fixed= remainder=]: the clock as it was, then the scene.
bool StartOverInCommand(ScriptContext& ctx, const ScriptArgs& a) {
    ScriptArgReader r(ctx, a, "start-over-in SCENE seed=N clock=YYYY-MM-DDTHH:MM:SS [NAME=VALUE…]");
    std::string scene;
    if (!r.Text(scene))
        return false;
    Engine::ClockState c = ctx.engine.clockState();
    TimeState& t = c.time;
    uint64_t seed = 0;
    bool haveSeed = false, haveClock = false;
    LocalDateTime local;
    while (r.left() > 0) {
        std::string item;
        r.Text(item);
        const size_t eq = item.find('=');
        if (eq == std::string::npos)
            return r.Bad("expected NAME=VALUE, not '" + item + "'");
        const std::string key = item.substr(0, eq);
        const std::string_view v = std::string_view(item).substr(eq + 1);
        bool ok = true;
        if (key == "seed")
            ok = haveSeed = ParseNumber(v, seed);
        else if (key == "clock")
            ok = haveClock = ParseClock(v, local);
        else if (key == "rate")
            ok = ParseNumber(v, t.targetFrameRate);
        else if (key == "step")
            ok = ParseNumber(v, t.fixedDeltaTime) && t.fixedDeltaTime > 0;
        else if (key == "scale")
            ok = ParseNumber(v, t.timeScale) && t.timeScale >= 0;
        else if (key == "maxdt")
            ok = ParseNumber(v, t.maximumDeltaTime) && t.maximumDeltaTime > 0;
        else if (key == "maxsteps")
            ok = ParseNumber(v, t.maxStepsPerFrame) && t.maxStepsPerFrame > 0;
        else if (key == "dt")
            ok = ParseNumber(v, t.deltaTime);
        else if (key == "udt")
            ok = ParseNumber(v, t.unscaledDeltaTime);
        else if (key == "time")
            ok = ParseNumber(v, t.time);
        else if (key == "unscaled")
            ok = ParseNumber(v, t.unscaledTime);
        else if (key == "fixed")
            ok = ParseNumber(v, t.fixedTime);
        else if (key == "remainder")
            ok = ParseNumber(v, c.fixedRemainder);
        else
            return r.Bad("no setting '" + key + "'");
        if (!ok)
            return r.Bad("'" + item + "' does not hold a valid value");
    }
    if (!haveSeed || !haveClock)
        return r.Usage();
    if (!StartRunIn(ctx.engine, scene, seed, c, local))
        return ctx.Fail("scene '" + scene + "' could not be loaded");
    return true;
}

// screen-size W H [DPI]: the screen the recorded run had (layout and pointer positions).
bool ScreenSizeCommand(ScriptContext& ctx, const ScriptArgs& a) {
    ScriptArgReader r(ctx, a, "screen-size WIDTH HEIGHT [DPI]");
    int w = 0, h = 0;
    float dpi = ctx.engine.screen().dpi;
    if (!r.Int(w) || !r.Int(h) || (r.left() > 0 && !r.Float(dpi)) || !r.End())
        return false;
    if (w < 64 || h < 64 || w > 16384 || h > 16384 || dpi <= 0)
        return r.Bad("a screen is 64 to 16384 pixels a side with a positive dpi");
    ScreenState& s = ctx.engine.screen();
    s.width = w;
    s.height = h;
    s.safeArea = {0, 0, float(w), float(h)};
    s.dpi = dpi;
    return true;
}

// tick SECONDS [N]: N frames (1 by default) that each lasted SECONDS, as an uneven desktop
// frame does.
bool TickCommand(ScriptContext& ctx, const ScriptArgs& a) {
    ScriptArgReader r(ctx, a, "tick SECONDS [N]");
    float seconds = 0;
    int count = 1;
    if (!r.Float(seconds) || (r.left() > 0 && !r.Int(count)) || !r.End())
        return false;
    if (seconds < 0 || seconds > 10 || count < 0 || count > 100000)
        return r.Bad("a frame lasts 0 to 10 seconds, at most 100000 of them");
    // The driver runs them (and counts them, as it counts `frames`).
    ctx.engine.StepNextFramesBy(seconds, count);
    ctx.framesToRun = count;
    return true;
}

// record-key: what F9 does on the desktop (starts a recording, or stops and saves it).
bool RecordKeyCommand(ScriptContext& ctx, const ScriptArgs& a) {
    ScriptArgReader r(ctx, a, "record-key");
    if (!r.End())
        return false;
    auto& toggle = ctx.engine.application().toggleRecording;
    if (!toggle)
        return ctx.Fail("the record key does nothing in this run (--record records all of it)");
    toggle();
    return true;
}

const bool kRecordingCommands = [] {
    ScriptCommands::Register("start-over", StartOverCommand);
    ScriptCommands::Register("start-over-in", StartOverInCommand);
    ScriptCommands::Register("screen-size", ScreenSizeCommand);
    ScriptCommands::Register("tick", TickCommand);
    ScriptCommands::Register("record-key", RecordKeyCommand);
    return true;
}();

} // namespace

} // namespace qb

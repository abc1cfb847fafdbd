#include "app/Recording.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Script.h"
#include "engine/core/Settings.h"
#include "engine/input/InputSystem.h"
#include "player/Player.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

namespace qb {

namespace {

std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s)
        if (c != '"' && c != '\n' && c != '\r')
            out += c;
    return out + "\"";
}

std::string Fixed(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", double(v));
    return buf;
}

} // namespace

SessionRecorder::SessionRecorder(Engine& engine, std::string path, uint64_t seed)
    : engine_(engine), path_(std::move(path)), seed_(seed) {}

void SessionRecorder::OnGameStart(const std::string& scene) {
    if (started_)
        return;
    started_ = true;
    header_.push_back("seed " + std::to_string(seed_));
    header_.push_back("prefs memory");
    const LocalDateTime t = Application::LocalNow();
    char clock[64];
    std::snprintf(clock, sizeof clock, "clock %04d-%02d-%02d %02d:%02d:%02d", t.year, t.month,
                  t.day, t.hour, t.minute, t.second);
    header_.push_back(clock);
    for (const SettingsStore::Entry& e : engine_.settings().Entries())
        header_.push_back("set prefs " + e.kind + " " + Quoted(e.key) + " " +
                          (e.kind == "string" ? Quoted(e.value) : e.value));
    if (!scene.empty())
        header_.push_back("scene " + scene);
    startFrame_ = uint64_t(engine_.time().frameCount);
    if (auto* input = engine_.GetSystem<InputSystem>())
        input->StartRecording();
}

void SessionRecorder::StartInScene() {
    Scene* scene = engine_.scenes().activeScene();
    const std::string name = scene ? scene->name() : "";
    seed_ = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) % 1000000007ull;
    engine_.random().Seed(seed_);
    midRun_ = true;
    OnGameStart(name);
    if (!name.empty())
        engine_.scenes().LoadSceneNow(name);
}

void SessionRecorder::Stop() {
    if (auto* input = engine_.GetSystem<InputSystem>())
        input->StopRecording();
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
    const bool kept =
        a[0] == "scene" || a[0] == "clock" || (a[0] == "set" && a.size() > 1 && a[1] == "prefs");
    if (kept)
        scripted_.push_back({uint64_t(engine_.time().frameCount), line});
}

bool SessionRecorder::Write(std::string& error) {
    std::vector<Line> lines = scripted_;
    if (auto* input = engine_.GetSystem<InputSystem>())
        for (const auto& r : input->recorded())
            lines.push_back({r.frame, r.line});
    for (Line& l : lines)
        l.frame = l.frame > startFrame_ ? l.frame - startFrame_ : 0;
    // Script lines and inputs of one frame keep the order they happened in: a script's
    // lines come first (the recorded inputs of a script were fed by the lines after them).
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line& x, const Line& y) { return x.frame < y.frame; });

    std::ofstream f(path_, std::ios::trunc);
    if (!f) {
        error = "cannot write the recording " + path_;
        return false;
    }
    f << "# Recorded by quillbark --record: every input at the frame it arrived in.\n"
         "# Replay: quillbark --headless --scenario "
      << path_ << "\n";
    for (const std::string& h : header_)
        f << h << "\n";
    uint64_t frame = 0;
    for (const Line& l : lines) {
        if (l.frame > frame)
            f << "frames " << (l.frame - frame) << "\n";
        frame = std::max(frame, l.frame);
        f << l.text << "\n";
    }
    const uint64_t now = uint64_t(engine_.time().frameCount);
    const uint64_t end = now > startFrame_ ? now - startFrame_ : 0;
    if (end > frame)
        f << "frames " << (end - frame) << "\n";
    // A recording begun mid-run (F9) starts the scene over, but not what outlives a scene
    // (the time since the game started, persistent objects), so its replay can drift a
    // little: its end state is written for comparison, not as expectations.
    const char* lead = midRun_ ? "# " : "";
    f << (midRun_ ? "# The state the recorded run ended in (begun mid-run: compare by eye).\n"
                  : "# The state the recorded run ended in.\n");
    if (Scene* s = engine_.scenes().activeScene())
        f << lead << "expect scene " << s->name() << "\n";
    f << lead << "expect prefs int GameCoins == " << engine_.settings().GetInt("GameCoins", 0)
      << "\n";
    f << lead << "expect prefs int PlayerLevel == " << engine_.settings().GetInt("PlayerLevel", 0)
      << "\n";
    if (Player* dog = Player::Instance.Get(); dog && dog->gameObject().activeInHierarchy()) {
        const Vec3 p = dog->transform().position();
        const char* axes[] = {"x", "y", "z"};
        for (int i = 0; i < 3; ++i) {
            f << lead << "expect pos @Player " << axes[i] << " > " << Fixed(p[i] - 0.05f) << "\n";
            f << lead << "expect pos @Player " << axes[i] << " < " << Fixed(p[i] + 0.05f) << "\n";
        }
    }
    f.flush();
    if (!f) {
        error = "cannot write the recording " + path_;
        return false;
    }
    return true;
}

} // namespace qb

#pragma once
// ScenarioRunner: runs a scenario script against a live Engine, one command at a time, so
// the same script can drive a headless run or the desktop front end frame by frame.
#include "engine/core/Log.h"
#include "engine/core/Script.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qb {

class Engine;

class ScenarioRunner {
public:
    /// `startGame` loads the first scene of the build; it runs before the first command
    /// that needs the game (anything but seed / prefs-file / prefs).
    ScenarioRunner(Engine& engine, std::function<void()> startGame);
    ~ScenarioRunner();

    /// Reads a script file; false (and `error()`) if it cannot be read.
    bool Load(const std::string& file);
    void LoadText(const std::string& name, const std::string& text);

    /// Runs commands until the script wants frames; true if a frame is to be run now,
    /// false when the script is finished or has failed.
    bool Pump();
    /// Runs the whole script headless at the game's frame rate. Returns true on success.
    bool RunToEnd();

    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    const std::vector<std::string>& output() const { return ctx_.output; }
    /// Called with each command line that ran without error, as written (a recording
    /// keeps the scene loads and stored-settings changes a script makes).
    std::function<void(const std::string& line)> onCommand;

private:
    bool Execute(const std::vector<std::string>& args);
    void Fail(const std::string& message);
    void EnsureStarted();

    Engine& engine_;
    std::function<void()> startGame_;
    bool started_ = false;
    std::string file_;
    std::vector<std::string> lines_;
    size_t next_ = 0;
    ScriptContext ctx_;
    std::unique_ptr<LogCapture> capture_;
    bool failed_ = false;
    bool finished_ = false;
    std::string error_;
};

} // namespace qb

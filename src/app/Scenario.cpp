/*
 * Runs a scenario script line by line, interleaved with engine frames that the caller steps. Load
 * or LoadText splits the text into lines; Pump then executes them until a command asks for frames,
 * and returns true once for each frame to run. Commands and runner talk through the shared ctx_:
 * frames wanted, steps to run after them, and the error text. The first failure is final, as Pump
 * does nothing more once failed_ is set.
 */
#include "app/Scenario.h"

#include "engine/core/Engine.h"
#include <fstream>
#include <sstream>

namespace qb {

ScenarioRunner::ScenarioRunner(Engine& engine, std::function<void()> startGame)
    : engine_(engine), startGame_(std::move(startGame)), ctx_{engine} {
    capture_ = std::make_unique<LogCapture>(engine.log(), false);
    // ctx_ only borrows the capture; capture_ owns it.
    ctx_.log = capture_.get();
}

ScenarioRunner::~ScenarioRunner() = default;

bool ScenarioRunner::Load(const std::string& file) {
    std::ifstream in(file);
    if (!in) {
        Fail(file + ": cannot be read");
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    LoadText(file, ss.str());
    return true;
}

void ScenarioRunner::LoadText(const std::string& name, const std::string& text) {
    file_ = name;
    ctx_.file = name;
    lines_.clear();
    std::stringstream ss(text);
    std::string line;
    while (std::getline(ss, line))
        lines_.push_back(line);
    next_ = 0;
}

void ScenarioRunner::Fail(const std::string& message) {
    failed_ = true;
    error_ = message;
}

void ScenarioRunner::EnsureStarted() {
    if (started_)
        return;
    // Set before the callback, so a nested call cannot start the game twice.
    started_ = true;
    if (startGame_)
        startGame_();
}

// True means "step one frame, then call again"; false means the script ended (finished_) or failed
// (failed_). After `tick 0.02 3` three calls return true, and the fourth goes on to the next line.
bool ScenarioRunner::Pump() {
    while (!failed_) {
        if (ctx_.framesToRun > 0) {
            --ctx_.framesToRun;
            return true;
        }
        if (!ctx_.afterFrames.empty()) {
            // Taken out of the context first, so a step can queue further steps or frames;
            // `continue` then serves those before the next line is read.
            auto steps = std::move(ctx_.afterFrames);
            ctx_.afterFrames.clear();
            for (auto& step : steps)
                if (!step(ctx_)) {
                    // ctx_.line still names the command that queued the step, because no later
                    // line runs until the steps are done.
                    Fail(file_ + ":" + std::to_string(ctx_.line) + ": " + ctx_.error);
                    return false;
                }
            continue;
        }
        if (next_ >= lines_.size()) {
            finished_ = true;
            return false;
        }
        const size_t index = next_++;
        ScriptArgs args;
        if (!ScriptCommands::Tokenize(lines_[index], args)) {
            Fail(file_ + ":" + std::to_string(index + 1) + ": unclosed quote or bracket");
            return false;
        }
        if (args.empty())
            continue;
        ctx_.line = int(index + 1);
        ctx_.error.clear();
        if (!Execute(args)) {
            Fail(file_ + ":" + std::to_string(index + 1) + ": " + lines_[index] + "\n  " +
                 ctx_.error);
            return false;
        }
        // Told only of lines that succeeded, and before the frames they asked for have run.
        if (onCommand)
            onCommand(lines_[index]);
    }
    return false;
}

bool ScenarioRunner::RunToEnd() {
    while (Pump())
        engine_.StepFrame();
    return !failed_;
}

bool ScenarioRunner::Execute(const ScriptArgs& a) {
    // One table for every command: the core ones (engine/core/ScriptCore.cpp) and each
    // module's, all registered with QB_SCRIPT_COMMAND. Set-up commands run before the game
    // starts; any other starts it first.
    const ScriptCommand* handler = ScriptCommands::Find(a[0]);
    if (!ScriptCommands::IsSetup(a[0]))
        EnsureStarted();
    ctx_.gameStarted = started_;
    if (!handler)
        return ctx_.Fail("unknown command '" + a[0] + "'");
    // The handler gets the arguments without the command's name: `tick 0.02 3` passes `0.02` and
    // `3`.
    return (*handler)(ctx_, ScriptArgs(a.begin() + 1, a.end()));
}

} // namespace qb

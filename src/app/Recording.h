#pragma once
// SessionRecorder: `quillbark --record FILE`. From the moment the game starts it keeps every
// input (keys, mouse, touches, gamepad, the on-screen controls, a script's stick and
// buttons) with the frame it arrived in, and at exit writes a scenario that replays the run
// exactly: the seed, the local clock, the stored settings the run started from and the
// scene, then each input at its frame, then the end state as expectations (the dog's
// position within 5 cm, coins, level, scene). A script driving the recorded run adds its
// scene loads and stored-settings changes; its other commands (placing objects, calling
// operations) are not inputs and are not kept.
#include <cstdint>
#include <string>
#include <vector>

namespace qb {

class Engine;

class SessionRecorder {
public:
    SessionRecorder(Engine& engine, std::string path, uint64_t seed);

    /// The game is about to start (before its first scene loads): takes the starting state
    /// and starts recording inputs. `scene` is the scene chosen on the command line, if any.
    void OnGameStart(const std::string& scene);
    /// Starts a recording in the middle of a run (F9): the random generator gets a fresh
    /// seed and the current scene starts over, so that the recording begins from a state
    /// a replay can make again. Call between frames.
    void StartInScene();
    /// Stops keeping inputs (the recording can then be written).
    void Stop();
    /// A script line that ran: `seed` before the start replaces the seed; `scene`, `set
    /// prefs` and `clock` after it are kept at their frame.
    void OnScriptLine(const std::string& line);
    /// Writes the scenario. False with `error` when the file cannot be written.
    bool Write(std::string& error);
    const std::string& path() const { return path_; }

private:
    struct Line {
        uint64_t frame;
        std::string text;
    };
    Engine& engine_;
    std::string path_;
    uint64_t seed_;
    bool started_ = false;
    uint64_t startFrame_ = 0; ///< the engine's frame count when the recording began
    bool midRun_ = false;     ///< begun with F9 rather than with the game
    std::vector<std::string> header_;
    std::vector<Line> scripted_;
};

} // namespace qb

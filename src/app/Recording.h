#pragma once
// SessionRecorder: `quillbark --record FILE`, and F9 on the desktop. It keeps every input
// (keys, mouse, touches, gamepad, the on-screen controls, a script's stick and buttons) with
// the frame it arrived in, and writes a scenario that replays the run exactly: the seed, the
// local clock, the stored settings the run started from and the scene, then each input at
// its frame, then the end state as expectations (the dog's position within 5 cm, coins,
// level, scene). A script driving the recorded run adds its scene loads, clock, frame
// lengths (`tick`) and stored-settings changes; its other commands (placing objects, calling
// operations) are not inputs and are not kept.
//
// A recording begun mid-run (F9) starts the run over first (StartOver below): every object,
// the persistent ones too, is destroyed, held input and quests' run-time state are let go,
// and the scene is loaded again with a fresh seed. What cannot be started over — the game's
// clock, the stored settings, the class-level members — is written into the recording and
// put back by its replay, so the replay starts from the same state (scenario commands
// `start-over` and `start-over-in`, see docs/scenarios.md).
#include "engine/core/Engine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qb {

struct LocalDateTime;

/// The second half of starting a run over, shared by F9 and the replay of its recording:
/// puts back the game's clock, pins the local clock, seeds the random generator and loads
/// `scene` now. False (and logged) when the scene cannot be loaded.
bool StartRunIn(Engine& engine, const std::string& scene, uint64_t seed,
                const Engine::ClockState& clock, const LocalDateTime& localClock);

class SessionRecorder {
public:
    SessionRecorder(Engine& engine, std::string path, uint64_t seed);

    /// The game is about to start (before its first scene loads): takes the starting state
    /// and starts recording inputs. `scene` is the scene chosen on the command line, if any.
    void OnGameStart(const std::string& scene);
    /// Starts a recording in the middle of a run (F9): what saves on pause is saved, the run
    /// starts over in the current scene with a fresh seed, and what a replay must put back is
    /// written down. Call between frames.
    void StartInScene();
    /// Stops keeping inputs (the recording can then be written).
    void Stop();
    /// A script line that ran: `seed` before the start replaces the seed; `scene`, `set
    /// prefs`, `clock` and `tick` after it are kept at their frame.
    void OnScriptLine(const std::string& line);
    /// Writes the scenario. False with `error` when the file cannot be written.
    bool Write(std::string& error);
    const std::string& path() const { return path_; }

private:
    struct Line {
        uint64_t frame;
        std::string text;
        uint64_t runs = 0;       ///< frames the line runs by itself (a script's `scene`, `tick`)
        size_t inputsBefore = 0; ///< a script line: the inputs recorded before it
    };
    Engine& engine_;
    std::string path_;
    uint64_t seed_;
    bool started_ = false;
    bool stopped_ = false;
    uint64_t startFrame_ = 0; ///< the engine's frame count when the recording began
    uint64_t endFrame_ = 0;   ///< and when it stopped
    bool midRun_ = false;     ///< begun with F9 rather than with the game
    bool wasFrameExact_ = false;
    std::vector<std::string> header_;
    std::vector<Line> scripted_;
};

} // namespace qb

#pragma once
// The desktop front end: a window, the renderer, sound and controls around a running Engine.
#include <functional>
#include <string>

namespace qb {
class Engine;
}

namespace qb::desktop {

struct DesktopOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string screenshotPath; ///< write a PNG after the run ("" = none)
    int frames = -1;            ///< stop after this many frames (-1 = until closed)
    /// Called once per frame before the engine's tick; returns false to stop (scenario end).
    std::function<bool()> beforeFrame;
    /// F9: starts or stops a recording of the session (none: F9 does nothing).
    std::function<void()> onRecordKey;
    /// True while every frame must advance the game by exactly one frame interval (a
    /// recording is running, so that a replay repeats it step for step).
    std::function<bool()> fixedStepsNow;
};

/// Opens the window and runs the engine until the window closes, `frames` run out or
/// beforeFrame says stop. Returns the process exit code (0 on success).
int Run(Engine& engine, const DesktopOptions& options);

/// True if a window can be opened here (a display or the offscreen driver).
bool Available();

} // namespace qb::desktop

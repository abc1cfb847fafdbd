#pragma once
// The desktop front end: a window, the renderer, sound and controls around a running Engine.
#include <functional>
#include <memory>
#include <string>

#include "engine/render/SceneRenderer.h"

namespace qb {
class Engine;
struct ScreenState;
} // namespace qb

namespace qb::desktop {

struct DesktopOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string screenshotPath; ///< write a PNG after the run ("" = none)
    int frames = -1;            ///< stop after this many frames (-1 = until closed)
    std::string audioOut;       ///< also write the mixer's output to this WAV file ("" = no)
    /// Called once per frame before the engine's tick; returns false to stop (scenario end).
    std::function<bool()> beforeFrame;
    /// F9: starts or stops a recording of the session (none: F9 does nothing).
    std::function<void()> onRecordKey;
    /// True while every frame must advance the game by exactly one frame interval (a
    /// recording is running, so that a replay repeats it step for step).
    std::function<bool()> fixedStepsNow;
    /// Called once per frame after it is drawn (the browser build syncs stored settings).
    std::function<void()> afterFrame;
    /// How the scene is drawn (render::RenderSettings): the desktop multisamples it 4x;
    /// the browser build trades some smoothness for speed on software-rendered WebGL, and
    /// a player's run shows its first frame before any scene program is built.
    render::RenderSettings render = [] {
        render::RenderSettings s;
        s.samples = 4;
        return s;
    }();
    /// One fixed frame interval per frame, however long the frame took (scenario runs).
    bool fixedSteps = false;
    /// Sleeps out the rest of each frame interval; off where the host paces the frames
    /// (the browser's frame callback).
    bool pace = true;
    /// Adjusts the screen facts whenever the window's size is taken (the browser's safe area).
    std::function<void(ScreenState&)> adjustScreen;
};

/// Opens the window and runs the engine until the window closes, `frames` run out or
/// beforeFrame says stop. Returns the process exit code (0 on success).
int Run(Engine& engine, const DesktopOptions& options);

/// The same front end for a host that owns the loop and calls it once per frame.
class FrameDriver {
public:
    FrameDriver(Engine& engine, const DesktopOptions& options);
    ~FrameDriver();
    /// Opens the window; false (logged) if it cannot.
    bool Start();
    /// One frame; false when the run is over (window closed, frames out, scenario done).
    bool Frame();
    /// After the last frame: the pending screenshot and the quit message.
    void Finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Loads the GL driver's libraries on a thread while the caller starts the game, so that
/// opening the window finds them loaded (they stay loaded). Waits for the thread when
/// destroyed. A build without the desktop front end loads nothing.
class DriverPreload {
public:
    DriverPreload();
    ~DriverPreload();
    DriverPreload(const DriverPreload&) = delete;
    DriverPreload& operator=(const DriverPreload&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// True if a window can be opened here (a display or the offscreen driver); SDL's video
/// then stays started for the window.
bool Available();

} // namespace qb::desktop

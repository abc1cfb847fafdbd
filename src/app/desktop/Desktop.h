#pragma once
// The desktop front end: a window, the renderer, sound and controls around a running Engine.
#include <functional>
#include <memory>
#include <string>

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
    /// Multisampling of the scene (0 = none; the renderer's own framebuffer, the window has
    /// none) and texels a side of the sun's shadow map: the browser build trades some
    /// smoothness for speed on software-rendered WebGL.
    int multisamples = 4;
    int shadowMapSize = 2048;
    /// Cheaper drawing for slow or software GL (the browser's low quality tier; see
    /// render::RenderSettings): shadow taps per pixel, the scene's drawing scale, per-vertex
    /// fog and a plain sky.
    int shadowTaps = 16;
    float renderScale = 1.0f;
    bool cheapFragments = false;
    /// Frames the shadow map may be kept while its casters move (render::RenderSettings).
    int shadowRefresh = 1;
    /// Times each drawing pass (waiting for the GPU after each) and logs the means every
    /// 120 frames: for profiling, it slows the frame.
    bool timePasses = false;
    /// One fixed frame interval per frame, however long the frame took (scenario runs).
    bool fixedSteps = false;
    /// Sleeps out the rest of each frame interval; off where the host paces the frames
    /// (the browser's frame callback).
    bool pace = true;
    /// Adjusts the screen facts whenever the window's size is taken (the browser's safe area).
    std::function<void(ScreenState&)> adjustScreen;
    /// The first frame goes on screen before any scene program is built; they are built in
    /// the next frames, under the scene's sky colour (render::RenderSettings::gradualStart).
    bool gradualStart = false;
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

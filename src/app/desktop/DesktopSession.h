#pragma once
// The desktop session's private parts, shared by its files: Desktop.cpp (frame loop and
// drawing), DesktopWindow.cpp (window, GL, fonts, sound device, screenshots),
// DesktopEvents.cpp (SDL events to the engine's input) and DesktopKeys.cpp (key and
// gamepad tables).
#include "app/desktop/Desktop.h"
#include "app/desktop/DevOverlay.h"
#include "app/desktop/OnScreenControls.h"
#include "app/desktop/UiPainter.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/render/FramePacer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/UiSystem.h"

#include <SDL.h>
#include <chrono>
#include <imgui.h>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace qb::desktop {

/// SDL's key and controller button codes to the engine's (false: not one the game uses).
bool MapKey(SDL_Scancode sc, Key& out);
bool MapPadButton(Uint8 b, GamepadButton& out);

/// Starts SDL's video (if not yet started) with X11 windows on EGL, or restarts it on GLX
/// (egl false). False if it cannot start.
bool StartVideo(bool egl);
/// True if SDL's video runs on X11 with EGL (the GLX fallback may then be tried).
bool StartedOnEgl();

/// Everything one desktop session owns, torn down in reverse order.
class Session {
public:
    Session(Engine& engine, const DesktopOptions& o) : engine_(engine), options_(o) {}
    ~Session();
    int Run();
    // The same run one frame at a time, for a host that owns the loop (the browser).
    bool Start();
    bool Frame();
    void Finish();

private:
    using Clock = std::chrono::steady_clock;
    bool Open();
    void PumpEvents();
    void HandlePointer(int finger, int phase, Vec2 p); // phase 0 down, 1 move, 2 up
    void UpdateScreenSize();
    void RenderFrame(float frameMs);
    Vec2 ToPixels(float x, float y) const; // window points (top-left) → pixels (bottom-left)
    bool TakeScreenshot(const std::string& path); ///< false (and an error logged) on failure
    /// The stick and buttons show only where there is a dog to steer (checked once per scene).
    bool SceneHasPlayer();
    /// Why progress cannot be saved, on screen while it is so.
    void DrawSettingsProblem();
    /// Gamepads: their subsystem starts after the first frame is on screen (it scans devices).
    void OpenGamepads();
    /// Start-up marks for `--stats`: the first frame, each scene's first frame and the frame
    /// its scene is first drawn in full.
    void MarkShown();

    Engine& engine_;
    DesktopOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    ImGuiContext* imgui_ = nullptr;
    bool imguiSdl_ = false;
    ImFont* uiFont_ = nullptr;
    std::unique_ptr<render::SceneRenderer> scene_;
    std::unique_ptr<render::UiRenderer> ui_;
    std::unique_ptr<render::FramePacer> pacer_;
    OnScreenControls controls_;
    DevOverlay overlay_;
    std::vector<UiDrawCmd> uiCmds_;
    std::unordered_map<SDL_FingerID, int> fingers_;
    std::unordered_map<int, bool> pointerToControls_;
    std::unordered_map<SDL_JoystickID, SDL_GameController*> pads_;
    int nextFinger_ = 1;
    int fbW_ = 0, fbH_ = 0, winW_ = 0, winH_ = 0;
    bool quit_ = false;
    bool fullscreen_ = false;
    int screenshotCount_ = 0;
    OverlayStats stats_;
    const Scene* checkedScene_ = nullptr;
    int64_t checkedFrame_ = -1;
    bool hasPlayer_ = false;
    bool fixedSteps_ = false;
    Clock::time_point last_;
    float frameMs_ = 0;
    int frame_ = 0;
    bool shotTaken_ = false;
    bool shotWritten_ = false;
    bool padsOpen_ = false;
    std::string shownScene_, drawnScene_; // by name: a new scene may reuse an old address
    int scenesMarked_ = 0;
    // Pass timing (DesktopOptions::timePasses): sums since the last log line.
    void LogPassTimes(Clock::time_point uiStart);
    float passSums_[6] = {};
    int passFrames_ = 0;
};
} // namespace qb::desktop

// The desktop front end: SDL2 window with a GL ES 3 context, the engine's frame loop at
// the game's frame rate, input, sound, the scene and UI renderers, the developer overlay
// and screenshots.
//
// Files: Desktop.cpp (this: frame loop, drawing, entry points), DesktopWindow.cpp (window,
// GL, fonts, sound device, screenshots), DesktopEvents.cpp (SDL events), DesktopKeys.cpp
// (key tables); DesktopSession.h holds the session class they share.
#include "app/desktop/Desktop.h"

#include "app/desktop/DesktopSession.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Settings.h"
#include "engine/ui/UiSystem.h"
#include "engine/view/VisibilitySystem.h"
#include "platform/url/UrlOpener.h"

#include <backends/imgui_impl_sdl.h>
#include <chrono>
#include <cmath>
#include <iterator>

namespace qb::desktop {

bool Session::SceneHasPlayer() {
    const Scene* s = engine_.scenes().activeScene();
    // Re-checked every second too: the dog is created by the scene's loader after it starts.
    if (s != checkedScene_ || engine_.time().frameCount - checkedFrame_ > 30) {
        checkedScene_ = s;
        checkedFrame_ = engine_.time().frameCount;
        hasPlayer_ = false;
        engine_.ForEachObject([&](GameObject& go) {
            if (!hasPlayer_ && go.activeInHierarchy() &&
                go.GetComponentByName("PlayerMoveController"))
                hasPlayer_ = true;
        });
    }
    return hasPlayer_;
}

// The stored settings' trouble, if any, stays on screen until progress is saved again: a
// player must not believe that progress the game cannot keep is kept.
void Session::DrawSettingsProblem() {
    const std::string& problem = engine_.settings().problem();
    if (problem.empty() || !uiFont_)
        return;
    ImDrawList& dl = *ImGui::GetForegroundDrawList();
    const float size = std::max(16.0f, float(fbH_) / 36.0f);
    const ImVec2 text = uiFont_->CalcTextSizeA(size, float(fbW_) * 0.9f, 0, problem.c_str());
    const ImVec2 at((float(fbW_) - text.x) * 0.5f, size * 0.6f);
    dl.AddRectFilled(ImVec2(at.x - size * 0.6f, at.y - size * 0.3f),
                     ImVec2(at.x + text.x + size * 0.6f, at.y + text.y + size * 0.3f),
                     IM_COL32(120, 24, 16, 220), size * 0.4f);
    dl.AddText(uiFont_, size, at, IM_COL32(255, 244, 230, 255), problem.c_str(), nullptr,
               float(fbW_) * 0.9f);
}

void Session::RenderFrame(float frameMs) {
    const auto t0 = std::chrono::steady_clock::now();
    scene_->Render(engine_, fbW_, fbH_);

    ImGuiIO& io = ImGui::GetIO();
    if (imguiSdl_)
        ImGui_ImplSDL2_NewFrame();
    // The whole 2D layer works in framebuffer pixels, like the engine's screen.
    io.DisplaySize = ImVec2(float(fbW_), float(fbH_));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    if (winW_ > 0) {
        const float s = float(fbW_) / float(winW_);
        io.MousePos = ImVec2(io.MousePos.x * s, io.MousePos.y * s);
    }
    ImGui::NewFrame();
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    if (auto* uiSys = engine_.GetSystem<UiSystem>()) {
        uiCmds_.clear();
        uiSys->CollectDrawCommands(uiCmds_);
        PaintUi(dl, uiFont_, uiCmds_, float(fbH_), [this](const std::string& sprite) {
            UiTexture t;
            if (auto file = engine_.resources().FilePath(sprite, ".png"))
                t.id = ui_->LoadTexture(*file, &t.width, &t.height);
            return t;
        });
    }
    if (auto* in = engine_.GetSystem<InputSystem>();
        in && in->controlsEnabled() && SceneHasPlayer())
        controls_.Draw(*ImGui::GetForegroundDrawList(), uiFont_, float(fbH_), in);
    DrawSettingsProblem();

    const render::FrameStats& fs = scene_->stats();
    stats_.frameMs = frameMs;
    stats_.drawCalls = fs.drawCalls;
    stats_.batches = fs.batches;
    stats_.instances = fs.instances;
    stats_.triangles = fs.triangles;
    stats_.particles = fs.particles;
    stats_.uiDrawCalls = ui_->drawCalls();
    if (auto* vis = engine_.GetSystem<VisibilitySystem>())
        stats_.visibleRenderers = vis->visibleCount();
    overlay_.Draw(engine_, stats_);
    ImGui::Render();
    const auto uiStart = std::chrono::steady_clock::now();
    ui_->Render(*ImGui::GetDrawData(), fbW_, fbH_);
    if (options_.render.timePasses)
        LogPassTimes(uiStart);
    stats_.renderMs =
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void Session::MarkShown() {
    FrameStats& stats = engine_.stats();
    stats.Add("frame on screen", frameMs_);
    const Scene* s = engine_.scenes().activeScene();
    if (!s || scenesMarked_ > 3) // the start-up: the splash and what follows it
        return;
    if (s->name() != shownScene_) {
        if (!scenesMarked_)
            stats.Mark("first frame shown");
        shownScene_ = s->name();
        ++scenesMarked_;
        stats.Mark(s->name() + " first shown");
    }
    if (s->name() != drawnScene_ && scene_->ready()) {
        drawnScene_ = s->name();
        stats.Mark(s->name() + " drawn");
    }
}

void Session::LogPassTimes(Clock::time_point uiStart) {
    render::FinishGpuWork();
    const render::FrameStats& fs = scene_->stats();
    const float ui = std::chrono::duration<float, std::milli>(Clock::now() - uiStart).count();
    const float parts[] = {fs.shadowMs, fs.opaqueMs, fs.skyMs, fs.transparentMs, fs.upscaleMs, ui};
    for (size_t i = 0; i < std::size(parts); ++i)
        passSums_[i] += parts[i];
    if (++passFrames_ < 30)
        return;
    const char* names[] = {"shadow", "opaque", "sky", "particles+transparent", "upscale", "2D"};
    std::string line = "Render passes (mean ms of " + std::to_string(passFrames_) + " frames):";
    for (size_t i = 0; i < std::size(parts); ++i) {
        const long tenths = std::lround(passSums_[i] / float(passFrames_) * 10);
        line += " " + std::string(names[i]) + " " + std::to_string(tenths / 10) + "." +
                std::to_string(tenths % 10);
        passSums_[i] = 0;
    }
    line += "; " + std::to_string(fs.drawCalls) + " draw calls, " + std::to_string(fs.triangles) +
            " triangles, " + std::to_string(fs.shadowTriangles) + " in the shadow map, " +
            std::to_string(ui_->drawCalls()) + " 2D draw calls";
    Log::Info(line);
    passFrames_ = 0;
}

bool Session::Start() {
    if (!Open())
        return false;
    // The settings screen's full-screen switch (F11 does the same by hand).
    engine_.application().setFullScreen = [this](bool on) {
        if (!window_)
            return false;
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            Log::Warning(std::string("Desktop: cannot switch full screen: ") + SDL_GetError());
            return false;
        }
        fullscreen_ = on;
        engine_.application().fullScreen = on;
        UpdateScreenSize();
        return true;
    };
    engine_.application().fullScreen = fullscreen_;
    // Screenshot and counted runs step exactly one frame interval per frame, so a run is
    // the same however fast this machine draws; interactive play follows the real clock.
    fixedSteps_ = options_.fixedSteps || options_.frames >= 0 || !options_.screenshotPath.empty();
    last_ = Clock::now();
    return true;
}

bool Session::Frame() {
    PumpEvents();
    if (quit_)
        return false;
    if (options_.beforeFrame && !options_.beforeFrame())
        return false;
    const auto now = Clock::now();
    const float real = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    frameMs_ = real * 1000.0f;
    if (fixedSteps_ || (options_.fixedStepsNow && options_.fixedStepsNow()))
        engine_.StepFrame();
    else
        engine_.Tick(real);
    RenderFrame(frameMs_);
    ++frame_;
    const bool lastFrame = options_.frames >= 0 && frame_ >= options_.frames;
    if (lastFrame && !options_.screenshotPath.empty()) {
        shotWritten_ = TakeScreenshot(options_.screenshotPath);
        shotTaken_ = true;
    }
    SDL_GL_SwapWindow(window_);
    MarkShown();
    if (!padsOpen_)
        OpenGamepads();
    pacer_->EndFrame();
    if (options_.afterFrame)
        options_.afterFrame();
    if (lastFrame)
        return false;
    if (!fixedSteps_ && options_.pace) {
        // Pace to the game's frame rate; vsync alone would run at the display's.
        const float interval = engine_.FrameInterval();
        const float spent = std::chrono::duration<float>(Clock::now() - now).count();
        if (spent < interval)
            SDL_Delay(Uint32((interval - spent) * 1000.0f));
    }
    return true;
}

void Session::Finish() {
    // A scenario that ended before the frame count still leaves its picture.
    if (!shotTaken_ && !options_.screenshotPath.empty()) {
        RenderFrame(frameMs_);
        shotWritten_ = TakeScreenshot(options_.screenshotPath);
    }
    // Leaving goes through the background first, as a phone app is paused before it is
    // stopped: whatever saves on pause (the quest states) saves when the window closes.
    engine_.SendApplicationPause(true);
    engine_.SendApplicationQuit();
}

int Session::Run() {
    if (!Start())
        return 1;
    while (Frame()) {
    }
    Finish();
    // A screenshot that was asked for and not written is a failed run.
    return options_.screenshotPath.empty() || shotWritten_ ? 0 : 1;
}

int Run(Engine& engine, const DesktopOptions& options) {
    // Store links go to the desktop's opener (argument vector, no shell).
    if (!engine.application().openUrl)
        engine.application().openUrl = UrlOpener::SystemOpener();
    // The share dialog copies its text here (SDL's clipboard: text only, nothing is run).
    if (!engine.application().setClipboard)
        engine.application().setClipboard = [](const std::string& text) {
            return SDL_SetClipboardText(text.c_str()) == 0;
        };
    Session session(engine, options);
    return session.Run();
}

struct FrameDriver::Impl {
    Impl(Engine& engine, const DesktopOptions& options) : session(engine, options) {}
    Session session;
};

FrameDriver::FrameDriver(Engine& engine, const DesktopOptions& options) {
    if (!engine.application().openUrl)
        engine.application().openUrl = UrlOpener::SystemOpener();
    impl_ = std::make_unique<Impl>(engine, options);
}

FrameDriver::~FrameDriver() = default;

bool FrameDriver::Start() {
    return impl_->session.Start();
}

bool FrameDriver::Frame() {
    return impl_->session.Frame();
}

void FrameDriver::Finish() {
    impl_->session.Finish();
}

bool StartVideo(bool egl) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (egl)
            return true; // as it was started, EGL first unless the environment said no
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // X11 windows take their GL through EGL: SDL's GLX start makes and drops a whole extra
    // context to list the extensions, about a hundred milliseconds of the start-up on a
    // software GL. SDL reads this when its video starts; the environment's setting wins.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, egl ? "1" : "0");
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

bool StartedOnEgl() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::string(driver) == "x11" &&
           SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE);
}

bool Available() {
    if (!StartVideo(true))
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool ok = driver && std::string(driver) != "dummy";
    // A usable display stays open for the window: starting SDL's video again costs as much
    // as the first time (tens of milliseconds of the start-up).
    if (!ok)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

} // namespace qb::desktop

// The desktop front end: SDL2 window with a GL ES 3 context, the engine's frame loop at
// the game's frame rate, input, sound, the scene and UI renderers, the developer overlay
// and screenshots.
#include "app/desktop/Desktop.h"

#include "app/desktop/DevOverlay.h"
#include "app/desktop/OnScreenControls.h"
#include "app/desktop/SdlAudio.h"
#include "app/desktop/UiPainter.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/input/InputSystem.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/UiSystem.h"
#include "engine/view/VisibilitySystem.h"
#include "platform/url/UrlOpener.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <chrono>
#include <filesystem>
#include <imgui.h>
#include <unordered_map>

namespace qb::desktop {

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

bool MapKey(SDL_Scancode sc, Key& out) {
    switch (sc) {
    case SDL_SCANCODE_W:
        out = Key::W;
        return true;
    case SDL_SCANCODE_A:
        out = Key::A;
        return true;
    case SDL_SCANCODE_S:
        out = Key::S;
        return true;
    case SDL_SCANCODE_D:
        out = Key::D;
        return true;
    case SDL_SCANCODE_UP:
        out = Key::Up;
        return true;
    case SDL_SCANCODE_DOWN:
        out = Key::Down;
        return true;
    case SDL_SCANCODE_LEFT:
        out = Key::Left;
        return true;
    case SDL_SCANCODE_RIGHT:
        out = Key::Right;
        return true;
    case SDL_SCANCODE_SPACE:
        out = Key::Space;
        return true;
    case SDL_SCANCODE_J:
        out = Key::J;
        return true;
    case SDL_SCANCODE_K:
        out = Key::K;
        return true;
    case SDL_SCANCODE_L:
        out = Key::L;
        return true;
    case SDL_SCANCODE_ESCAPE:
        out = Key::Escape;
        return true;
    case SDL_SCANCODE_RETURN:
        out = Key::Enter;
        return true;
    case SDL_SCANCODE_TAB:
        out = Key::Tab;
        return true;
    case SDL_SCANCODE_BACKSPACE:
        out = Key::Backspace;
        return true;
    default:
        return false;
    }
}

bool MapPadButton(Uint8 b, GamepadButton& out) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
        out = GamepadButton::A;
        return true;
    case SDL_CONTROLLER_BUTTON_B:
        out = GamepadButton::B;
        return true;
    case SDL_CONTROLLER_BUTTON_X:
        out = GamepadButton::X;
        return true;
    case SDL_CONTROLLER_BUTTON_Y:
        out = GamepadButton::Y;
        return true;
    default:
        return false;
    }
}

/// Everything one desktop session owns, torn down in reverse order.
class Session {
public:
    Session(Engine& engine, const DesktopOptions& o) : engine_(engine), options_(o) {}
    ~Session();
    int Run();

private:
    bool Open();
    void PumpEvents();
    void HandlePointer(int finger, int phase, Vec2 p); // phase 0 down, 1 move, 2 up
    void UpdateScreenSize();
    void RenderFrame(float frameMs);
    Vec2 ToPixels(float x, float y) const; // window points (top-left) → pixels (bottom-left)
    void TakeScreenshot(const std::string& path);
    /// The stick and buttons show only where there is a dog to steer (checked once per scene).
    bool SceneHasPlayer();

    Engine& engine_;
    DesktopOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    ImGuiContext* imgui_ = nullptr;
    bool imguiSdl_ = false;
    ImFont* uiFont_ = nullptr;
    std::unique_ptr<render::SceneRenderer> scene_;
    std::unique_ptr<render::UiRenderer> ui_;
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
};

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

Session::~Session() {
    for (auto& [id, pad] : pads_)
        SDL_GameControllerClose(pad);
    if (auto* audio = engine_.GetSystem<AudioSystem>())
        audio->SetOutput(std::make_unique<NullAudioOutput>());
    ui_.reset();
    scene_.reset();
    if (imguiSdl_)
        ImGui_ImplSDL2_Shutdown();
    if (imgui_)
        ImGui::DestroyContext(imgui_);
    if (gl_)
        SDL_GL_DeleteContext(gl_);
    if (window_)
        SDL_DestroyWindow(window_);
    SDL_Quit();
}

bool Session::Open() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Desktop: cannot start SDL video: ") + SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    fullscreen_ = options_.fullscreen;
    // Multisampling smooths edges; drop it if this GL cannot give it.
    for (int samples : {4, 0}) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        window_ = SDL_CreateWindow("Quillbark", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options_.width, options_.height, flags);
        if (window_) {
            gl_ = SDL_GL_CreateContext(window_);
            if (gl_)
                break;
            SDL_DestroyWindow(window_);
            window_ = nullptr;
        }
    }
    if (!window_ || !gl_) {
        Log::Error(std::string("Desktop: cannot open an OpenGL ES 3 window: ") + SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window_, gl_);
    SDL_GL_SetSwapInterval(1); // vsync; unsupported under some virtual displays, harmless

    imgui_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 6;
    ImGui::GetStyle().FrameRounding = 4;
    imguiSdl_ = ImGui_ImplSDL2_InitForOpenGL(window_, gl_);
    UpdateScreenSize();
    const float dpiScale = winW_ > 0 ? float(fbW_) / float(winW_) : 1.0f;
    if (std::filesystem::exists(kFontFile)) {
        io.Fonts->AddFontFromFileTTF(kFontFile, 15.0f * dpiScale);
        uiFont_ = std::filesystem::exists(kBoldFontFile)
                      ? io.Fonts->AddFontFromFileTTF(kBoldFontFile, 48.0f)
                      : io.Fonts->AddFontFromFileTTF(kFontFile, 48.0f);
    } else {
        Log::Warning(std::string("Desktop: no DejaVu font at ") + kFontFile +
                     " (install fonts-dejavu-core); using the built-in pixel font");
        io.Fonts->AddFontDefault();
    }
    if (!uiFont_)
        uiFont_ = io.Fonts->Fonts.empty() ? nullptr : io.Fonts->Fonts[0];
    io.FontGlobalScale = 1.0f / dpiScale; // overlay text in window points, crisp at high DPI

    std::string error;
    scene_ = std::make_unique<render::SceneRenderer>();
    ui_ = std::make_unique<render::UiRenderer>();
    if (!scene_->Init(error) || !ui_->Init(error)) {
        Log::Error("Desktop: the renderer could not start: " + error);
        return false;
    }
    io.Fonts->Build();
    ui_->UploadFontAtlas(*io.Fonts);

    if (auto* audio = engine_.GetSystem<AudioSystem>()) {
        if (auto out = OpenSdlAudio(error))
            audio->SetOutput(std::move(out));
        else
            Log::Warning("Audio: no sound device could be opened (" + error +
                         "); the game runs silent");
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i))
            if (SDL_GameController* pad = SDL_GameControllerOpen(i))
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
    if (auto* in = engine_.GetSystem<InputSystem>())
        in->SetGamepadConnected(!pads_.empty());
    return true;
}

void Session::UpdateScreenSize() {
    SDL_GetWindowSize(window_, &winW_, &winH_);
    SDL_GL_GetDrawableSize(window_, &fbW_, &fbH_);
    // The game sees the drawable in pixels: cameras, UI layout and touches all use it.
    ScreenState& s = engine_.screen();
    s.width = std::max(1, fbW_);
    s.height = std::max(1, fbH_);
    s.safeArea = {0, 0, float(s.width), float(s.height)};
    s.dpi = winW_ > 0 ? 96.0f * float(fbW_) / float(winW_) : 96.0f;
    controls_.Layout(s.width, s.height);
}

Vec2 Session::ToPixels(float x, float y) const {
    const float sx = winW_ > 0 ? float(fbW_) / float(winW_) : 1,
                sy = winH_ > 0 ? float(fbH_) / float(winH_) : 1;
    return {x * sx, float(fbH_) - y * sy};
}

void Session::HandlePointer(int finger, int phase, Vec2 p) {
    InputSystem* in = engine_.GetSystem<InputSystem>();
    if (!in)
        return;
    const bool controlsOn = in->controlsEnabled();
    if (phase == 0) {
        const bool taken = controlsOn && SceneHasPlayer() && controls_.PointerDown(finger, p);
        pointerToControls_[finger] = taken;
        if (taken)
            return;
    } else if (pointerToControls_[finger]) {
        if (phase == 1)
            controls_.PointerMove(finger, p);
        else {
            controls_.PointerUp(finger);
            pointerToControls_.erase(finger);
        }
        return;
    }
    if (finger == InputSystem::kMouseFinger) {
        if (phase == 1)
            in->MouseMove(p);
        else
            in->MouseButton(phase == 0, p);
        return;
    }
    if (phase == 0)
        in->TouchDown(finger, p);
    else if (phase == 1)
        in->TouchMove(finger, p);
    else
        in->TouchUp(finger, p);
}

void Session::PumpEvents() {
    InputSystem* in = engine_.GetSystem<InputSystem>();
    ImGuiIO& io = ImGui::GetIO();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (imguiSdl_)
            ImGui_ImplSDL2_ProcessEvent(&e);
        const bool overlayMouse = overlay_.open && io.WantCaptureMouse;
        const bool overlayKeys = overlay_.open && io.WantCaptureKeyboard;
        switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
                UpdateScreenSize();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                engine_.SendApplicationFocus(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                controls_.ReleaseAll();
                engine_.SendApplicationFocus(false);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                engine_.SendApplicationPause(true);
                break;
            case SDL_WINDOWEVENT_RESTORED:
                engine_.SendApplicationPause(false);
                break;
            default:
                break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            engine_.SendApplicationPause(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            engine_.SendApplicationPause(false);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            if (down && !e.key.repeat) {
                if (e.key.keysym.scancode == SDL_SCANCODE_F1) {
                    overlay_.open = !overlay_.open;
                    break;
                }
                if (e.key.keysym.scancode == SDL_SCANCODE_F11) {
                    fullscreen_ = !fullscreen_;
                    SDL_SetWindowFullscreen(window_,
                                            fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                    UpdateScreenSize();
                    break;
                }
                if (e.key.keysym.scancode == SDL_SCANCODE_F12) {
                    TakeScreenshot("quillbark-" + std::to_string(++screenshotCount_) + ".png");
                    break;
                }
            }
            Key k;
            if (in && MapKey(e.key.keysym.scancode, k) && (!overlayKeys || !down))
                in->SetKey(k, down);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                break;
            if (overlayMouse && e.type == SDL_MOUSEBUTTONDOWN)
                break;
            HandlePointer(InputSystem::kMouseFinger, e.type == SDL_MOUSEBUTTONDOWN ? 0 : 2,
                          ToPixels(float(e.button.x), float(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID)
                break;
            HandlePointer(InputSystem::kMouseFinger, 1,
                          ToPixels(float(e.motion.x), float(e.motion.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Fingers get small ids from 1 up; the mouse is finger 0.
            auto it = fingers_.find(e.tfinger.fingerId);
            if (it == fingers_.end()) {
                if (e.type != SDL_FINGERDOWN)
                    break;
                it = fingers_.emplace(e.tfinger.fingerId, nextFinger_++).first;
            }
            const int id = it->second;
            const Vec2 p{e.tfinger.x * float(fbW_), float(fbH_) - e.tfinger.y * float(fbH_)};
            HandlePointer(id, e.type == SDL_FINGERDOWN ? 0 : e.type == SDL_FINGERMOTION ? 1 : 2, p);
            if (e.type == SDL_FINGERUP)
                fingers_.erase(it);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            if (in)
                in->SetGamepadConnected(true);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
            }
            if (in)
                in->SetGamepadConnected(!pads_.empty());
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (!in)
                break;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                in->SetGamepadAxis(GamepadAxis::LeftX, float(e.caxis.value) / 32767.0f);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) // SDL's y grows downwards
                in->SetGamepadAxis(GamepadAxis::LeftY, -float(e.caxis.value) / 32767.0f);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            GamepadButton b;
            if (in && MapPadButton(e.cbutton.button, b))
                in->SetGamepadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        default:
            break;
        }
    }
    if (in) {
        if (!in->controlsEnabled())
            controls_.ReleaseAll();
        controls_.Apply(*in);
    }
    if (engine_.application().quitRequested)
        quit_ = true;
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
        controls_.Draw(*ImGui::GetForegroundDrawList(), uiFont_, float(fbH_));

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
    ui_->Render(*ImGui::GetDrawData(), fbW_, fbH_);
    stats_.renderMs =
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void Session::TakeScreenshot(const std::string& path) {
    std::string error;
    if (render::WriteFramebufferPng(path, fbW_, fbH_, error))
        Log::Info("Screenshot written to " + path);
    else
        Log::Error("Screenshot: " + error);
}

int Session::Run() {
    if (!Open())
        return 1;
    using Clock = std::chrono::steady_clock;
    // Screenshot and counted runs step exactly one frame interval per frame, so a run is
    // the same however fast this machine draws; interactive play follows the real clock.
    const bool fixedSteps = options_.frames >= 0 || !options_.screenshotPath.empty();
    auto last = Clock::now();
    float frameMs = 0;
    int frame = 0;
    bool shotTaken = false;
    while (!quit_) {
        PumpEvents();
        if (quit_)
            break;
        if (options_.beforeFrame && !options_.beforeFrame())
            break;
        const auto now = Clock::now();
        const float real = std::chrono::duration<float>(now - last).count();
        last = now;
        frameMs = real * 1000.0f;
        if (fixedSteps)
            engine_.StepFrame();
        else
            engine_.Tick(real);
        RenderFrame(frameMs);
        ++frame;
        const bool lastFrame = options_.frames >= 0 && frame >= options_.frames;
        if (lastFrame && !options_.screenshotPath.empty()) {
            TakeScreenshot(options_.screenshotPath);
            shotTaken = true;
        }
        SDL_GL_SwapWindow(window_);
        if (lastFrame)
            break;
        if (!fixedSteps) {
            // Pace to the game's frame rate; vsync alone would run at the display's.
            const float interval = engine_.FrameInterval();
            const float spent = std::chrono::duration<float>(Clock::now() - now).count();
            if (spent < interval)
                SDL_Delay(Uint32((interval - spent) * 1000.0f));
        }
    }
    // A scenario that ended before the frame count still leaves its picture.
    if (!shotTaken && !options_.screenshotPath.empty()) {
        RenderFrame(frameMs);
        TakeScreenshot(options_.screenshotPath);
    }
    engine_.SendApplicationQuit();
    return 0;
}

} // namespace

int Run(Engine& engine, const DesktopOptions& options) {
    // Store links go to the desktop's opener (argument vector, no shell).
    if (!engine.application().openUrl)
        engine.application().openUrl = UrlOpener::SystemOpener();
    Session session(engine, options);
    return session.Run();
}

bool Available() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool ok = driver && std::string(driver) != "dummy";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

} // namespace qb::desktop

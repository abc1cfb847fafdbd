// The desktop window: SDL2 with a GL ES 3 context, Dear ImGui and its fonts, the
// renderers, the sound device and gamepads; screen size and screenshots.
#include "app/desktop/DesktopSession.h"
#include "app/desktop/SdlAudio.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavFileOutput.h"
#include "engine/core/Log.h"

#include <backends/imgui_impl_sdl.h>
#include <filesystem>

namespace qb::desktop {

namespace {

// The regular face is the one that must exist; Open falls back to it for large text when the bold
// file is absent.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

} // namespace

// Each handle is tested first, so a session whose Open stopped part way can be destroyed too. The
// engine is used here, so it must outlive the session.
Session::~Session() {
    for (auto& [id, pad] : pads_)
        SDL_GameControllerClose(pad);
    // The engine stays alive after this, so its audio system is given an output that needs no SDL
    // before SDL_Quit runs.
    if (auto* audio = engine_.GetSystem<AudioSystem>())
        audio->SetOutput(std::make_unique<NullAudioOutput>());
    // Left to themselves, these members would be destroyed after this body, when the GL context is
    // already gone.
    pacer_.reset();
    ui_.reset();
    scene_.reset();
    // The backend keeps its data in the ImGui context, so it shuts down before that context is
    // destroyed.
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
    if (!StartVideo(true) || SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Desktop: cannot start SDL video: ") + SDL_GetError());
        return false;
    }
    // SDL picks the window's pixel format and the context's version from these, so they are set
    // ahead of SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    fullscreen_ = options_.fullscreen;
    // The window itself is not multisampled: the scene renderer multisamples its own
    // framebuffer (on a software GL a multisampled window costs a good part of the start-up).
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    // Where EGL (see StartVideo) gives no window, SDL's video starts again on GLX.
    for (bool egl : {true, false}) {
        // The first pass uses the video started above; only the second restarts it. If that fails,
        // window_ is still null and the check after the loop reports it.
        if (!egl && !StartVideo(false))
            break;
        window_ = SDL_CreateWindow("Quillbark", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options_.width, options_.height, flags);
        if (window_) {
            gl_ = SDL_GL_CreateContext(window_);
            if (gl_)
                break;
            // A window without a context is no use: it is cleared so that the next pass starts
            // with none and the final check sees the failure.
            SDL_DestroyWindow(window_);
            window_ = nullptr;
        }
        if (!StartedOnEgl())
            break;
    }
    if (!window_ || !gl_) {
        Log::Error(std::string("Desktop: cannot open an OpenGL ES 3 window: ") + SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window_, gl_);
    SDL_GL_SetSwapInterval(1); // vsync; unsupported under some virtual displays, harmless

    imgui_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // A null name stops ImGui from reading or writing its ini file, so overlay window positions
    // last only for the session.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 6;
    ImGui::GetStyle().FrameRounding = 4;
    imguiSdl_ = ImGui_ImplSDL2_InitForOpenGL(window_, gl_);
    // This fills winW_ and fbW_, which the scale below needs. A window 1280 points wide with a
    // 2560 pixel drawable gives 2: the 15 point font is baked at 30 pixels and FontGlobalScale 0.5
    // shows it at 15 points again.
    UpdateScreenSize();
    const float dpiScale = winW_ > 0 ? float(fbW_) / float(winW_) : 1.0f;
    if (std::filesystem::exists(kFontFile)) {
        // The first font added is ImGui's default, which the overlay uses; the 48 pixel one is
        // kept apart in uiFont_.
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
    pacer_ = std::make_unique<render::FramePacer>();
    // The UI renderer is tried only once the scene renderer has started, so error holds the
    // message of the one that failed.
    if (!scene_->Init(error, options_.render) || !ui_->Init(error)) {
        Log::Error("Desktop: the renderer could not start: " + error);
        return false;
    }
    // The atlas is built after the last font is added and before its upload; a font added later
    // would be missing from the texture.
    io.Fonts->Build();
    ui_->UploadFontAtlas(*io.Fonts);

    if (auto* audio = engine_.GetSystem<AudioSystem>()) {
        std::unique_ptr<AudioOutput> out = OpenSdlAudio(error);
        if (!out)
            Log::Warning("Audio: no sound device could be opened (" + error +
                         "); the game runs silent");
        // The file output takes over the device output, which may be null here.
        if (!options_.audioOut.empty())
            out = std::make_unique<WavFileOutput>(options_.audioOut, std::move(out));
        // With neither a device nor a file, the audio system keeps the output it already had.
        if (out)
            audio->SetOutput(std::move(out));
    }
    engine_.stats().Mark("window open");
    return true;
}

void Session::OpenGamepads() {
    // Set before anything can fail: it records the attempt, not its success.
    padsOpen_ = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning(std::string("Desktop: no gamepad support: ") + SDL_GetError());
        return;
    }
    // The loop counts device indices, which shift as pads come and go, so pads_ is keyed by the
    // instance id that SDL's later events carry.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i))
            if (SDL_GameController* pad = SDL_GameControllerOpen(i))
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
    if (auto* in = engine_.GetSystem<InputSystem>())
        in->SetGamepadConnected(!pads_.empty());
}

void Session::UpdateScreenSize() {
    SDL_GetWindowSize(window_, &winW_, &winH_);
    SDL_GL_GetDrawableSize(window_, &fbW_, &fbH_);
    // The game sees the drawable in pixels: cameras, UI layout and touches all use it.
    ScreenState& s = engine_.screen();
    // At least 1, so a drawable reported as empty does not give the game a zero size; fbW_ and
    // fbH_ keep the raw values.
    s.width = std::max(1, fbW_);
    s.height = std::max(1, fbH_);
    s.safeArea = {0, 0, float(s.width), float(s.height)};
    // Twice as many pixels as points gives 192; a window without width counts as 96.
    s.dpi = winW_ > 0 ? 96.0f * float(fbW_) / float(winW_) : 96.0f;
    // The hook runs before Layout, so a safe area it changes also moves the on-screen controls.
    if (options_.adjustScreen)
        options_.adjustScreen(s);
    controls_.Layout(s.width, s.height, s.safeArea);
}

// With an 800 × 600 window on a 1600 × 1200 drawable, point (100, 50) becomes pixel (200, 1100):
// both axes are scaled, then y is flipped.
Vec2 Session::ToPixels(float x, float y) const {
    const float sx = winW_ > 0 ? float(fbW_) / float(winW_) : 1,
                sy = winH_ > 0 ? float(fbH_) / float(winH_) : 1;
    return {x * sx, float(fbH_) - y * sy};
}

bool Session::TakeScreenshot(const std::string& path) {
    std::string error;
    if (render::WriteFramebufferPng(path, fbW_, fbH_, error)) {
        Log::Info("Screenshot written to " + path);
        return true;
    }
    Log::Error("Screenshot: " + error);
    return false;
}

} // namespace qb::desktop

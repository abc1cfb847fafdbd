// Scenario commands for what the window and the device around the game do: the desktop's
// full-screen key, a stand-in window for headless runs, and the platform the game runs on.
//   fullscreen-key          what F11 does on the desktop
//   pretend-window          (set-up) a headless run gets a window that can fill the screen,
//                           as the desktop's does (a real window is kept)
//   platform desktop|phone  (set-up) the device the game believes it runs on
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Script.h"
#include "engine/core/ScriptArgs.h"

namespace qb {
namespace {

bool FullScreenKeyCommand(ScriptContext& ctx, const ScriptArgs& a) {
    ScriptArgReader r(ctx, a, "fullscreen-key");
    if (!r.End())
        return false;
    ApplicationState& app = ctx.engine.application();
    if (!app.setFullScreen)
        return ctx.Fail("no window to fill the screen with here (pretend-window gives one)");
    if (app.fullScreenKey)
        app.fullScreenKey(!app.fullScreen);
    else
        app.setFullScreen(!app.fullScreen);
    return true;
}

bool PretendWindowCommand(ScriptContext& ctx, const ScriptArgs& a) {
    ScriptArgReader r(ctx, a, "pretend-window");
    if (!r.End())
        return false;
    ApplicationState& app = ctx.engine.application();
    if (!app.setFullScreen)
        app.setFullScreen = [&app](bool on) {
            app.fullScreen = on;
            Log::Info(std::string("Window: ") + (on ? "full screen" : "in a window"));
            return true;
        };
    return true;
}

bool PlatformCommand(ScriptContext& ctx, const ScriptArgs& a) {
    ScriptArgReader r(ctx, a, "platform desktop|phone");
    std::string name;
    if (!r.Text(name) || !r.End())
        return false;
    if (name != "desktop" && name != "phone")
        return r.Bad("no platform '" + name + "' (desktop or phone)");
    ctx.engine.application().platform = name;
    return true;
}

const bool kWindowCommands = [] {
    ScriptCommands::Register("fullscreen-key", FullScreenKeyCommand);
    ScriptCommands::Register("pretend-window", PretendWindowCommand, true);
    ScriptCommands::Register("platform", PlatformCommand, true);
    return true;
}();

} // namespace
} // namespace qb

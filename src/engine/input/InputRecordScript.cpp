// The scenario command that feeds recorded inputs back in, one call of the input system per
// line, exactly as they first arrived (quillbark --record writes these lines):
//   input key NAME down|up                     input touch begin|move|end|cancel X Y FINGER
//   input mouse down|up|move X Y               input wheel DX DY
//   input pad-button NAME down|up              input pad-axis NAME VALUE        input pad-gone
//   input screen-stick X Y                     input screen-button N down|up
//   input script-stick X Y                     input script-button N down|up
//   input orbit-button down|up                 input orbit-drag DX DY           input orbit-stick X
//   Y
//   input device touch|keyboard|gamepad        (the kind of control the front end saw last)
// Runs no frame.
#include "engine/core/Script.h"
#include "engine/core/ScriptArgs.h"
#include "engine/input/InputSystem.h"

#include <string>

namespace qb {
namespace {

bool ReadDown(ScriptArgReader& r, bool& down) {
    std::string w;
    if (!r.Text(w))
        return false;
    if (w != "down" && w != "up")
        return r.Bad("expected down or up, not '" + w + "'");
    down = w == "down";
    return true;
}

bool ReadXy(ScriptArgReader& r, Vec2& v) {
    return r.Float(v.x) && r.Float(v.y);
}

QB_SCRIPT_COMMAND(input, [](ScriptContext& ctx, const ScriptArgs& a) {
    ScriptArgReader r(ctx, a, "input KIND … (see docs/scenarios.md)");
    auto* s = ctx.engine.GetSystem<InputSystem>();
    if (!s)
        return ctx.Fail("the input module is not running");
    std::string kind;
    if (!r.Text(kind))
        return false;
    bool down = false;
    Vec2 v{0};
    int n = 0;
    std::string name;
    if (kind == "key") {
        if (!r.Text(name) || !ReadDown(r, down) || !r.End())
            return false;
        const Key k = KeyFromName(name);
        if (k == Key::Count)
            return r.Bad("no key '" + name + "'");
        s->SetKey(k, down);
    } else if (kind == "touch") {
        std::string phase;
        if (!r.Text(phase) || !ReadXy(r, v) || !r.Int(n) || !r.End())
            return false;
        if (phase == "begin")
            s->TouchDown(n, v);
        else if (phase == "move")
            s->TouchMove(n, v);
        else if (phase == "end")
            s->TouchUp(n, v);
        else if (phase == "cancel")
            s->TouchCancel(n);
        else
            return r.Bad("no touch phase '" + phase + "'");
    } else if (kind == "mouse") {
        std::string what;
        if (!r.Text(what) || !ReadXy(r, v) || !r.End())
            return false;
        if (what == "move")
            s->MouseMove(v);
        else if (what == "down" || what == "up")
            s->MouseButton(what == "down", v);
        else
            return r.Bad("expected down, up or move, not '" + what + "'");
    } else if (kind == "wheel") {
        if (!ReadXy(r, v) || !r.End())
            return false;
        s->MouseWheel(v);
    } else if (kind == "pad-button" || kind == "pad-axis") {
        if (!r.Text(name))
            return false;
        if (kind == "pad-button") {
            if (!ReadDown(r, down) || !r.End())
                return false;
            for (int i = 0; i < int(GamepadButton::Count); ++i)
                if (name == InputSystem::PadButtonName(GamepadButton(i))) {
                    s->SetGamepadButton(GamepadButton(i), down);
                    return true;
                }
            return r.Bad("no gamepad button '" + name + "'");
        }
        float value = 0;
        if (!r.Float(value) || !r.End())
            return false;
        for (int i = 0; i < int(GamepadAxis::Count); ++i)
            if (name == InputSystem::PadAxisName(GamepadAxis(i))) {
                s->SetGamepadAxis(GamepadAxis(i), value);
                return true;
            }
        return r.Bad("no gamepad axis '" + name + "'");
    } else if (kind == "pad-gone") {
        if (!r.End())
            return false;
        s->SetGamepadConnected(false);
    } else if (kind == "screen-stick" || kind == "script-stick" || kind == "orbit-stick" ||
               kind == "orbit-drag") {
        if (!ReadXy(r, v) || !r.End())
            return false;
        if (kind == "screen-stick")
            s->SetOnScreenStick(v);
        else if (kind == "script-stick")
            s->SetScriptStick(v);
        else if (kind == "orbit-stick")
            s->SetScriptOrbitStick(v);
        else
            s->OrbitDrag(v);
    } else if (kind == "screen-button" || kind == "script-button") {
        if (!r.Int(n) || !ReadDown(r, down) || !r.End())
            return false;
        if (kind == "screen-button")
            s->SetOnScreenButton(n, down);
        else
            s->SetScriptButton(n, down);
    } else if (kind == "device") {
        if (!r.Text(name) || !r.End())
            return false;
        for (InputDevice d : {InputDevice::Touch, InputDevice::KeyboardMouse, InputDevice::Gamepad})
            if (name == InputDeviceName(d)) {
                s->NoteDevice(d);
                return true;
            }
        return r.Bad("no input device '" + name + "' (touch, keyboard or gamepad)");
    } else if (kind == "orbit-button") {
        if (!ReadDown(r, down) || !r.End())
            return false;
        s->OrbitButton(down);
    } else {
        return r.Bad("no input kind '" + kind + "'");
    }
    return true;
});

} // namespace
} // namespace qb

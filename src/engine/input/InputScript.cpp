// Scenario commands that drive the controls:
//   stick X Y                 hold the stick at (X, Y), each -1..1, until changed
//                             ("stick 0 0" lets go)
//   press N                   hold action button N (1..4) until "release N"
//   release N                 let go of a held button N (released in the next frame), or,
//                             if it is not held, press it in the next frame and release it
//                             in the one after
//   touch begin|move|end|cancel X Y [FINGER]   one finger (default 0) at pixel (X, Y), y from
//                             the bottom
//   tap X Y                   runs one frame with a finger down at (X, Y) and one in which
//                             it ends
//   key NAME down|up          a desktop key (W, A, S, D, Up, Down, Left, Right, Space, J, K, L, …)
//   orbit drag DX DY          the camera orbit's mouse: button down, dragged by (DX, DY) pixels
//                             (y up) over one frame, let go in the next
//   orbit hold|let-go         the orbit's mouse button held down (no drag) or let go
//   orbit stick X Y           the orbit as a stick (as the gamepad's right stick), each -1..1,
//                             until changed ("orbit stick 0 0" lets go); runs no frame
//   expect button N held|up   action button N as the game reads it (a latched carry button
//                             reads held between its two presses)
// stick, press, touch and key run no frame themselves (follow them with frames/wait).
#include "engine/core/FieldTraits.h"
#include "engine/core/Script.h"
#include "engine/core/ScriptArgs.h"
#include "engine/input/InputSystem.h"

#include <cmath>

namespace qb {
namespace {

InputSystem* Sys(ScriptContext& ctx) {
    auto* s = ctx.engine.GetSystem<InputSystem>();
    if (!s)
        ctx.Fail("the input module is not running");
    return s;
}

bool ButtonNumber(ScriptContext& ctx, const ScriptArgs& a, const char* usage, int& n) {
    ScriptArgReader r(ctx, a, usage);
    if (!r.Int(n) || !r.End())
        return false;
    return (n >= 1 && n <= ActionButton::kCount) ||
           r.Bad("expected a button number 1..4, got '" + a[0] + "'");
}

} // namespace

QB_SCRIPT_COMMAND(stick, [](ScriptContext& ctx, const ScriptArgs& a) {
    auto* s = Sys(ctx);
    if (!s)
        return false;
    ScriptArgReader r(ctx, a, "stick X Y (each -1..1)");
    Vec2 v;
    if (!r.Float(v.x) || !r.Float(v.y) || !r.End())
        return false;
    if (std::abs(v.x) > 1 || std::abs(v.y) > 1)
        return ctx.Fail("stick values must lie in -1..1");
    s->SetScriptStick(v);
    return true;
});

QB_SCRIPT_COMMAND(press, [](ScriptContext& ctx, const ScriptArgs& a) {
    auto* s = Sys(ctx);
    int n = 0;
    if (!s || !ButtonNumber(ctx, a, "press N (action button 1..4)", n))
        return false;
    s->SetScriptButton(n, true);
    return true;
});

QB_SCRIPT_COMMAND(release, [](ScriptContext& ctx, const ScriptArgs& a) {
    auto* s = Sys(ctx);
    int n = 0;
    if (!s || !ButtonNumber(ctx, a, "release N (action button 1..4)", n))
        return false;
    if (s->ScriptButtonHeld(n)) {
        s->SetScriptButton(n, false);
        ctx.framesToRun = 1; // the frame that sees the release
        return true;
    }
    // Not held: down for one frame, then up in the next.
    s->SetScriptButton(n, true);
    ctx.framesToRun = 1;
    ctx.afterFrames.push_back([n](ScriptContext& c) {
        auto* sys = c.engine.GetSystem<InputSystem>();
        if (!sys)
            return c.Fail("the input module is not running");
        sys->SetScriptButton(n, false);
        c.framesToRun = 1;
        return true;
    });
    return true;
});

QB_SCRIPT_COMMAND(touch, [](ScriptContext& ctx, const ScriptArgs& a) {
    auto* s = Sys(ctx);
    if (!s)
        return false;
    ScriptArgReader r(ctx, a, "touch begin|move|end|cancel X Y [FINGER]");
    std::string phase;
    Vec2 p;
    int finger = InputSystem::kMouseFinger;
    if (!r.Text(phase) || !r.Float(p.x) || !r.Float(p.y) || (r.left() > 0 && !r.Int(finger)) ||
        !r.End())
        return false;
    if (finger < 0)
        return r.Bad("expected a finger number 0 or more, got '" + a[3] + "'");
    if (phase == "begin")
        s->TouchDown(finger, p);
    else if (phase == "move")
        s->TouchMove(finger, p);
    else if (phase == "end")
        s->TouchUp(finger, p);
    else if (phase == "cancel")
        s->TouchCancel(finger);
    else
        return ctx.Fail("expected begin, move, end or cancel, got '" + a[0] + "'");
    return true;
});

QB_SCRIPT_COMMAND(tap, [](ScriptContext& ctx, const ScriptArgs& a) {
    auto* s = Sys(ctx);
    if (!s)
        return false;
    ScriptArgReader r(ctx, a, "tap X Y");
    Vec2 p;
    if (!r.Float(p.x) || !r.Float(p.y) || !r.End())
        return false;
    s->TouchDown(InputSystem::kMouseFinger, p);
    ctx.framesToRun = 1;
    ctx.afterFrames.push_back([p](ScriptContext& c) {
        auto* sys = c.engine.GetSystem<InputSystem>();
        if (!sys)
            return c.Fail("the input module is not running");
        sys->TouchUp(InputSystem::kMouseFinger, p);
        c.framesToRun = 1;
        return true;
    });
    return true;
});

QB_SCRIPT_COMMAND(key, [](ScriptContext& ctx, const ScriptArgs& a) {
    auto* s = Sys(ctx);
    if (!s)
        return false;
    ScriptArgReader r(ctx, a, "key NAME down|up");
    std::string name, dir;
    if (!r.Text(name) || !r.Text(dir) || !r.End())
        return false;
    if (dir != "down" && dir != "up")
        return r.Usage();
    const Key k = KeyFromName(name);
    if (k == Key::Count)
        return ctx.Fail(
            "unknown key '" + a[0] +
            "' (W A S D Up Down Left Right Space J K L Escape Enter Tab Backspace P H)");
    s->SetKey(k, dir == "down");
    return true;
});

QB_SCRIPT_COMMAND(orbit, [](ScriptContext& ctx, const ScriptArgs& a) {
    auto* s = Sys(ctx);
    if (!s)
        return false;
    const char* usage = "usage: orbit drag DX DY | orbit hold | orbit let-go | orbit stick X Y";
    if (a.size() == 1 && (a[0] == "hold" || a[0] == "let-go")) {
        s->OrbitButton(a[0] == "hold");
        return true;
    }
    if (a.size() != 3)
        return ctx.Fail(usage);
    ScriptArgs rest(a.begin() + 1, a.end());
    ScriptArgReader r(ctx, rest, usage);
    Vec2 v;
    if (!r.Float(v.x) || !r.Float(v.y) || !r.End())
        return false;
    if (a[0] == "stick") {
        if (std::abs(v.x) > 1 || std::abs(v.y) > 1)
            return ctx.Fail("orbit stick values must lie in -1..1");
        s->SetScriptOrbitStick(v);
        return true;
    }
    if (a[0] != "drag")
        return ctx.Fail(usage);
    s->OrbitButton(true);
    s->OrbitDrag(v);
    ctx.framesToRun = 1;
    ctx.afterFrames.push_back([](ScriptContext& c) {
        if (auto* sys = c.engine.GetSystem<InputSystem>())
            sys->OrbitButton(false);
        c.framesToRun = 1;
        return true;
    });
    return true;
});

// expect button N held|up: action button N (1..4) as game code reads it this frame.
QB_SCRIPT_EXPECT(button, [](ScriptContext& ctx, const ScriptArgs& a) {
    auto* s = Sys(ctx);
    if (!s)
        return false;
    const char* usage = "expect button N held|up";
    if (a.size() != 2 || (a[1] != "held" && a[1] != "up"))
        return ctx.Fail(std::string("usage: ") + usage);
    int n = 0;
    if (!ButtonNumber(ctx, {a[0]}, usage, n))
        return false;
    return ctx.Check("button " + a[0], s->ButtonHeld(n) ? "held" : "up", "==", a[1]);
});

} // namespace qb

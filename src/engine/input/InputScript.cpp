// Scenario commands that drive the controls:
//   stick X Y                 hold the stick at (X, Y), each -1..1, until changed ("stick 0 0" lets
//   go) press N                   hold action button N (1..4) until "release N" release N let go of
//   a held button N (released in the next frame), or, if it
//                             is not held, press it in the next frame and release it in the one
//                             after
//   touch begin|move|end X Y [FINGER]   one finger (default 0) at pixel (X, Y), y from the bottom
//   tap X Y                   runs one frame with a finger down at (X, Y) and one in which it ends
// stick, press, touch and key run no frame themselves (follow them with frames/wait).
//   key NAME down|up          a desktop key (W, A, S, D, Up, Down, Left, Right, Space, J, K, L, …)
#include "engine/core/FieldTraits.h"
#include "engine/core/Script.h"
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

bool Number(ScriptContext& ctx, const std::string& text, const char* what, float& out) {
    if (!ParseFloat(Unquote(text), out))
        return ctx.Fail(std::string("expected a number for ") + what + ", got '" + text + "'");
    return true;
}

bool ButtonNumber(ScriptContext& ctx, const ScriptArgs& a, int& n) {
    if (a.size() != 1)
        return ctx.Fail("expected one button number 1..4");
    if (!ParseInt(a[0], n) || n < 1 || n > ActionButton::kCount)
        return ctx.Fail("expected a button number 1..4, got '" + a[0] + "'");
    return true;
}

bool Point(ScriptContext& ctx, const std::string& xs, const std::string& ys, Vec2& p) {
    return Number(ctx, xs, "x", p.x) && Number(ctx, ys, "y", p.y);
}

} // namespace

QB_SCRIPT_COMMAND(stick, [](ScriptContext& ctx, const ScriptArgs& a) {
    auto* s = Sys(ctx);
    if (!s)
        return false;
    if (a.size() != 2)
        return ctx.Fail("usage: stick X Y (each -1..1)");
    Vec2 v;
    if (!Number(ctx, a[0], "x", v.x) || !Number(ctx, a[1], "y", v.y))
        return false;
    if (std::abs(v.x) > 1 || std::abs(v.y) > 1)
        return ctx.Fail("stick values must lie in -1..1");
    s->SetScriptStick(v);
    return true;
});

QB_SCRIPT_COMMAND(press, [](ScriptContext& ctx, const ScriptArgs& a) {
    auto* s = Sys(ctx);
    int n = 0;
    if (!s || !ButtonNumber(ctx, a, n))
        return false;
    s->SetScriptButton(n, true);
    return true;
});

QB_SCRIPT_COMMAND(release, [](ScriptContext& ctx, const ScriptArgs& a) {
    auto* s = Sys(ctx);
    int n = 0;
    if (!s || !ButtonNumber(ctx, a, n))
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
    if (a.size() != 3 && a.size() != 4)
        return ctx.Fail("usage: touch begin|move|end X Y [FINGER]");
    Vec2 p;
    if (!Point(ctx, a[1], a[2], p))
        return false;
    int finger = InputSystem::kMouseFinger;
    if (a.size() == 4 && (!ParseInt(a[3], finger) || finger < 0))
        return ctx.Fail("expected a finger number 0 or more, got '" + a[3] + "'");
    if (a[0] == "begin")
        s->TouchDown(finger, p);
    else if (a[0] == "move")
        s->TouchMove(finger, p);
    else if (a[0] == "end")
        s->TouchUp(finger, p);
    else if (a[0] == "cancel")
        s->TouchCancel(finger);
    else
        return ctx.Fail("expected begin, move, end or cancel, got '" + a[0] + "'");
    return true;
});

QB_SCRIPT_COMMAND(tap, [](ScriptContext& ctx, const ScriptArgs& a) {
    auto* s = Sys(ctx);
    if (!s)
        return false;
    if (a.size() != 2)
        return ctx.Fail("usage: tap X Y");
    Vec2 p;
    if (!Point(ctx, a[0], a[1], p))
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
    if (a.size() != 2 || (a[1] != "down" && a[1] != "up"))
        return ctx.Fail("usage: key NAME down|up");
    const Key k = KeyFromName(Unquote(a[0]));
    if (k == Key::Count)
        return ctx.Fail("unknown key '" + a[0] +
                        "' (W A S D Up Down Left Right Space J K L Escape Enter Tab Backspace)");
    s->SetKey(k, a[1] == "down");
    return true;
});

} // namespace qb

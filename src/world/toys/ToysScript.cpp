// Scenario commands for the touch toys and tappable things (the ball, the frisbee, the
// vegetable baskets), which are touched where they appear on the screen:
//   touch-on begin|move|end PATH [DX DY]   the first finger at the object's screen point,
//                                          moved by DX, DY pixels (up and right are positive)
//   tap-on PATH                            a touch that begins and ends on the object
//   print-screen PATH                      prints the object's screen point
//   print-pos PATH                         prints the object's world position
//   expect pos PATH x|y|z OP VALUE         one coordinate of the object's world position
//   expect children PATH OP N              live children of the object (vegetables on the sled)
//   expect rendered PATH true|false        any enabled renderer under the object (a hidden dog)
//   ball-events listen                     counts the balls' shared events from now on
//   expect ball-events throws|goals|clean|fails OP N
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Script.h"
#include "engine/core/ScriptTargets.h"
#include "engine/input/InputSystem.h"
#include "engine/view/Camera.h"
#include "engine/view/Renderer.h"
#include "world/toys/BallControl.h"

#include <iostream>
#include <string>

namespace {

// What the balls' shared events have said since `ball-events listen` (a scenario is one run).
struct BallEventCounts {
    int throws = 0, goals = 0, clean = 0, fails = 0;
    bool listening = false;
};
BallEventCounts& Counts() {
    static BallEventCounts counts;
    return counts;
}

bool ScreenPoint(qb::ScriptContext& ctx, const std::string& path, qb::Vec2& out) {
    std::string why;
    qb::GameObject* go = qb::ResolveObject(ctx.engine, qb::Unquote(path), why);
    if (!go)
        return ctx.Fail("no object '" + path + "'");
    qb::Camera* cam = qb::Camera::MainOf(ctx.engine);
    if (!cam)
        return ctx.Fail("no main camera to see '" + path + "' through");
    const qb::Vec3 p = cam->WorldToScreenPoint(go->transform().position());
    if (p.z <= 0)
        return ctx.Fail("'" + path + "' is behind the main camera");
    out = qb::Vec2(p.x, p.y);
    return true;
}

qb::InputSystem* Input(qb::ScriptContext& ctx) {
    auto* s = ctx.engine.GetSystem<qb::InputSystem>();
    if (!s)
        ctx.Fail("the input module is not running");
    return s;
}

bool TouchOn(qb::ScriptContext& ctx, const qb::ScriptArgs& a) {
    if (a.size() != 2 && a.size() != 4)
        return ctx.Fail("usage: touch-on begin|move|end PATH [DX DY]");
    qb::InputSystem* in = Input(ctx);
    qb::Vec2 p;
    if (!in || !ScreenPoint(ctx, a[1], p))
        return false;
    if (a.size() == 4) {
        float d[2];
        if (!qb::ParseFloat(a[2], d[0]) || !qb::ParseFloat(a[3], d[1]))
            return ctx.Fail("cannot read the offset '" + a[2] + " " + a[3] + "'");
        p += qb::Vec2(d[0], d[1]);
    }
    const int finger = qb::InputSystem::kMouseFinger;
    if (a[0] == "begin")
        in->TouchDown(finger, p);
    else if (a[0] == "move")
        in->TouchMove(finger, p);
    else if (a[0] == "end")
        in->TouchUp(finger, p);
    else
        return ctx.Fail("expected begin, move or end, got '" + a[0] + "'");
    return true;
}

bool TapOn(qb::ScriptContext& ctx, const qb::ScriptArgs& a) {
    if (a.size() != 1)
        return ctx.Fail("usage: tap-on PATH");
    qb::InputSystem* in = Input(ctx);
    qb::Vec2 p;
    if (!in || !ScreenPoint(ctx, a[0], p))
        return false;
    in->TouchDown(qb::InputSystem::kMouseFinger, p);
    ctx.framesToRun = 1;
    ctx.afterFrames.push_back([p](qb::ScriptContext& c) {
        if (auto* sys = c.engine.GetSystem<qb::InputSystem>())
            sys->TouchUp(qb::InputSystem::kMouseFinger, p);
        c.framesToRun = 1;
        return true;
    });
    return true;
}

bool PrintScreen(qb::ScriptContext& ctx, const qb::ScriptArgs& a) {
    if (a.size() != 1)
        return ctx.Fail("usage: print-screen PATH");
    qb::Vec2 p;
    if (!ScreenPoint(ctx, a[0], p))
        return false;
    const std::string line =
        a[0] + " on screen (" + qb::FormatFloat(p.x) + ", " + qb::FormatFloat(p.y) + ")";
    ctx.output.push_back(line);
    std::cout << line << "\n";
    return true;
}

bool PrintPos(qb::ScriptContext& ctx, const qb::ScriptArgs& a) {
    if (a.size() != 1)
        return ctx.Fail("usage: print-pos PATH");
    std::string why;
    qb::GameObject* go = qb::ResolveObject(ctx.engine, qb::Unquote(a[0]), why);
    if (!go)
        return ctx.Fail("no object '" + a[0] + "'");
    const qb::Vec3 p = go->transform().position();
    const std::string line = a[0] + " at (" + qb::FormatFloat(p.x) + ", " + qb::FormatFloat(p.y) +
                             ", " + qb::FormatFloat(p.z) + ")";
    ctx.output.push_back(line);
    std::cout << line << "\n";
    return true;
}

bool ExpectPos(qb::ScriptContext& ctx, const qb::ScriptArgs& a) {
    if (a.size() != 4 || (a[1] != "x" && a[1] != "y" && a[1] != "z"))
        return ctx.Fail("usage: expect pos PATH x|y|z OP VALUE");
    std::string why;
    qb::GameObject* go = qb::ResolveObject(ctx.engine, qb::Unquote(a[0]), why);
    if (!go)
        return ctx.Fail("no object '" + a[0] + "'");
    const qb::Vec3 p = go->transform().position();
    const float v = a[1] == "x" ? p.x : a[1] == "y" ? p.y : p.z;
    return ctx.Expect(a[0] + " " + a[1], qb::FormatFloat(v), a[2], a[3]);
}

bool BallEvents(qb::ScriptContext& ctx, const qb::ScriptArgs& a) {
    if (a.size() != 1 || a[0] != "listen")
        return ctx.Fail("usage: ball-events listen");
    BallEventCounts& c = Counts();
    c.throws = c.goals = c.clean = c.fails = 0;
    if (!c.listening) {
        c.listening = true;
        BallControl::AddOnThrow([] { ++Counts().throws; });
        BallControl::AddOnGoal([](bool clean) {
            ++Counts().goals;
            if (clean)
                ++Counts().clean;
        });
        BallControl::AddOnFail([] { ++Counts().fails; });
    }
    return true;
}

bool ExpectBallEvents(qb::ScriptContext& ctx, const qb::ScriptArgs& a) {
    if (a.size() != 3)
        return ctx.Fail("usage: expect ball-events throws|goals|clean|fails OP N");
    const BallEventCounts& c = Counts();
    int n;
    if (a[0] == "throws")
        n = c.throws;
    else if (a[0] == "goals")
        n = c.goals;
    else if (a[0] == "clean")
        n = c.clean;
    else if (a[0] == "fails")
        n = c.fails;
    else
        return ctx.Fail("expected throws, goals, clean or fails, got '" + a[0] + "'");
    return ctx.Expect("ball-events " + a[0], std::to_string(n), a[1], a[2]);
}

} // namespace

bool ExpectChildren(qb::ScriptContext& ctx, const qb::ScriptArgs& a) {
    if (a.size() != 3)
        return ctx.Fail("usage: expect children PATH OP N");
    std::string why;
    qb::GameObject* go = qb::ResolveObject(ctx.engine, qb::Unquote(a[0]), why);
    if (!go)
        return ctx.Fail("no object '" + a[0] + "'");
    int n = 0;
    for (qb::Transform* child : go->transform().children())
        if (!child->gameObject().IsDestroyed())
            ++n;
    return ctx.Expect("children of " + a[0], std::to_string(n), a[1], a[2]);
}

bool ExpectRendered(qb::ScriptContext& ctx, const qb::ScriptArgs& a) {
    if (a.size() != 2)
        return ctx.Fail("usage: expect rendered PATH true|false");
    std::string why;
    qb::GameObject* go = qb::ResolveObject(ctx.engine, qb::Unquote(a[0]), why);
    if (!go)
        return ctx.Fail("no object '" + a[0] + "'");
    bool shown = false;
    for (qb::Renderer* r : go->GetComponentsInChildren<qb::Renderer>(false))
        shown = shown || r->enabled();
    return ctx.Expect("rendered " + a[0], shown ? "true" : "false", "==", a[1]);
}

// Hyphenated names: registered with plain strings (the macros would see "touch - on").
static const bool qbToysScriptRegistered = [] {
    qb::ScriptCommands::Register("touch-on", TouchOn);
    qb::ScriptCommands::Register("tap-on", TapOn);
    qb::ScriptCommands::Register("print-screen", PrintScreen);
    qb::ScriptCommands::Register("print-pos", PrintPos);
    qb::ScriptCommands::Register("ball-events", BallEvents);
    qb::ScriptCommands::RegisterExpect("pos", ExpectPos);
    qb::ScriptCommands::RegisterExpect("ball-events", ExpectBallEvents);
    qb::ScriptCommands::RegisterExpect("children", ExpectChildren);
    qb::ScriptCommands::RegisterExpect("rendered", ExpectRendered);
    return true;
}();

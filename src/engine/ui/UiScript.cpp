// Scenario commands on the UI:
//   click PATH                       click a button or toggle (must be active and interactable)
//   expect slider PATH OP VALUE      compare a slider's value (OP: == != < <= > >=)
//   expect toggle PATH true|false    a toggle's state
//   expect text PATH "..."           a text label's text (or: expect text PATH OP "...")
//   screen W H                       the screen is W x H pixels (a headless run's phone), the
//                                    safe area all of it; the UI is laid out again at once
//   expect inside PATH               every button, toggle and slider showing at or below PATH
//                                    lies wholly on the screen (within half a pixel)
// PATH is an object path from a scene root ("Canvas/MainPanel/PlayButton"), "@Type" for the
// object of the first active component of that type, or "@Type.field" for the object a
// reference field of that component points at.
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Script.h"
#include "engine/core/ScriptArgs.h"
#include "engine/core/ScriptTargets.h"
#include "engine/core/StrCat.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"

namespace qb {
namespace {

GameObject* Resolve(ScriptContext& ctx, const std::string& token) {
    std::string error;
    GameObject* go = ResolveObject(ctx.engine, Unquote(token), error);
    if (!go)
        ctx.Fail(error);
    return go;
}

template <class T> T* Need(ScriptContext& ctx, const std::string& token, const char* what) {
    GameObject* go = Resolve(ctx, token);
    if (!go)
        return nullptr;
    T* t = go->GetComponent<T>();
    if (!t)
        ctx.Fail(StrCat("'", PathOf(go), "' has no ", what));
    return t;
}

} // namespace

QB_SCRIPT_COMMAND(click, [](ScriptContext& ctx, const ScriptArgs& a) {
    if (a.size() != 1)
        return ctx.Fail("usage: click PATH");
    auto* ui = ctx.engine.GetSystem<UiSystem>();
    if (!ui)
        return ctx.Fail("the UI module is not running");
    GameObject* go = Resolve(ctx, a[0]);
    if (!go)
        return false;
    ui->UpdateLayout();
    std::string error;
    if (!ui->Click(*go, error))
        return ctx.Fail("cannot click: " + error);
    return true;
});

QB_SCRIPT_COMMAND(screen, [](ScriptContext& ctx, const ScriptArgs& a) {
    ScriptArgReader r(ctx, a, "screen W H (pixels)");
    int w = 0, h = 0;
    if (!r.Int(w) || !r.Int(h) || !r.End())
        return false;
    if (w < 16 || h < 16 || w > 16384 || h > 16384)
        return ctx.Fail("screen size must be 16..16384 pixels a side");
    ScreenState& s = ctx.engine.screen();
    s.width = w;
    s.height = h;
    s.safeArea = {0, 0, float(w), float(h)};
    if (auto* ui = ctx.engine.GetSystem<UiSystem>())
        ui->UpdateLayout();
    return true;
});

QB_SCRIPT_EXPECT(inside, [](ScriptContext& ctx, const ScriptArgs& a) {
    if (a.size() != 1)
        return ctx.Fail("usage: expect inside PATH");
    GameObject* root = Resolve(ctx, a[0]);
    if (!root)
        return false;
    if (auto* ui = ctx.engine.GetSystem<UiSystem>())
        ui->UpdateLayout();
    const ScreenState& s = ctx.engine.screen();
    constexpr float slack = 0.5f;
    int checked = 0;
    std::string outside;
    // Every control showing under the path (inactive branches are skipped).
    for (Selectable* sel : root->GetComponentsInChildren<Selectable>()) {
        GameObject& go = sel->gameObject();
        auto* rt = go.GetComponent<RectTransform>();
        if (!rt || !sel->enabled())
            continue;
        ++checked;
        const Rect r = rt->screenRect();
        if (r.x < -slack || r.y < -slack || r.x + r.width > float(s.width) + slack ||
            r.y + r.height > float(s.height) + slack)
            outside += (outside.empty() ? "" : ", ") + PathOf(&go) + " at (" + FormatFloat(r.x) +
                       ", " + FormatFloat(r.y) + ", " + FormatFloat(r.width) + ", " +
                       FormatFloat(r.height) + ")";
    }
    if (!outside.empty())
        return ctx.Mismatch("outside the " + std::to_string(s.width) + " x " +
                            std::to_string(s.height) + " screen: " + outside);
    if (checked == 0)
        return ctx.Mismatch("nothing to press showing at or below " + PathOf(root));
    return true;
});

QB_SCRIPT_EXPECT(slider, [](ScriptContext& ctx, const ScriptArgs& a) {
    if (a.size() != 3)
        return ctx.Fail("usage: expect slider PATH OP VALUE");
    auto* s = Need<Slider>(ctx, a[0], "slider");
    return s && ctx.Check(StrCat("slider ", PathOf(&s->gameObject())), FormatFloat(s->value), a[1],
                          a[2]);
});

QB_SCRIPT_EXPECT(toggle, [](ScriptContext& ctx, const ScriptArgs& a) {
    if (a.size() != 2 || (a[1] != "true" && a[1] != "false"))
        return ctx.Fail("usage: expect toggle PATH true|false");
    auto* t = Need<Toggle>(ctx, a[0], "toggle");
    return t && ctx.Check(StrCat("toggle ", PathOf(&t->gameObject())), t->isOn ? "true" : "false",
                          "==", a[1]);
});

QB_SCRIPT_EXPECT(text, [](ScriptContext& ctx, const ScriptArgs& a) {
    if (a.size() != 2 && a.size() != 3)
        return ctx.Fail("usage: expect text PATH \"TEXT\" (or: expect text PATH OP \"TEXT\")");
    auto* t = Need<Text>(ctx, a[0], "text label");
    if (!t)
        return false;
    const std::string op = a.size() == 3 ? a[1] : "==";
    const std::string what = StrCat("text ", PathOf(&t->gameObject()));
    if (op == "==" || op == "!=") {
        // Texts compare as texts: a label reading "3.0" is not "3".
        // The wanted text may hold escapes (\n for a line break).
        if ((t->text == ScriptUnquote(a.back())) != (op == "=="))
            return ctx.Mismatch(what + " is \"" + t->text + "\", expected " + op + " \"" +
                                ScriptUnquote(a.back()) + "\"");
        return true;
    }
    return ctx.Check(what, t->text, op, a.back());
});

} // namespace qb

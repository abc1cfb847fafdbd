// The scenario driver's core commands, registered like every module's (docs/scenarios.md):
//   seed N | prefs-file PATH | prefs memory          set-up, before the game starts
//   scene NAME | wait SECONDS | frames N
//   call TARGET OP ARGS… | call Class::Op ARGS…
//   set TARGET FIELD VALUE | set Class::member VALUE | set prefs int|float|string KEY VALUE
//   set active PATH on|off | set enabled TARGET [TYPE] on|off
//   print TARGET FIELD | print Class::member
//   expect [not] KIND …  (prefs, scene, log, no-log, active, enabled, screen, app, any module's
//                         kind, TARGET FIELD OP VALUE, Class::member OP VALUE)
#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Script.h"
#include "engine/core/ScriptArgs.h"
#include "engine/core/ScriptTargets.h"
#include "engine/core/Settings.h"
#include "engine/core/StrCat.h"

#include <cmath>
#include <iostream>

namespace qb {
namespace {

// Copies the tokens from index `from` on, each without its quotes. Call passes 1 for a class-level
// operation, where only the target comes first, and 2 for a component's, where target and
// operation name do. A `from` at or past the end gives an empty list, so an operation may be
// called with no arguments.
std::vector<std::string> Unquoted(const ScriptArgs& a, size_t from) {
    std::vector<std::string> out;
    for (size_t i = from; i < a.size(); ++i)
        out.push_back(Unquote(a[i]));
    return out;
}

// Puts the tokens back into one line with single blanks, quotes kept, for the message of a failed
// "expect not": {scene, Main} becomes "scene Main".
std::string Joined(const ScriptArgs& a) {
    std::string s;
    for (const auto& t : a)
        s += (s.empty() ? "" : " ") + t;
    return s;
}

// ---- Set-up ------------------------------------------------------------------------------

bool Seed(ScriptContext& ctx, const ScriptArgs& a) {
    ScriptArgReader r(ctx, a, "seed N");
    uint64_t seed;
    // The seed has no initial value. It is read only after UInt64 has returned true and so filled
    // it, and a left-over argument leaves the generator untouched.
    if (!r.UInt64(seed) || !r.End())
        return false;
    ctx.engine.random().Seed(seed);
    return true;
}

// Shared end of prefs-file and prefs. The engine takes ownership of the new store. A change after
// the start only logs a warning and still goes ahead, so whatever the game read earlier came from
// the previous store.
bool UseSettings(ScriptContext& ctx, std::unique_ptr<SettingsStore> store) {
    if (ctx.gameStarted)
        Log::Warning("scenario: the stored-settings store changes after the game has started");
    ctx.engine.SetSettings(std::move(store));
    return true;
}

bool PrefsFile(ScriptContext& ctx, const ScriptArgs& a) {
    ScriptArgReader r(ctx, a, "prefs-file PATH");
    std::string path;
    if (!r.Text(path) || !r.End())
        return false;
    return UseSettings(ctx, std::make_unique<SettingsStore>(path));
}

bool Prefs(ScriptContext& ctx, const ScriptArgs& a) {
    ScriptArgReader r(ctx, a, "prefs memory");
    // Accept only answers whether the word was there, so the usage message is set here for a
    // missing or different word as well as for extra arguments.
    if (!r.Accept("memory") || !r.End())
        return r.Usage();
    return UseSettings(ctx, std::make_unique<SettingsStore>());
}

// prefs-fault full|off: every write of the store fails as on a full disk (the failure path
// of whatever shows saving). Off is room again: the waiting changes are written at once, as
// the store's next retry would.
bool PrefsFault(ScriptContext& ctx, const ScriptArgs& a) {
    ScriptArgReader r(ctx, a, "prefs-fault full|off");
    std::string what;
    if (!r.Text(what) || !r.End())
        return false;
    // The word is checked before the store is touched, so a misspelt one leaves the current fault
    // state as it was.
    if (what != "full" && what != "off")
        return r.Bad("expected full or off, not '" + what + "'");
    // The fault has to be switched off before the Flush below, or that flush would still meet the
    // simulated full disk.
    ctx.engine.settings().SimulateFullDisk(what == "full");
    if (what == "off")
        ctx.engine.settings().Flush();
    return true;
}

// ---- Time and scenes ---------------------------------------------------------------------

bool SceneCmd(ScriptContext& ctx, const ScriptArgs& a) {
    ScriptArgReader r(ctx, a, "scene NAME");
    std::string name;
    if (!r.Text(name) || !r.End())
        return false;
    // A refused name fails at once and asks for no frame. A successful load is only pending here,
    // so an "expect scene" on the next line depends on the frame requested below.
    if (!ctx.engine.scenes().LoadScene(name))
        return ctx.Fail("no scene named '" + name + "'");
    ctx.framesToRun = 1; // the switch happens at the end of the next frame
    return true;
}

bool Wait(ScriptContext& ctx, const ScriptArgs& a) {
    ScriptArgReader r(ctx, a, "wait SECONDS");
    float s;
    if (!r.Float(s) || !r.End())
        return false;
    // Seconds become whole frames of the engine's fixed interval, rounded to the nearest. With an
    // interval of 0.02, "wait 0.5" gives 25 frames, while "wait 0.005" gives 0.25, which rounds to
    // no frame at all.
    const float frames = s / ctx.engine.FrameInterval();
    // Written as a negated "less than" so that NaN is refused too, since every comparison with NaN
    // is false. The bound also keeps a large count below what an int holds before the cast further
    // down.
    if (!(frames < 1e8f))
        return r.Bad("wait " + a[0] + " is too long (at most about a month of game time)");
    ctx.framesToRun = int(std::lround(frames));
    return true;
}

bool Frames(ScriptContext& ctx, const ScriptArgs& a) {
    ScriptArgReader r(ctx, a, "frames N");
    int n;
    if (!r.Int(n) || !r.End())
        return false;
    // The count replaces framesToRun rather than adding to it.
    ctx.framesToRun = n;
    return true;
}

// ---- Operations and fields ---------------------------------------------------------------

bool Call(ScriptContext& ctx, const ScriptArgs& a) {
    // Runs an operation by name, either class-level (the target holds "::") or on a component of
    // the target object. The arguments are not counted here: all that follow go to the operation,
    // which reports what it cannot use through err.
    ScriptArgReader r(ctx, a, "call @Type|PATH OP ARGS… | call Class::Op ARGS…");
    std::string target;
    // Read with its quotes, because ResolveObject removes them itself and the error messages then
    // show the target as the script wrote it.
    if (!r.Raw(target))
        return false;
    // Handed to the operation so that arguments naming objects can be looked up with the same path
    // and "@Type" rules as the target.
    const PathResolver resolver = ScriptResolver(ctx.engine);
    std::string err;
    if (target.find("::") != std::string::npos) {
        StaticOp* op = TypeRegistry::FindStaticOp(target);
        if (!op)
            return ctx.Fail("no class-level operation '" + target + "'");
        if (!op->call(Unquoted(a, 1), resolver, err))
            return ctx.Fail(target + ": " + err);
        return true;
    }
    std::string opName;
    if (!r.Text(opName))
        return false;
    GameObject* go = ResolveObject(ctx.engine, target, err);
    if (!go)
        return ctx.Fail(err);
    // The quotes must go before the test for '@' in the loop, since a quoted target starts with
    // '"'.
    const std::string bare = Unquote(target);
    for (auto& c : go->components()) {
        // Components without type information have no operations to look up, and the lines below
        // dereference type().
        if (!c->type())
            continue;
        // With a plain "@Type" only components of that type are asked, so another component on the
        // same object with an operation of the same name is not called by mistake. A path or
        // "@Type.field" names just an object, and there the first component that has the operation
        // gets the call.
        if (bare.starts_with('@') && bare.find('.') == std::string::npos &&
            !c->type()->IsA(TypeRegistry::Find(bare.substr(1))))
            continue;
        if (const OpInfo* op = c->type()->FindOp(opName)) {
            // The first match decides: when its call fails the command fails, and later components
            // are not tried.
            if (!op->call(c.get(), Unquoted(a, 2), resolver, err))
                return ctx.Fail(opName + ": " + err);
            return true;
        }
    }
    return ctx.Fail("no component of '" + target + "' has an operation '" + opName + "'");
}

bool SetPrefs(ScriptContext& ctx, const ScriptArgs& a) {
    // Reading starts at index 1 because Set passes its whole argument list, with the word "prefs"
    // still at index 0.
    ScriptArgReader r(ctx, a, "set prefs int|float|string KEY VALUE", 1);
    std::string type, key;
    if (!r.Text(type) || !r.Text(key))
        return false;
    auto& st = ctx.engine.settings();
    // The type word picks both the parser and the setter, so "set prefs int KEY 1.5" fails in the
    // reader. Each branch calls End before it stores, so a line with left-over words changes
    // nothing.
    if (type == "int") {
        int v;
        if (!r.Int(v) || !r.End())
            return false;
        st.SetInt(key, v);
    } else if (type == "float") {
        float v;
        if (!r.Float(v) || !r.End())
            return false;
        st.SetFloat(key, v);
    } else if (type == "string") {
        std::string v;
        if (!r.Text(v) || !r.End())
            return false;
        st.SetString(key, v);
    } else {
        // An unknown type word ends here with the usage, its value unread.
        return r.Usage();
    }
    return true;
}

bool SetActive(ScriptContext& ctx, const ScriptArgs& a) {
    ScriptArgReader r(ctx, a, "set active PATH on|off", 1);
    GameObject* go;
    bool on;
    if (!r.Object(go) || !r.Bool(on) || !r.End())
        return false;
    go->SetActive(on);
    return true;
}

bool SetEnabled(ScriptContext& ctx, const ScriptArgs& a) {
    ScriptArgReader r(ctx, a, "set enabled @Type|PATH [TYPE] on|off", 1);
    std::string target, type;
    bool on;
    // The optional TYPE is told by the number of arguments left after the target. "set enabled
    // @Slider off" leaves one, so type stays empty; "set enabled Canvas/Panel Slider off" leaves
    // two, so the first of them is the type. The count has to be taken after Raw and before Bool.
    if (!r.Raw(target) || (r.left() == 2 && !r.Text(type)) || !r.Bool(on) || !r.End())
        return false;
    std::string err;
    // An empty type is enough for a plain "@Type" target, which already names the component; a
    // path needs the type to pick one from the object.
    Component* c = ResolveComponent(ctx.engine, target, type, err);
    if (!c)
        return ctx.Fail(err);
    c->SetEnabled(on);
    return true;
}

bool Set(ScriptContext& ctx, const ScriptArgs& a) {
    const char* usage = "set TARGET FIELD VALUE | set Class::member VALUE | set prefs TYPE KEY "
                        "VALUE | set active PATH on|off | set enabled TARGET [TYPE] on|off";
    if (a.empty())
        return ctx.Fail(std::string("usage: ") + usage);
    // The special words count only with a fitting number of arguments. Otherwise the line falls
    // through to the field form, where "prefs", "active" or "enabled" is read as an object path:
    // "set prefs speed 3" has three arguments and sets the field speed of an object named prefs.
    if (a[0] == "prefs" && a.size() >= 4)
        return SetPrefs(ctx, a);
    if (a[0] == "active" && a.size() == 3)
        return SetActive(ctx, a);
    if (a[0] == "enabled" && (a.size() == 3 || a.size() == 4))
        return SetEnabled(ctx, a);
    const PathResolver resolver = ScriptResolver(ctx.engine);
    if (a[0].find("::") != std::string::npos) {
        if (a.size() < 2)
            return ctx.Fail(std::string("usage: ") + usage);
        StaticMember* m = TypeRegistry::FindStatic(a[0]);
        if (!m)
            return ctx.Fail("no class-level member '" + a[0] + "'");
        // A quoted text may hold escapes (a recording writes any string so).
        const std::string value =
            m->kind == FieldKind::String && a[1].size() >= 2 && a[1].front() == '"'
                ? "\"" + ScriptUnquote(a[1]) + "\""
                : a[1];
        // A String member gets its text with escapes read but still between quotes; other kinds
        // get the token as written. The error message shows the script's own spelling, not the
        // converted value.
        if (!m->set(value, resolver))
            return ctx.Fail("cannot set " + a[0] + " to " + a[1]);
        return true;
    }
    if (a.size() < 3)
        return ctx.Fail(std::string("usage: ") + usage);
    std::string err;
    FieldTarget t = ResolveField(ctx.engine, a[0], Unquote(a[1]), err);
    // A null field is the sign of failure for ResolveField; when it is set, the component is set
    // with it, so both can be dereferenced below.
    if (!t.field)
        return ctx.Fail(err);
    // Unlike the class-level branch, the token goes in exactly as written, quotes and escapes
    // included, and the field's own conversion deals with them.
    if (!t.field->fromString(*t.component, a[2], resolver))
        return ctx.Fail("cannot set " + a[1] + " to " + a[2]);
    return true;
}

bool Print(ScriptContext& ctx, const ScriptArgs& a) {
    if (a.empty())
        return ctx.Fail("usage: print TARGET FIELD | print Class::member");
    std::string value, err;
    if (a[0].find("::") != std::string::npos) {
        StaticMember* m = TypeRegistry::FindStatic(a[0]);
        if (!m)
            return ctx.Fail("no class-level member '" + a[0] + "'");
        value = m->get();
    } else {
        if (a.size() < 2)
            return ctx.Fail("usage: print TARGET FIELD");
        FieldTarget t = ResolveField(ctx.engine, a[0], Unquote(a[1]), err);
        if (!t.field)
            return ctx.Fail(err);
        value = t.field->toString(*t.component);
    }
    // The line repeats the names as the script wrote them, for example "@Slider value = 3" or
    // "Game::lives = 3". It is both kept in ctx.output and written to stdout here.
    const std::string line = a[0] + (a.size() > 1 ? " " + a[1] : "") + " = " + value;
    ctx.output.push_back(line);
    std::cout << line << "\n";
    return true;
}

// ---- Expectations ------------------------------------------------------------------------

bool ExpectPrefs(ScriptContext& ctx, const ScriptArgs& a) {
    const char* usage = "expect prefs int|float|string KEY OP VALUE [default D] | expect prefs "
                        "absent KEY";
    ScriptArgReader r(ctx, a, usage);
    if (r.Accept("absent")) {
        std::string key;
        if (!r.Text(key) || !r.End())
            return false;
        // Reported as a mismatch, not a plain failure, so "expect not prefs absent KEY" passes
        // when the key is stored. a[1] is the key as written, since a[0] is the word "absent".
        if (ctx.engine.settings().HasKey(key))
            return ctx.Mismatch("expected no stored key " + a[1] + ", but it is stored");
        return true;
    }
    std::string type, key, op, want;
    // The wanted value keeps its quotes because a stored string is put between quotes as well
    // before the comparison.
    if (!r.Text(type) || !r.Text(key) || !r.Op(op) || !r.Raw(want))
        return false;
    std::string fallback;
    // Without "default" the fallback stays empty, and a key that is not stored then reads as 0 or
    // as an empty text.
    if (r.Accept("default") && !r.Raw(fallback))
        return false;
    if (!r.End())
        return false;
    auto& st = ctx.engine.settings();
    const bool stored = st.HasKey(key);
    const std::string what = "prefs " + key;
    // "absent" asks whether the key is stored at all, whatever the game's default would read.
    if (Unquote(want) == "absent") {
        if (op != "==" && op != "!=")
            return r.Bad("absent compares only with == and !=");
        // True when the key's state agrees with the operator. "== absent" on a missing key gives
        // true != false, which holds; on a stored key it gives true != true, which does not. With
        // "!=" the two results swap.
        const bool ok = (op == "==") != stored;
        return ok || ctx.Mismatch("expected " + what + " " + op + " absent, but it is " +
                                  (stored ? "stored" : "not stored"));
    }
    std::string seen;
    if (type == "int") {
        int d = 0;
        // A default that does not parse is a usage error even when the key is stored and the
        // default would not be needed.
        if (!fallback.empty() && !ParseInt(Unquote(fallback), d))
            return r.Bad("'" + fallback + "' is not a whole number");
        seen = std::to_string(st.GetInt(key, d));
    } else if (type == "float") {
        float d = 0;
        if (!fallback.empty() && !ParseFloat(Unquote(fallback), d))
            return r.Bad("'" + fallback + "' is not a number");
        seen = FormatFloat(st.GetFloat(key, d));
    } else if (type == "string") {
        seen = "\"" + st.GetString(key, Unquote(fallback)) + "\"";
    } else {
        return r.Usage();
    }
    if (ctx.Expect(what, seen, op, want))
        return true;
    // The note is added only to a real mismatch, so that a reader can tell a stored value from the
    // default; any other error keeps its message unchanged.
    if (ctx.mismatch && !stored)
        ctx.error += " (not stored: the default)";
    return false;
}

bool ExpectScene(ScriptContext& ctx, const ScriptArgs& a) {
    ScriptArgReader r(ctx, a, "expect scene NAME");
    std::string name;
    if (!r.Text(name) || !r.End())
        return false;
    Scene* s = ctx.engine.scenes().activeScene();
    // With no active scene the seen name is "(none)", so the check reports a mismatch instead of
    // dereferencing null.
    const std::string seen = s ? s->name() : "(none)";
    if (seen != name)
        return ctx.Mismatch("expected scene " + name + ", seen " + seen);
    return true;
}

bool ExpectLog(ScriptContext& ctx, const ScriptArgs& a) {
    ScriptArgReader r(ctx, a, "expect log \"TEXT\" [count [OP] N]");
    std::string text;
    if (!r.Text(text))
        return false;
    // A plain failure, so "expect not log" does not pass merely because nothing was captured.
    // ExpectNoLog keeps the same rule.
    if (!ctx.log)
        return ctx.Fail("no log is captured in this run");
    const int n = ctx.log->Count(text);
    if (r.Accept("count")) {
        std::string op = "==", want;
        // The operator is optional and recognised by what is left: "count 2" leaves one argument
        // and keeps "==", "count >= 2" leaves two and reads the operator first.
        if (r.left() == 2 && !r.Op(op))
            return false;
        int count;
        if (!r.Int(count) || !r.End())
            return false;
        // The parsed number is written out again, so both sides reach the comparison as plain
        // whole numbers.
        return ctx.Expect("log lines containing \"" + text + "\"", std::to_string(n), op,
                          std::to_string(count));
    }
    if (!r.End())
        return false;
    // Without "count" one matching line is enough, however many there are.
    if (n == 0)
        return ctx.Mismatch("expected a log line containing \"" + text + "\"; none was written");
    return true;
}

bool ExpectNoLog(ScriptContext& ctx, const ScriptArgs& a) {
    ScriptArgReader r(ctx, a, "expect no-log \"TEXT\"");
    std::string text;
    if (!r.Text(text) || !r.End())
        return false;
    if (!ctx.log)
        return ctx.Fail("no log is captured in this run");
    if (ctx.log->Contains(text))
        return ctx.Mismatch("expected no log line containing \"" + text + "\"");
    return true;
}

bool ExpectActive(ScriptContext& ctx, const ScriptArgs& a) {
    ScriptArgReader r(ctx, a, "expect active PATH true|false");
    GameObject* go;
    bool want;
    if (!r.Object(go) || !r.Bool(want) || !r.End())
        return false;
    // Looks at activeInHierarchy(), the same state by which FindComponentOfType decides whether an
    // "@Type" target can be found.
    const bool seen = go->activeInHierarchy();
    if (seen != want)
        return ctx.Mismatch("expected " + a[0] + " active " + a[1] + ", seen " +
                            (seen ? "true" : "false"));
    return true;
}

bool ExpectEnabled(ScriptContext& ctx, const ScriptArgs& a) {
    ScriptArgReader r(ctx, a, "expect enabled @Type|PATH [TYPE] true|false");
    std::string target, type;
    bool want;
    if (!r.Raw(target) || (r.left() == 2 && !r.Text(type)) || !r.Bool(want) || !r.End())
        return false;
    std::string err;
    Component* c = ResolveComponent(ctx.engine, target, type, err);
    // A target that does not resolve is an error and not a mismatch, so "expect not enabled" on a
    // missing component still fails.
    if (!c)
        return ctx.Fail(err);
    if (c->enabled() != want)
        return ctx.Mismatch("expected " + target + (type.empty() ? "" : " " + type) + " enabled " +
                            (want ? "true" : "false") + ", seen " +
                            (c->enabled() ? "true" : "false"));
    return true;
}

// Writes a rectangle as "(x, y, width, height)", the bracketed form that the tokenizer keeps as
// one token, so a script can give the expected safe area the same way.
std::string RectText(const Rect& r) {
    return StrCat("(", FormatFloat(r.x), ", ", FormatFloat(r.y), ", ", FormatFloat(r.width), ", ",
                  FormatFloat(r.height), ")");
}

// Values the engine keeps outside components: the screen and the application.
bool ExpectScreen(ScriptContext& ctx, const ScriptArgs& a) {
    const char* usage = "expect screen width|height|safeArea|dpi|sleepTimeout OP VALUE";
    ScriptArgReader r(ctx, a, usage);
    std::string what, op, want;
    if (!r.Text(what) || !r.Op(op) || !r.Raw(want) || !r.End())
        return false;
    const ScreenState& s = ctx.engine.screen();
    std::string seen;
    if (what == "width")
        seen = std::to_string(s.width);
    else if (what == "height")
        seen = std::to_string(s.height);
    else if (what == "safeArea")
        seen = RectText(s.safeArea);
    else if (what == "dpi")
        seen = FormatFloat(s.dpi);
    else if (what == "sleepTimeout")
        seen = std::to_string(s.sleepTimeout);
    else
        return r.Bad("unknown screen value '" + what + "'");
    // Check words a mismatch with the seen value first, as in "screen width is 800, expected ==
    // 1024". Each value above was turned into text because the comparison takes strings and
    // decides itself how to read them.
    return ctx.Check("screen " + what, seen, op, want);
}

bool ExpectApp(ScriptContext& ctx, const ScriptArgs& a) {
    const char* usage = "expect app targetFrameRate|timeScale|platform|productName|identifier|"
                        "focused|paused|fullScreen OP VALUE";
    ScriptArgReader r(ctx, a, usage);
    std::string what, op, want;
    if (!r.Text(what) || !r.Op(op) || !r.Raw(want) || !r.End())
        return false;
    const ApplicationState& app = ctx.engine.application();
    const TimeState& time = ctx.engine.time();
    std::string seen;
    // The frame rate and the time scale come from the engine's time state, the rest from its
    // application state. Flags become the words "true" and "false" for the comparison.
    if (what == "targetFrameRate")
        seen = std::to_string(time.targetFrameRate);
    else if (what == "timeScale")
        seen = FormatFloat(time.timeScale);
    else if (what == "platform")
        seen = app.platform;
    else if (what == "productName")
        seen = app.productName;
    else if (what == "identifier")
        seen = app.identifier;
    else if (what == "focused")
        seen = app.isFocused ? "true" : "false";
    else if (what == "paused")
        seen = app.isPaused ? "true" : "false";
    else if (what == "fullScreen")
        seen = app.fullScreen ? "true" : "false";
    else
        return r.Bad("unknown application value '" + what + "'");
    return ctx.Check("app " + what, seen, op, want);
}

// expect TARGET FIELD OP VALUE, or expect Class::member OP VALUE
bool ExpectField(ScriptContext& ctx, const ScriptArgs& a) {
    // The fallback for an expectation whose first word is no registered kind. It gets the full
    // argument list, so a[0] is the target itself. The sizes are checked by hand because the
    // tokens are indexed directly, without a reader.
    if (!a.empty() && a[0].find("::") != std::string::npos) {
        if (a.size() < 3)
            return ctx.Fail("usage: expect Class::member OP VALUE");
        StaticMember* m = TypeRegistry::FindStatic(a[0]);
        if (!m)
            return ctx.Fail("no class-level member '" + a[0] + "'");
        return ctx.Expect(a[0], m->get(), a[1], a[2]);
    }
    if (a.size() < 4)
        return ctx.Fail("usage: expect TARGET FIELD OP VALUE");
    std::string err;
    FieldTarget t = ResolveField(ctx.engine, a[0], Unquote(a[1]), err);
    if (!t.field)
        return ctx.Fail(err);
    return ctx.Expect(a[0] + " " + a[1], t.field->toString(*t.component), a[2], a[3]);
}

bool Expect(ScriptContext& ctx, const ScriptArgs& a) {
    // "not" turns a value that does not match into a pass, and one that matches into a
    // failure; a usage error or a missing object stays an error.
    if (!a.empty() && a[0] == "not") {
        // The rest is evaluated by a recursive call, so any kind can be negated and a doubled
        // "not" cancels out.
        const ScriptArgs rest(a.begin() + 1, a.end());
        if (Expect(ctx, rest))
            return ctx.Mismatch("expected not: " + Joined(rest) + "; but it holds");
        // A false result without the mismatch mark is a usage error or a missing object; its
        // message is already set and passes through.
        if (!ctx.mismatch)
            return false;
        // The negated check passes, so the message and the mark left by the inner mismatch are
        // cleared and do not outlive this command.
        ctx.error.clear();
        ctx.mismatch = false;
        return true;
    }
    if (a.size() < 2)
        return ctx.Fail("usage: expect [not] KIND … (see docs/scenarios.md)");
    // A registered kind wins over an object of the same name. Its handler gets the arguments after
    // the kind: "expect scene Main" passes just {Main}.
    if (const ScriptCommand* handler = ScriptCommands::FindExpect(a[0]))
        return (*handler)(ctx, ScriptArgs(a.begin() + 1, a.end()));
    return ExpectField(ctx, a);
}

} // namespace

// The registrations below run while static objects are initialised, before main. The comma
// expression calls Register and then yields true, which gives each constant its value.
QB_SCRIPT_SETUP_COMMAND(seed, Seed);
// Registered by hand: the macro's name token cannot hold the hyphen.
static const bool qbScriptPrefsFile =
    (ScriptCommands::Register("prefs-file", PrefsFile, true), true);
QB_SCRIPT_SETUP_COMMAND(prefs, Prefs);
// Registered without the set-up flag, unlike its two neighbours, so using it starts the game first
// if that has not happened yet.
static const bool qbScriptPrefsFault = (ScriptCommands::Register("prefs-fault", PrefsFault), true);
QB_SCRIPT_COMMAND(scene, SceneCmd);
QB_SCRIPT_COMMAND(wait, Wait);
QB_SCRIPT_COMMAND(frames, Frames);
QB_SCRIPT_COMMAND(call, Call);
QB_SCRIPT_COMMAND(set, Set);
QB_SCRIPT_COMMAND(print, Print);
QB_SCRIPT_COMMAND(expect, Expect);
// Kinds are registered apart from commands, which lets words such as "scene" and "prefs" serve as
// both.
QB_SCRIPT_EXPECT(prefs, ExpectPrefs);
QB_SCRIPT_EXPECT(scene, ExpectScene);
QB_SCRIPT_EXPECT(log, ExpectLog);
QB_SCRIPT_EXPECT(no - log, ExpectNoLog);
QB_SCRIPT_EXPECT(active, ExpectActive);
QB_SCRIPT_EXPECT(enabled, ExpectEnabled);
QB_SCRIPT_EXPECT(screen, ExpectScreen);
QB_SCRIPT_EXPECT(app, ExpectApp);

} // namespace qb

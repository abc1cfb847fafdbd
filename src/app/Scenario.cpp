#include "app/Scenario.h"

#include "engine/core/Engine.h"
#include "engine/core/ScriptTargets.h"
#include "engine/core/Settings.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

namespace qb {

ScenarioRunner::ScenarioRunner(Engine& engine, std::function<void()> startGame)
    : engine_(engine), startGame_(std::move(startGame)), ctx_{engine} {
    capture_ = std::make_unique<LogCapture>(engine.log(), false);
}

ScenarioRunner::~ScenarioRunner() = default;

bool ScenarioRunner::Load(const std::string& file) {
    std::ifstream in(file);
    if (!in) {
        Fail(file + ": cannot be read");
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    LoadText(file, ss.str());
    return true;
}

void ScenarioRunner::LoadText(const std::string& name, const std::string& text) {
    file_ = name;
    ctx_.file = name;
    lines_.clear();
    std::stringstream ss(text);
    std::string line;
    while (std::getline(ss, line))
        lines_.push_back(line);
    next_ = 0;
}

void ScenarioRunner::Fail(const std::string& message) {
    failed_ = true;
    error_ = message;
}

void ScenarioRunner::EnsureStarted() {
    if (started_)
        return;
    started_ = true;
    if (startGame_)
        startGame_();
}

bool ScenarioRunner::Pump() {
    while (!failed_) {
        if (ctx_.framesToRun > 0) {
            --ctx_.framesToRun;
            return true;
        }
        if (!ctx_.afterFrames.empty()) {
            auto steps = std::move(ctx_.afterFrames);
            ctx_.afterFrames.clear();
            for (auto& step : steps)
                if (!step(ctx_)) {
                    Fail(file_ + ":" + std::to_string(ctx_.line) + ": " + ctx_.error);
                    return false;
                }
            continue;
        }
        if (next_ >= lines_.size()) {
            finished_ = true;
            return false;
        }
        const size_t index = next_++;
        ScriptArgs args;
        if (!ScriptCommands::Tokenize(lines_[index], args)) {
            Fail(file_ + ":" + std::to_string(index + 1) + ": unclosed quote or bracket");
            return false;
        }
        if (args.empty())
            continue;
        ctx_.line = int(index + 1);
        ctx_.error.clear();
        if (!Execute(args)) {
            Fail(file_ + ":" + std::to_string(index + 1) + ": " + lines_[index] + "\n  " +
                 ctx_.error);
            return false;
        }
    }
    return false;
}

bool ScenarioRunner::RunToEnd() {
    while (Pump())
        engine_.StepFrame();
    return !failed_;
}

static bool NeedArgs(ScriptContext& ctx, const ScriptArgs& a, size_t n, const char* usage) {
    if (a.size() < n)
        return ctx.Fail(std::string("usage: ") + usage);
    return true;
}

bool ScenarioRunner::Execute(const ScriptArgs& a) {
    ScriptContext& ctx = ctx_;
    const std::string& cmd = a[0];

    // --- Set-up commands: before the game starts ------------------------------------------
    if (cmd == "seed") {
        if (!NeedArgs(ctx, a, 2, "seed N"))
            return false;
        engine_.random().Seed(std::stoull(a[1]));
        return true;
    }
    if (cmd == "prefs-file" || (cmd == "prefs" && a.size() == 2 && a[1] == "memory")) {
        if (cmd == "prefs-file" && !NeedArgs(ctx, a, 2, "prefs-file PATH"))
            return false;
        if (started_)
            Log::Warning("scenario: the stored-settings store changes after the game has started");
        engine_.SetSettings(cmd == "prefs" ? std::make_unique<SettingsStore>()
                                           : std::make_unique<SettingsStore>(Unquote(a[1])));
        return true;
    }
    EnsureStarted();
    const PathResolver resolver = ScriptResolver(engine_);

    if (cmd == "scene") {
        if (!NeedArgs(ctx, a, 2, "scene NAME"))
            return false;
        if (!engine_.scenes().LoadScene(Unquote(a[1])))
            return ctx.Fail("no scene named '" + Unquote(a[1]) + "'");
        ctx.framesToRun = 1; // the switch happens at the end of the next frame
        return true;
    }
    if (cmd == "wait") {
        float s;
        if (!NeedArgs(ctx, a, 2, "wait SECONDS") || !ParseFloat(a[1], s))
            return ctx.Fail("usage: wait SECONDS");
        ctx.framesToRun = int(std::lround(s / engine_.FrameInterval()));
        return true;
    }
    if (cmd == "frames") {
        int n;
        if (!NeedArgs(ctx, a, 2, "frames N") || !ParseInt(a[1], n))
            return ctx.Fail("usage: frames N");
        ctx.framesToRun = n;
        return true;
    }
    if (cmd == "call") {
        if (!NeedArgs(ctx, a, 2, "call @Type|PATH|Class::Op [OP] ARGS…"))
            return false;
        std::string err;
        if (a[1].find("::") != std::string::npos) {
            StaticOp* op = TypeRegistry::FindStaticOp(a[1]);
            if (!op)
                return ctx.Fail("no class-level operation '" + a[1] + "'");
            std::vector<std::string> args(a.begin() + 2, a.end());
            for (auto& s : args)
                s = Unquote(s);
            if (!op->call(args, resolver, err))
                return ctx.Fail(a[1] + ": " + err);
            return true;
        }
        if (!NeedArgs(ctx, a, 3, "call @Type|PATH OP ARGS…"))
            return false;
        GameObject* go = ResolveObject(engine_, a[1], err);
        if (!go)
            return ctx.Fail(err);
        for (auto& c : go->components()) {
            if (!c->type())
                continue;
            if (a[1].starts_with('@') && a[1].find('.') == std::string::npos &&
                !c->type()->IsA(TypeRegistry::Find(a[1].substr(1))))
                continue;
            if (const OpInfo* op = c->type()->FindOp(a[2])) {
                std::vector<std::string> args(a.begin() + 3, a.end());
                for (auto& s : args)
                    s = Unquote(s);
                if (!op->call(c.get(), args, resolver, err))
                    return ctx.Fail(a[2] + ": " + err);
                return true;
            }
        }
        return ctx.Fail("no component of '" + a[1] + "' has an operation '" + a[2] + "'");
    }
    if (cmd == "set") {
        if (a.size() >= 5 && a[1] == "prefs") {
            const std::string key = Unquote(a[3]), value = Unquote(a[4]);
            auto& st = engine_.settings();
            if (a[2] == "int") {
                int v;
                if (!ParseInt(value, v))
                    return ctx.Fail("not a whole number: " + value);
                st.SetInt(key, v);
            } else if (a[2] == "float") {
                float v;
                if (!ParseFloat(value, v))
                    return ctx.Fail("not a number: " + value);
                st.SetFloat(key, v);
            } else if (a[2] == "string") {
                st.SetString(key, value);
            } else {
                return ctx.Fail("usage: set prefs int|float|string KEY VALUE");
            }
            return true;
        }
        if (!NeedArgs(
                ctx, a, 3,
                "set TARGET FIELD VALUE | set Class::member VALUE | set prefs TYPE KEY VALUE"))
            return false;
        if (a[1].find("::") != std::string::npos) {
            StaticMember* m = TypeRegistry::FindStatic(a[1]);
            if (!m)
                return ctx.Fail("no class-level member '" + a[1] + "'");
            if (!m->set(a[2], resolver))
                return ctx.Fail("cannot set " + a[1] + " to " + a[2]);
            return true;
        }
        if (!NeedArgs(ctx, a, 4, "set TARGET FIELD VALUE"))
            return false;
        std::string err;
        FieldTarget t = ResolveField(engine_, a[1], a[2], err);
        if (!t.field)
            return ctx.Fail(err);
        if (!t.field->fromString(*t.component, a[3], resolver))
            return ctx.Fail("cannot set " + a[2] + " to " + a[3]);
        return true;
    }
    if (cmd == "print") {
        if (!NeedArgs(ctx, a, 2, "print TARGET FIELD | print Class::member"))
            return false;
        std::string value, err;
        if (a[1].find("::") != std::string::npos) {
            StaticMember* m = TypeRegistry::FindStatic(a[1]);
            if (!m)
                return ctx.Fail("no class-level member '" + a[1] + "'");
            value = m->get();
        } else {
            if (!NeedArgs(ctx, a, 3, "print TARGET FIELD"))
                return false;
            FieldTarget t = ResolveField(engine_, a[1], a[2], err);
            if (!t.field)
                return ctx.Fail(err);
            value = t.field->toString(*t.component);
        }
        const std::string line = a[1] + (a.size() > 2 ? " " + a[2] : "") + " = " + value;
        ctx.output.push_back(line);
        std::cout << line << "\n";
        return true;
    }
    if (cmd == "expect") {
        if (!NeedArgs(ctx, a, 3, "expect …"))
            return false;
        const std::string& kind = a[1];
        if (kind == "prefs") {
            if (a.size() == 4 && a[2] == "absent") {
                if (engine_.settings().HasKey(Unquote(a[3])))
                    return ctx.Fail("expected no stored key " + a[3] + ", but it is stored");
                return true;
            }
            if (!NeedArgs(ctx, a, 6,
                          "expect prefs int|float|string KEY OP VALUE | expect prefs absent KEY"))
                return false;
            const std::string key = Unquote(a[3]);
            auto& st = engine_.settings();
            std::string seen;
            if (a[2] == "int")
                seen = std::to_string(st.GetInt(key, 0));
            else if (a[2] == "float")
                seen = FormatFloat(st.GetFloat(key, 0));
            else if (a[2] == "string")
                seen = "\"" + st.GetString(key, "") + "\"";
            else
                return ctx.Fail("usage: expect prefs int|float|string KEY OP VALUE");
            return ctx.Expect("prefs " + key, seen, a[4], a[5]);
        }
        if (kind == "scene") {
            Scene* s = engine_.scenes().activeScene();
            const std::string seen = s ? s->name() : "(none)";
            if (seen != Unquote(a[2]))
                return ctx.Fail("expected scene " + Unquote(a[2]) + ", seen " + seen);
            return true;
        }
        if (kind == "log") {
            const std::string text = Unquote(a[2]);
            if (!capture_->Contains(text))
                return ctx.Fail("expected a log line containing \"" + text +
                                "\"; none was written");
            return true;
        }
        if (kind == "no-log") {
            const std::string text = Unquote(a[2]);
            if (capture_->Contains(text))
                return ctx.Fail("expected no log line containing \"" + text + "\"");
            return true;
        }
        if (kind == "active") {
            if (!NeedArgs(ctx, a, 4, "expect active PATH true|false"))
                return false;
            std::string err;
            GameObject* go = ResolveObject(engine_, a[2], err);
            if (!go)
                return ctx.Fail(err);
            const std::string seen = go->activeInHierarchy() ? "true" : "false";
            if (seen != a[3])
                return ctx.Fail("expected " + a[2] + " active " + a[3] + ", seen " + seen);
            return true;
        }
        if (const ScriptCommand* handler = ScriptCommands::FindExpect(kind))
            return (*handler)(ctx, ScriptArgs(a.begin() + 2, a.end()));
        // expect TARGET FIELD OP VALUE, or expect Class::member OP VALUE
        if (a[1].find("::") != std::string::npos) {
            if (!NeedArgs(ctx, a, 4, "expect Class::member OP VALUE"))
                return false;
            StaticMember* m = TypeRegistry::FindStatic(a[1]);
            if (!m)
                return ctx.Fail("no class-level member '" + a[1] + "'");
            return ctx.Expect(a[1], m->get(), a[2], a[3]);
        }
        if (!NeedArgs(ctx, a, 5, "expect TARGET FIELD OP VALUE"))
            return false;
        std::string err;
        FieldTarget t = ResolveField(engine_, a[1], a[2], err);
        if (!t.field)
            return ctx.Fail(err);
        return ctx.Expect(a[1] + " " + a[2], t.field->toString(*t.component), a[3], a[4]);
    }
    if (const ScriptCommand* handler = ScriptCommands::Find(cmd))
        return (*handler)(ctx, ScriptArgs(a.begin() + 1, a.end()));
    return ctx.Fail("unknown command '" + cmd + "'");
}

} // namespace qb

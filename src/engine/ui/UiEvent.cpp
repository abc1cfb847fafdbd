/*
 * Loads, runs and prints the event calls bound in content. Reading has two stages: the JSON shape
 * is checked at once, while targets and operations are looked up in a deferred step that fills in
 * each call's target. When an event fires, components and operations are looked up again by name,
 * so a missing one costs a warning and not the remaining calls.
 */
#include "engine/ui/UiEvent.h"

#include "engine/core/Engine.h"
#include "engine/core/Json.h"
#include "engine/core/Reflection.h"

namespace qb {

void UiEventBase::InvokePersistent(const std::string* value) const {
    for (const PersistentCall& call : calls) {
        GameObject* go = call.target.Get();
        if (!go) {
            Log::Warning("UI event: the target of " + call.component + "." + call.method +
                         " is gone");
            continue;
        }
        Component* comp = go->GetComponentByName(call.component);
        const OpInfo* op = comp && comp->type() ? comp->type()->FindOp(call.method) : nullptr;
        if (!op) {
            Log::Warning("UI event: " + PathOf(go) + " has no " + call.component + "." +
                         call.method);
            continue;
        }
        std::vector<std::string> args;
        // A fixed argument wins over the event's value, and an empty string is passed when there
        // is neither. Operations without arguments ignore both.
        if (op->argc == 1)
            args.push_back(call.hasArg ? call.arg : value ? *value : std::string());
        Engine* engine = &go->engine();
        PathResolver resolve = [engine](std::string_view p) { return engine->FindByPath(p, true); };
        std::string error;
        // A failed call is logged and the loop goes on, so the later receivers still run.
        if (!op->call(comp, args, resolve, error))
            Log::Error("UI event: " + call.component + "." + call.method + ": " + error);
    }
}

void ReadPersistentCalls(std::vector<PersistentCall>& out, const Json& j, LoadContext& c,
                         int eventArgs) {
    c.BeginList(&out);
    out.clear();
    if (j.is_null()) {
        c.EndList();
        return;
    }
    // A single object is accepted as a list of one; null, handled above, leaves the event without
    // calls.
    const Json list = j.is_array() ? j : Json::array({j});
    const std::string base = c.where;
    // Sized once before the loop because each deferred check keeps a reference to its element.
    // Growing the vector later would move the elements and leave those references dangling.
    out.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& e = list[i];
        c.where = j.is_array() ? base + "/" + std::to_string(i) : base;
        // Copied for the deferred check, which runs after c.where has moved on and must still name
        // this entry in its messages.
        const std::string where = c.where;
        if (!e.is_object())
            c.Fail("expected a call {\"target\": path, \"component\": type, \"method\": name, "
                   "\"arg\": value}");
        for (auto& [key, value] : e.items())
            if (key != "target" && key != "component" && key != "method" && key != "arg" &&
                key != "comment")
                c.Fail("unknown key '" + key +
                       "' in a UI event call (target, component, method, arg)");
        for (const char* key : {"target", "component", "method"})
            if (!e.contains(key) || !e[key].is_string() || e[key].get<std::string>().empty())
                c.Fail(std::string("a UI event call needs \"") + key + "\" (a string)");
        PersistentCall& call = out[i];
        call.component = e["component"].get<std::string>();
        call.method = e["method"].get<std::string>();
        if (auto a = e.find("arg"); a != e.end()) {
            call.hasArg = true;
            if (a->is_string())
                call.arg = a->get<std::string>();
            else if (a->is_number() || a->is_boolean())
                call.arg = a->dump();
            else
                c.Fail("\"arg\" must be a string, a number or true/false");
        }
        const std::string path = e["target"].get<std::string>();
        // The lambda also holds the context by reference, so c must live until the deferred checks
        // have run. The code after each Fail relies on Fail not returning, as it uses the pointer
        // just tested.
        c.Defer([&call, path, where, &c, eventArgs] {
            c.where = where;
            GameObject* go = ResolveRefPath(c, path);
            Component* comp = go->GetComponentByName(call.component);
            if (!comp)
                c.Fail("object '" + path + "' has no component '" + call.component + "'");
            const OpInfo* op = comp->type() ? comp->type()->FindOp(call.method) : nullptr;
            if (!op)
                c.Fail("component '" + call.component + "' has no registered operation '" +
                       call.method + "'");
            // An operation with one argument needs a source for it: without "arg" it is rejected
            // on a button's click, which carries no value, but accepted on a slider's change,
            // which does.
            if (op->argc > 1 || (op->argc == 1 && !call.hasArg && eventArgs == 0))
                c.Fail("operation '" + call.method + "' takes " + std::to_string(op->argc) +
                       " argument(s); give one \"arg\" or bind an operation with none");
            call.target = Ref<GameObject>(go);
        });
    }
    c.where = base;
    c.EndList();
}

// Gives text such as [Canvas/Menu:Shop.Open(7), null:Shop.Close], where null marks a target that
// is unset or gone.
std::string PersistentCallsToString(const std::vector<PersistentCall>& calls) {
    std::string s = "[";
    for (size_t i = 0; i < calls.size(); ++i) {
        const PersistentCall& c = calls[i];
        GameObject* go = c.target.Get();
        s += (i ? ", " : "") + (go ? PathOf(go) : std::string("null")) + ":" + c.component + "." +
             c.method;
        if (c.hasArg)
            s += "(" + c.arg + ")";
    }
    return s + "]";
}

} // namespace qb

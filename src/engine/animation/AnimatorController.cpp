/*
 * Builds an AnimatorController from JSON and answers lookups on it by name hash. Load (a resource
 * path) and Parse (a text) both lead to FromJson, which runs one ControllerReader over the
 * document and fills the controller in place. Parameters are read before layers, because
 * conditions and behaviours refer to them. Each layer takes two passes: the first creates its
 * machines and states, the second reads transitions and default states, and then the destination
 * names collected on the way are turned into indices. States, machines and parameters refer to
 * each other by index, so the order in which they are appended is part of the result.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/StrCat.h"

#include <cmath>
#include <set>

namespace qb {

// ---- Hash ------------------------------------------------------------------------------------

int AnimatorStringToHash(std::string_view name) {
    return HashName(name);
}

// ---- Lookups ----------------------------------------------------------------------------------

int AnimatorController::FindParameter(int nameHash) const {
    // The index returned is what a condition stores as its parameter, so the array must keep its
    // order once conditions have been read. An unknown hash gives -1.
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].nameHash == nameHash)
            return int(i);
    return -1;
}

// An empty string means the parameter exists with the wanted type; any other result is a message
// ready to show to the content author. ReadBehaviours treats the result of a behaviour's
// CheckController the same way.
std::string AnimatorController::CheckParameter(NameId name, AnimatorParameterType type) const {
    // Indexed by the numeric value of AnimatorParameterType, so the entries must stand in the
    // order of that enum. A new parameter type needs an entry here too.
    static constexpr const char* kKinds[] = {"a bool", "a float", "an int", "a trigger"};
    const std::string shown = StrCat("'", name.name(), "'");
    const int i = FindParameter(name.hash());
    if (i < 0)
        return "no parameter named " + shown + " (declare it under \"parameters\" as " +
               kKinds[int(type)] + ")";
    if (parameters[size_t(i)].type != type)
        return "parameter " + shown + " is " + kKinds[int(parameters[size_t(i)].type)] +
               "; this needs " + kKinds[int(type)];
    return {};
}

// Full paths are tried over the whole layer before any short name, so a path can't be shadowed by
// a short name. With states Base.Idle (0) and Base.Swim.Idle (1), the hash of "Base.Swim.Idle"
// gives 1, while the hash of "Idle" gives 0, the first in reading order. A layer out of range
// gives -1 like an unknown state.
int AnimatorController::FindState(int layer, int hash) const {
    if (layer < 0 || layer >= int(layers.size()))
        return -1;
    const auto& states = layers[size_t(layer)].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].fullPathHash == hash)
            return int(i);
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == hash)
            return int(i);
    return -1;
}

// ---- Reading ------------------------------------------------------------------------------------

namespace {

/// Reads one controller file. Every Fail names the JSON pointer of the offending value.
struct ControllerReader {
    // Filled while reading. When Fail throws, the controller is left half built, and FromJson lets
    // go of it without returning it.
    AnimatorController& c;
    std::string where;

    [[noreturn]] void Fail(const std::string& at, const std::string& what) const {
        throw ContentError(at, what);
    }

    // Both forms extend a JSON pointer by one step: joining "/layers", 0 and "name" in turn gives
    // "/layers/0/name".
    static std::string Join(const std::string& base, std::string_view key) {
        return base + "/" + std::string(key);
    }
    static std::string Join(const std::string& base, size_t i) {
        return base + "/" + std::to_string(i);
    }

    // Run on an object before its fields are read, so that a misspelled optional key is reported
    // instead of quietly leaving its default in place. "comment" is accepted in each object
    // checked here.
    void CheckKeys(const Json& j, const std::string& at,
                   const std::set<std::string, std::less<>>& allowed, const char* what) const {
        if (!j.is_object())
            Fail(at, std::string("expected an object (") + what + ")");
        for (auto& [key, value] : j.items()) {
            if (key == "comment" || allowed.contains(key))
                continue;
            std::string list;
            for (auto& k : allowed)
                list += (list.empty() ? "" : ", ") + k;
            Fail(Join(at, key), "unknown key '" + key + "' (" + what + " has " + list + ")");
        }
    }

    // A missing key is an error only when `required` is set, but a value of the wrong kind is an
    // error even for an optional key.
    std::string String(const Json& j, const std::string& at, const char* key, bool required,
                       std::string fallback = "") const {
        auto it = j.find(key);
        if (it == j.end()) {
            if (required)
                Fail(at, std::string("expected a string \"") + key + "\"");
            return fallback;
        }
        if (!it->is_string())
            Fail(Join(at, key), "expected a string");
        return it->get<std::string>();
    }
    float Number(const Json& j, const std::string& at, const char* key, float fallback) const {
        auto it = j.find(key);
        if (it == j.end())
            return fallback;
        if (!it->is_number())
            Fail(Join(at, key), "expected a number");
        const float v = it->get<float>();
        // The test comes after the conversion to float, because a number can be finite in the file
        // and still not fit: 1e39 is beyond the largest float, about 3.4e38, and becomes infinite.
        if (!std::isfinite(v))
            Fail(Join(at, key), "expected a finite number");
        return v;
    }
    bool Bool(const Json& j, const std::string& at, const char* key, bool fallback) const {
        auto it = j.find(key);
        if (it == j.end())
            return fallback;
        if (!it->is_boolean())
            Fail(Join(at, key), "expected true or false");
        return it->get<bool>();
    }
    // Returns nullptr for a missing key and a pointer to an empty array for an empty one;
    // ReadLayer's caller refuses both for "layers", elsewhere both mean no entries. The pointer
    // leads into the parsed document and is good only while that document lives.
    const Json* Array(const Json& j, const std::string& at, const char* key) const {
        auto it = j.find(key);
        if (it == j.end())
            return nullptr;
        if (!it->is_array())
            Fail(Join(at, key), "expected an array");
        return &*it;
    }
    Vec3 Vector(const Json& j, const std::string& at) const {
        if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() ||
            !j[2].is_number())
            Fail(at, "expected an array of 3 numbers");
        return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    }

    // Must run before the layers are read: ReadCondition looks names up in c.parameters and keeps
    // the index it finds.
    void ReadParameters(const Json& root) {
        const Json* list = Array(root, "", "parameters");
        if (!list)
            return;
        std::set<std::string, std::less<>> seen;
        for (size_t i = 0; i < list->size(); ++i) {
            const Json& p = (*list)[i];
            const std::string at = Join("/parameters", i);
            CheckKeys(p, at, {"name", "type", "default"}, "a parameter");
            AnimatorParameterDef def;
            def.name = String(p, at, "name", true);
            if (def.name.empty())
                Fail(Join(at, "name"), "expected a non-empty parameter name");
            if (!seen.insert(def.name).second)
                Fail(Join(at, "name"), "parameter '" + def.name + "' is declared twice");
            def.nameHash = AnimatorStringToHash(def.name);
            const std::string type = String(p, at, "type", true);
            if (type == "bool")
                def.type = AnimatorParameterType::Bool;
            else if (type == "float")
                def.type = AnimatorParameterType::Float;
            else if (type == "int")
                def.type = AnimatorParameterType::Int;
            else if (type == "trigger")
                def.type = AnimatorParameterType::Trigger;
            else
                Fail(Join(at, "type"),
                     "expected \"bool\", \"float\", \"int\" or \"trigger\", not '" + type + "'");
            // Every kind of default ends up in the one field defaultFloat: true becomes 1, false
            // 0, and the int 7 becomes 7.0. Whoever reads it has to go by the type to turn it
            // back.
            if (auto d = p.find("default"); d != p.end()) {
                const std::string dat = Join(at, "default");
                switch (def.type) {
                case AnimatorParameterType::Bool:
                case AnimatorParameterType::Trigger:
                    if (!d->is_boolean())
                        Fail(dat, "expected true or false");
                    def.defaultFloat = d->get<bool>() ? 1.0f : 0.0f;
                    break;
                case AnimatorParameterType::Int:
                    // This asks how the number is written, not whether it is whole: 2 passes,
                    // while 2.0 counts as a floating-point number to the JSON library and is
                    // refused.
                    if (!d->is_number_integer())
                        Fail(dat, "expected a whole number");
                    def.defaultFloat = float(d->get<int>());
                    break;
                case AnimatorParameterType::Float:
                    if (!d->is_number())
                        Fail(dat, "expected a number");
                    def.defaultFloat = d->get<float>();
                    break;
                }
            }
            c.parameters.push_back(std::move(def));
        }
    }

    // Transitions name their destination by text; it is resolved once the layer's states and
    // machines are all known.
    struct PendingTarget {
        // Points into the vector that holds the transition, so that vector must neither grow nor
        // be destroyed before the destination has been resolved.
        AnimatorTransitionDef* transition;
        std::string text;
        std::string at;
        // True for transitions listed under a state; Any State, entry and exit transitions may not
        // name "Exit" as their destination.
        bool allowExit;
    };
    std::vector<PendingTarget> pending;

    // Ties a condition to a parameter by index and checks that the mode suits the parameter's
    // type, so that a mismatch stops the load instead of showing up as a transition that
    // misbehaves in play.
    AnimatorConditionDef ReadCondition(const Json& j, const std::string& at) const {
        CheckKeys(j, at, {"parameter", "mode", "threshold"}, "a condition");
        AnimatorConditionDef def;
        const std::string name = String(j, at, "parameter", true);
        def.parameter = c.FindParameter(name);
        if (def.parameter < 0)
            Fail(Join(at, "parameter"),
                 "no parameter named '" + name + "' (declare it under \"parameters\")");
        const AnimatorParameterType type = c.parameters[size_t(def.parameter)].type;
        const std::string mode = String(j, at, "mode", true);
        using M = AnimatorConditionMode;
        using T = AnimatorParameterType;
        // Stays false unless the branch for the mode accepts the parameter's type. "Less" on a
        // bool, for example, is a known mode, passes through its branch and is then refused by the
        // check below. A trigger can be tested with If alone.
        bool fits = false;
        if (mode == "If") {
            def.mode = M::If;
            fits = type == T::Bool || type == T::Trigger;
        } else if (mode == "IfNot") {
            def.mode = M::IfNot;
            fits = type == T::Bool;
        } else if (mode == "Greater") {
            def.mode = M::Greater;
            fits = type == T::Float || type == T::Int;
        } else if (mode == "Less") {
            def.mode = M::Less;
            fits = type == T::Float || type == T::Int;
        } else if (mode == "Equals") {
            def.mode = M::Equals;
            fits = type == T::Int;
        } else if (mode == "NotEqual") {
            def.mode = M::NotEqual;
            fits = type == T::Int;
        } else {
            Fail(Join(at, "mode"),
                 "expected If, IfNot, Greater, Less, Equals or NotEqual, not '" + mode + "'");
        }
        if (!fits)
            Fail(Join(at, "mode"),
                 "mode " + mode + " does not apply to parameter '" + name +
                     "' (If: bool or trigger; IfNot: bool; Greater/Less: float or int; "
                     "Equals/NotEqual: int)");
        // If and IfNot compare with nothing, so they may leave the threshold out. For the other
        // modes a missing threshold would otherwise be read as 0 and give a condition that looks
        // valid.
        const bool needsThreshold = def.mode != M::If && def.mode != M::IfNot;
        if (needsThreshold && !j.contains("threshold"))
            Fail(at, "mode " + mode + " needs a \"threshold\"");
        def.threshold = Number(j, at, "threshold", 0);
        // Only equality needs a whole number: an int can never equal 2.5, so Equals 2.5 would
        // never hold and NotEqual 2.5 would hold at all times. Greater 2.5 is accepted, since it
        // divides 2 from 3.
        if (type == T::Int && needsThreshold && std::floor(def.threshold) != def.threshold &&
            (def.mode == M::Equals || def.mode == M::NotEqual))
            Fail(Join(at, "threshold"), "expected a whole number for an int parameter");
        return def;
    }

    // The kind settles which keys are allowed, whether a condition or exit time is demanded, and
    // whether "Exit" may be the destination.
    enum class TransitionKind { State, Any, Entry, Exit };

    // `machine` is the machine in which the destination name is looked up first, which is not
    // always the one that lists the transition: exit transitions are passed the parent. The
    // destination itself is only queued in `pending` here.
    void ReadTransitions(const Json& owner, const std::string& ownerAt, const char* key,
                         int machine, TransitionKind kind,
                         std::vector<AnimatorTransitionDef>& out) {
        const Json* list = Array(owner, ownerAt, key);
        if (!list)
            return;
        // `out` has to be empty on entry, because the second loop pairs out[i] with entry i of the
        // list.
        out.reserve(list->size());
        std::vector<std::string> tos;
        for (size_t i = 0; i < list->size(); ++i) {
            const Json& t = (*list)[i];
            const std::string at = Join(Join(ownerAt, key), i);
            if (kind == TransitionKind::Entry || kind == TransitionKind::Exit)
                CheckKeys(t, at, {"to", "conditions"}, "an entry or exit transition");
            else if (kind == TransitionKind::Any)
                CheckKeys(t, at,
                          {"to", "conditions", "hasExitTime", "exitTime", "duration", "offset",
                           "canTransitionToSelf"},
                          "a transition");
            else
                CheckKeys(t, at,
                          {"to", "conditions", "hasExitTime", "exitTime", "duration", "offset"},
                          "a transition");
            AnimatorTransitionDef def;
            def.machine = machine;
            if (const Json* conds = Array(t, at, "conditions"))
                for (size_t k = 0; k < conds->size(); ++k)
                    def.conditions.push_back(
                        ReadCondition((*conds)[k], Join(Join(at, "conditions"), k)));
            // These reads are shared by all kinds. For entry and exit transitions CheckKeys has
            // already refused the timing keys, so they end up with the defaults.
            def.hasExitTime = Bool(t, at, "hasExitTime", false);
            // Counted in passes of the state, not in seconds: with a length of 2 seconds and speed
            // 1, an exit time of 0.75 is reached after 1.5 seconds. The default of 1 is the end of
            // the first pass, and values above 1 are allowed.
            def.exitTime = Number(t, at, "exitTime", 1.0f);
            if (def.exitTime < 0)
                Fail(Join(at, "exitTime"), "expected an exit time of 0 or more");
            def.duration = Number(t, at, "duration", 0.0f);
            if (def.duration < 0)
                Fail(Join(at, "duration"), "expected a duration of 0 or more seconds");
            def.offset = Number(t, at, "offset", 0.0f);
            if (def.offset < 0)
                Fail(Join(at, "offset"), "expected an offset of 0 or more");
            def.canTransitionToSelf = Bool(t, at, "canTransitionToSelf", false);
            // Without a condition or an exit time nothing would hold the transition back, and its
            // state would be left as soon as it was evaluated. Entry and exit transitions may be
            // unconditional, since they are chosen only when a machine is entered or left.
            if (kind != TransitionKind::Entry && kind != TransitionKind::Exit &&
                def.conditions.empty() && !def.hasExitTime)
                Fail(at, "a transition needs at least one condition or \"hasExitTime\": true");
            tos.push_back(String(t, at, "to", true));
            out.push_back(std::move(def));
        }
        // Pointers into `out` stay valid: it is not resized again.
        for (size_t i = 0; i < list->size(); ++i)
            pending.push_back({&out[i], tos[i], Join(Join(Join(ownerAt, key), i), "to"),
                               kind == TransitionKind::State});
    }

    // The allowed keys depend on the behaviour's type, so each key is matched against that type's
    // reflected fields instead of going through CheckKeys. What is kept is the type name and the
    // JSON of the fields; the instance made here serves only to check them.
    void ReadBehaviours(const Json& owner, const std::string& ownerAt,
                        std::vector<AnimatorBehaviourDef>& out) {
        const Json* list = Array(owner, ownerAt, "behaviours");
        if (!list)
            return;
        for (size_t i = 0; i < list->size(); ++i) {
            const Json& b = (*list)[i];
            const std::string at = Join(Join(ownerAt, "behaviours"), i);
            if (!b.is_object())
                Fail(at, "expected a behaviour object with a \"type\"");
            const std::string type = String(b, at, "type", true);
            const TypeInfo* info = nullptr;
            auto probe = TypeRegistry::Create(type, &info);
            static const TypeInfo* base = TypeRegistry::Find(typeid(StateMachineBehaviour));
            // The registry is asked by name alone, so the IsA test is what makes sure the probe
            // really is a state behaviour. The static_cast further down depends on it.
            if (!probe || !info || !base || !info->IsA(base))
                Fail(Join(at, "type"),
                     "unknown state behaviour '" + type +
                         "' (register a StateMachineBehaviour subclass with QB_REFLECT)");
            AnimatorBehaviourDef def;
            def.type = type;
            def.where = at;
            Json fields = Json::object();
            // Apply every field once to a probe instance, so bad values fail at load.
            LoadContext ctx;
            ctx.file = c.name;
            // No scene object is at hand while a controller loads, so each object lookup made
            // through this context comes back null.
            ctx.resolve = [](std::string_view) -> GameObject* { return nullptr; };
            for (auto& [key, value] : b.items()) {
                if (key == "type" || key == "comment")
                    continue;
                ctx.where = Join(at, key);
                const FieldInfo* f = info->FindField(key);
                if (!f)
                    Fail(ctx.where, "behaviour '" + type + "' has no field '" + key + "'");
                f->fromJson(*probe, value, ctx);
                fields[key] = value;
            }
            def.fields = std::make_shared<const Json>(std::move(fields));
            // Work that field readers put off runs once all fields are set, and before
            // CheckController, which therefore sees the behaviour complete.
            for (auto& d : ctx.deferred)
                d();
            // Names in the fields (a parameter to drive) must exist in this controller.
            const auto& behaviour = static_cast<const StateMachineBehaviour&>(*probe);
            // At this point the controller holds all its parameters and the layers already
            // finished, but not the layer being read, which is appended at the end of ReadLayer. A
            // CheckController may rely on parameters, not on states of its own layer.
            if (std::string wrong = behaviour.CheckController(c); !wrong.empty())
                Fail(at, "behaviour '" + type + "': " + wrong);
            out.push_back(std::move(def));
        }
    }

    // Creates the state without its transitions: their key is accepted here, but ReadLayer reads
    // them later, when all the names they may lead to exist.
    void ReadState(AnimatorLayerDef& layer, int machine, const Json& s, const std::string& at) {
        CheckKeys(
            s, at,
            {"name", "tag", "length", "speed", "loop", "rootMotion", "transitions", "behaviours"},
            "a state");
        AnimatorStateDef def;
        def.name = String(s, at, "name", true);
        // The dot separates the parts of a path and "Exit" is a reserved destination, so a state
        // with such a name could not be addressed by a transition.
        if (def.name.empty() || def.name.find('.') != std::string::npos || def.name == "Exit")
            Fail(Join(at, "name"), "expected a state name without '.' (and not \"Exit\")");
        // The machine's path must already be set: a state Idle in machine Base.Swim gets
        // "Base.Swim.Idle".
        def.fullPath = layer.machines[size_t(machine)].fullPath + "." + def.name;
        def.tag = String(s, at, "tag", false);
        def.nameHash = AnimatorStringToHash(def.name);
        def.fullPathHash = AnimatorStringToHash(def.fullPath);
        def.tagHash = AnimatorStringToHash(def.tag);
        def.length = Number(s, at, "length", 1.0f);
        // Playback divides by the length to get normalised time, so zero can't be allowed. A speed
        // of 0 is fine and holds the state still.
        if (!(def.length > 0))
            Fail(Join(at, "length"), "expected a length above 0 seconds");
        def.speed = Number(s, at, "speed", 1.0f);
        if (def.speed < 0)
            Fail(Join(at, "speed"), "expected a speed of 0 or more");
        def.loop = Bool(s, at, "loop", false);
        if (auto rm = s.find("rootMotion"); rm != s.end()) {
            const std::string rat = Join(at, "rootMotion");
            CheckKeys(*rm, rat, {"velocity", "angularVelocity"}, "root motion");
            if (auto v = rm->find("velocity"); v != rm->end())
                def.rootVelocity = Vector(*v, Join(rat, "velocity"));
            if (auto v = rm->find("angularVelocity"); v != rm->end())
                def.rootAngularVelocity = Vector(*v, Join(rat, "angularVelocity"));
        }
        def.machine = machine;
        ReadBehaviours(s, at, def.behaviours);
        // A state lives in the layer's flat array, and its machine lists it by index. The index is
        // taken before the push, when the size is that of the new element.
        const int index = int(layer.states.size());
        layer.states.push_back(std::move(def));
        layer.machines[size_t(machine)].states.push_back(index);
    }

    // Reads a machine; states' transitions are read after all states of the layer exist.
    struct StateSource {
        // An index rather than a pointer, because the array of states still grows and may move
        // while the rest of the layer is read. The JSON pointer is stable, as the document isn't
        // changed.
        int state;
        const Json* json;
        std::string at;
    };
    std::vector<StateSource> stateSources;
    struct MachineSource {
        int machine;
        const Json* json;
        std::string at;
    };
    std::vector<MachineSource> machineSources;

    // Expects layer.machines[index] to exist with its name, path and parent filled in. The
    // machine's own states are appended first and then each sub-machine is read to its full depth,
    // so machine indices follow the order of the file with parents before children.
    void ReadMachine(AnimatorLayerDef& layer, int index, const Json& m, const std::string& at,
                     int depth) {
        // The root counts as 0, so sub-machines down to depth 32 pass and one at depth 33 is
        // refused. This bounds the recursion for any input.
        if (depth > 32)
            Fail(at, "state machines nest too deeply (more than 32 levels)");
        CheckKeys(m, at,
                  {"name", "defaultState", "states", "stateMachines", "anyStateTransitions",
                   "entryTransitions", "exitTransitions", "behaviours"},
                  "a state machine");
        ReadBehaviours(m, at, layer.machines[size_t(index)].behaviours);
        // States and sub-machines share one set of names, so a name within a machine means exactly
        // one of them when a transition or a default state uses it. The same name in another
        // machine is no conflict.
        std::set<std::string, std::less<>> names;
        if (const Json* states = Array(m, at, "states"))
            for (size_t i = 0; i < states->size(); ++i) {
                const std::string sat = Join(Join(at, "states"), i);
                ReadState(layer, index, (*states)[i], sat);
                const std::string& n = layer.states.back().name;
                if (!names.insert(n).second)
                    Fail(Join(sat, "name"),
                         "the name '" + n + "' is used twice in this state machine");
                stateSources.push_back({int(layer.states.size()) - 1, &(*states)[i], sat});
            }
        if (const Json* subs = Array(m, at, "stateMachines"))
            for (size_t i = 0; i < subs->size(); ++i) {
                const Json& sm = (*subs)[i];
                const std::string mat = Join(Join(at, "stateMachines"), i);
                if (!sm.is_object())
                    Fail(mat, "expected a state machine object");
                AnimatorMachineDef def;
                def.name = String(sm, mat, "name", true);
                if (def.name.empty() || def.name.find('.') != std::string::npos ||
                    def.name == "Exit")
                    Fail(Join(mat, "name"),
                         "expected a state machine name without '.' (and not \"Exit\")");
                if (!names.insert(def.name).second)
                    Fail(Join(mat, "name"),
                         "the name '" + def.name + "' is used twice in this state machine");
                def.fullPath = layer.machines[size_t(index)].fullPath + "." + def.name;
                def.parent = index;
                const int sub = int(layer.machines.size());
                layer.machines.push_back(std::move(def));
                // Looked up by index again rather than through a kept reference, since the
                // push_back above, like those in the recursive call, can move the array.
                layer.machines[size_t(index)].machines.push_back(sub);
                ReadMachine(layer, sub, sm, mat, depth + 1);
            }
        const auto& md = layer.machines[size_t(index)];
        // A machine holding only sub-machines passes, but each of those is checked in turn, so
        // every machine has a state somewhere below it. The choice of a default state in ReadLayer
        // relies on at least one of the two lists having an entry.
        if (md.states.empty() && md.machines.empty())
            Fail(at, "a state machine needs at least one state");
        machineSources.push_back({index, &m, at});
    }

    /// Resolves "Name", "Sub.Name" relative to `machine`, or a path from the root.
    bool Resolve(const AnimatorLayerDef& layer, int machine, std::string_view text,
                 AnimatorTarget& out) const {
        // Follows the text down from one machine, a part at a time. For "Swim.Idle" the first
        // round finds sub-machine Swim and leaves "Idle"; the second has no dot left and looks for
        // a state, then a machine, of that name. A middle part that names no sub-machine ends the
        // walk with false.
        auto walk = [&](int from) {
            int m = from;
            std::string_view rest = text;
            while (true) {
                const size_t dot = rest.find('.');
                const std::string_view part = rest.substr(0, dot);
                const bool last = dot == std::string_view::npos;
                const auto& md = layer.machines[size_t(m)];
                int nextMachine = -1;
                for (int sub : md.machines)
                    if (layer.machines[size_t(sub)].name == part)
                        nextMachine = sub;
                if (last) {
                    for (int s : md.states)
                        if (layer.states[size_t(s)].name == part) {
                            out = {AnimatorTarget::Kind::State, s};
                            return true;
                        }
                    // The target stays a machine and isn't reduced to a state here, because entry
                    // transitions have conditions that depend on parameter values at run time.
                    if (nextMachine >= 0) {
                        out = {AnimatorTarget::Kind::Machine, nextMachine};
                        return true;
                    }
                    return false;
                }
                if (nextMachine < 0)
                    return false;
                m = nextMachine;
                rest = rest.substr(dot + 1);
            }
        };
        // The nearest name wins: from a machine Swim that has its own Idle, "Idle" means that one,
        // even if the root has an Idle too. Only when nothing matches there is the text read from
        // the root.
        if (walk(machine) || walk(0))
            return true;
        // A full path that starts with the layer's name.
        const std::string prefix = layer.name + ".";
        if (!text.starts_with(prefix))
            return false;
        // `walk` captured `text` by reference, so it now sees the shortened path: in layer Base,
        // "Base.Swim.Idle" is walked as "Swim.Idle". The prefix includes the dot, so
        // "Basement.Idle" is not mistaken for a path in Base.
        text.remove_prefix(prefix.size());
        return walk(0);
    }

    void ReadLayer(const Json& l, const std::string& at) {
        CheckKeys(l, at, {"name", "stateMachine"}, "a layer");
        AnimatorLayerDef layer;
        layer.name = String(l, at, "name", true);
        if (layer.name.empty() || layer.name.find('.') != std::string::npos)
            Fail(Join(at, "name"), "expected a layer name without '.'");
        auto sm = l.find("stateMachine");
        if (sm == l.end())
            Fail(at, "expected a \"stateMachine\"");
        AnimatorMachineDef root;
        // The root takes the layer's name, which is why full paths start with it. It is machine 0,
        // and Resolve and the exit transitions count on that.
        root.name = layer.name;
        root.fullPath = layer.name;
        layer.machines.push_back(std::move(root));
        // These lists hold indices and pointers that belong to the previous layer, so they must be
        // emptied before each new one.
        stateSources.clear();
        machineSources.clear();
        pending.clear();
        ReadMachine(layer, 0, *sm, Join(at, "stateMachine"), 0);

        // Transitions, now that every name exists.
        for (auto& src : stateSources)
            ReadTransitions(*src.json, src.at, "transitions",
                            layer.states[size_t(src.state)].machine, TransitionKind::State,
                            layer.states[size_t(src.state)].transitions);
        // Any State transitions are gathered layer-wide, root first, in file order.
        std::vector<std::pair<int, const MachineSource*>> byIndex;
        for (auto& ms : machineSources)
            byIndex.push_back({ms.machine, &ms});
        // ReadMachine records a machine after its sub-machines, so the list runs from the inside
        // out: a root with two subs is recorded as 1, 2, 0. Sorting by index brings back file
        // order with the root first.
        std::sort(byIndex.begin(), byIndex.end(),
                  [](auto& a, auto& b) { return a.first < b.first; });
        // Has its full size from the start and is kept until `pending` is resolved, because the
        // queued destinations point into these inner lists.
        std::vector<std::vector<AnimatorTransitionDef>> anyPerMachine(layer.machines.size());
        for (auto& [index, ms] : byIndex) {
            auto& md = layer.machines[size_t(index)];
            ReadTransitions(*ms->json, ms->at, "entryTransitions", index, TransitionKind::Entry,
                            md.entryTransitions);
            // An exit transition is taken on leaving the machine, so its destination is looked up
            // in the parent. The root has no parent and uses itself.
            ReadTransitions(*ms->json, ms->at, "exitTransitions", md.parent < 0 ? 0 : md.parent,
                            TransitionKind::Exit, md.exitTransitions);
            ReadTransitions(*ms->json, ms->at, "anyStateTransitions", index, TransitionKind::Any,
                            anyPerMachine[size_t(index)]);
            // Default state.
            const std::string def = String(*ms->json, ms->at, "defaultState", false);
            if (def.empty()) {
                // Without a name the first state of the machine is the default, or its first
                // sub-machine if it has no states of its own.
                md.defaultTarget =
                    md.states.empty()
                        ? AnimatorTarget{AnimatorTarget::Kind::Machine, md.machines[0]}
                        : AnimatorTarget{AnimatorTarget::Kind::State, md.states[0]};
            } else {
                AnimatorTarget t;
                bool found = false;
                // Only direct children count here, unlike the destinations of transitions. To
                // start deeper, name the sub-machine and let its own default state decide.
                for (int s : md.states)
                    if (layer.states[size_t(s)].name == def) {
                        t = {AnimatorTarget::Kind::State, s};
                        found = true;
                    }
                for (int m : md.machines)
                    if (layer.machines[size_t(m)].name == def) {
                        t = {AnimatorTarget::Kind::Machine, m};
                        found = true;
                    }
                if (!found)
                    Fail(Join(ms->at, "defaultState"),
                         "no state or state machine named '" + def + "' in '" + md.fullPath + "'");
                md.defaultTarget = t;
            }
        }
        for (auto& p : pending) {
            if (p.text == "Exit") {
                if (!p.allowExit)
                    Fail(p.at, "only a state's transitions may lead to \"Exit\"");
                // An Exit target carries the index of the machine being left, which for a state's
                // transition is the machine the state belongs to.
                p.transition->to = {AnimatorTarget::Kind::Exit, p.transition->machine};
                continue;
            }
            if (!Resolve(layer, p.transition->machine, p.text, p.transition->to))
                Fail(p.at, "no state or state machine named '" + p.text + "' in '" +
                               layer.machines[size_t(p.transition->machine)].fullPath + "'");
        }
        // Has to come after the loop above: these are copies, and one made earlier would keep an
        // unset destination. The outer index is the machine, which gives the order of the
        // layer-wide list.
        for (auto& list : anyPerMachine)
            for (auto& t : list)
                layer.anyStateTransitions.push_back(t);
        c.layers.push_back(std::move(layer));
    }

    void Read(const Json& root) {
        CheckKeys(root, "", {"parameters", "layers"}, "an animator controller");
        ReadParameters(root);
        const Json* layers = Array(root, "", "layers");
        if (!layers || layers->empty())
            Fail("/layers", "expected an array \"layers\" with at least one layer");
        std::set<std::string, std::less<>> names;
        for (size_t i = 0; i < layers->size(); ++i) {
            ReadLayer((*layers)[i], Join("/layers", i));
            // The name is compared once the layer is in place, so on a duplicate the controller
            // already contains both; the exception keeps it from being returned.
            if (!names.insert(c.layers.back().name).second)
                Fail(Join(Join("/layers", i), "name"),
                     "the layer name '" + c.layers.back().name + "' is used twice");
        }
    }
};

} // namespace

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& j, std::string name) {
    auto c = std::make_shared<AnimatorController>();
    // Set before reading starts, because ReadBehaviours hands this name to the load context as the
    // file.
    c->name = std::move(name);
    ControllerReader r{*c, ""};
    r.Read(j);
    return c;
}

std::shared_ptr<AnimatorController>
AnimatorController::Parse(const std::string& text, const std::string& name, std::string& error) {
    return BuildContent<AnimatorController>(
        *ParseContentText(name, text), [&](const Json& j) { return FromJson(j, name); }, error);
}

// Without a current engine there is no resource cache to load through, so the result is nullptr.
// Parse and FromJson don't need an engine here.
std::shared_ptr<AnimatorController> AnimatorController::Load(std::string_view path) {
    Engine* engine = Engine::Current();
    if (!engine)
        return nullptr;
    // A bad path is reported once per engine (the shared asset cache remembers it).
    return engine->resources().LoadAssetLogged<AnimatorController>(
        "Animator", path, ".json", "animator controller",
        [&](const std::string& file, std::string& error) {
            // The controller is named after the resource path that was asked for, such as
            // "Animators/Dog", and not after the file it was read from.
            return BuildContent<AnimatorController>(
                *ParseContentFile(file),
                [&](const Json& j) { return FromJson(j, std::string(path)); }, error);
        });
}

} // namespace qb

/*
 * Runs a layered state machine described by an AnimatorController. The controller holds the
 * definitions; each Animator keeps its own parameter values, layer states and behaviour instances,
 * all indexed like the controller's lists. Evaluate steps every layer once (enter or apply a
 * request, advance time, finish or start a transition, call behaviours), then works out root
 * motion from layer 0. Setters, Play and CrossFade only record values that the next evaluation
 * reads. While evaluating_ is set the controller cannot be swapped, so references into it and into
 * layers_ hold across behaviour callbacks.
 */
#include "engine/animation/Animator.h"

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

#include <algorithm>
#include <cmath>

namespace qb {

// clang-format off
QB_REFLECT(Animator, qb::Component,
    QB_FIELD(controller) QB_FIELD(speed) QB_FIELD(applyRootMotion)
    QB_FIELD(keepAnimatorStateOnDisable));
// clang-format on

// The behaviour base is registered so subclasses can name it as their base in QB_REFLECT.
QB_REFLECT(StateMachineBehaviour, qb::Component, );

namespace {
// Bounds the recursion between ResolveTarget and ResolveEntry, which a cycle in the controller
// would otherwise keep going without end.
constexpr int kMaxResolveDepth = 64;
}

Animator::~Animator() = default;

// ---- Controller --------------------------------------------------------------------------------

bool Animator::EnsureController() const {
    // Never swap controllers while behaviours of the current one are running.
    if (evaluating_)
        return controller_ != nullptr;
    // A controller set from code stays in use while `controller` still holds the path it had at
    // that time, which is what loadedPath_ remembers.
    if (explicitController_) {
        if (controller == loadedPath_)
            return controller_ != nullptr;
        explicitController_ = false; // `controller` names another path now
    }
    if (controller.empty()) {
        // layers_ and values_ are indexed by this controller's lists, so they must go together
        // with it.
        if (controller_) {
            controller_.reset();
            layers_.clear();
            values_.clear();
        }
        loadedPath_.clear();
        return false;
    }
    if (controller_ && loadedPath_ == controller)
        return true;
    if (loadedPath_ == controller) // tried and failed; the load already logged why
        return false;
    // Noted before loading, so a path that fails is tried once and not again on every query.
    loadedPath_ = controller;
    auto c = AnimatorController::Load(controller);
    // A failed load also drops the previous controller; the animator does not go on with the old
    // one under a new path.
    if (!c) {
        controller_.reset();
        layers_.clear();
        values_.clear();
        return false;
    }
    Initialise(std::move(c), controller);
    return true;
}

void Animator::SetController(std::shared_ptr<AnimatorController> c) {
    if (evaluating_) {
        // Behaviours being called belong to the old controller; swap once they are done.
        pendingController_ = std::move(c);
        // A separate flag, because a null pendingController_ is a request of its own: to remove
        // the controller.
        hasPendingController_ = true;
        return;
    }
    explicitController_ = c != nullptr;
    if (!c) {
        controller_.reset();
        layers_.clear();
        values_.clear();
        // With loadedPath_ empty, the next EnsureController loads the path in `controller` again
        // if there is one.
        loadedPath_.clear();
        return;
    }
    // Passing the current path marks it as loaded, so EnsureController does not replace this
    // controller with the one from the file.
    Initialise(std::move(c), controller);
}

// Makes `c` the controller and builds everything that depends on it. `c` must not be null.
// Warnings start afresh, since the names that were missing before may exist now.
void Animator::Initialise(std::shared_ptr<AnimatorController> c, std::string path) const {
    controller_ = std::move(c);
    loadedPath_ = std::move(path);
    warned_.clear();
    layers_.assign(controller_->layers.size(), Layer{});
    // Each animator gets its own behaviour instances, with the file's field values.
    auto make = [&](const std::vector<AnimatorBehaviourDef>& defs) {
        Behaviours out;
        for (const auto& d : defs) {
            const TypeInfo* info = nullptr;
            auto comp = TypeRegistry::Create(d.type, &info);
            auto b = std::dynamic_pointer_cast<StateMachineBehaviour>(comp);
            // Skipping a behaviour shortens only this one list. The outer lists still get one
            // entry per state or machine, so their indices stay in step with the definitions.
            if (!b || !info) {
                Log::Error("Animator: cannot create state behaviour '" + d.type + "'");
                continue;
            }
            LoadContext ctx;
            ctx.file = controller_->name;
            // Every object lookup answers null here, as a controller file is not tied to any scene
            // object.
            ctx.resolve = [](std::string_view) -> GameObject* { return nullptr; };
            try {
                static const Json kNoFields = Json::object();
                const Json& fields = d.fields ? *d.fields : kNoFields;
                for (auto& [key, value] : fields.items()) {
                    ctx.where = d.where + "/" + key;
                    if (const FieldInfo* f = info->FindField(key))
                        f->fromJson(*b, value, ctx);
                }
                // Deferred work runs once all fields are read, and inside the try, so its content
                // errors are logged in the same way.
                for (auto& fn : ctx.deferred)
                    fn();
            } catch (const ContentError& e) {
                // A bad field ends the reading, but the behaviour is still added below: fields
                // read so far keep the file's values, the rest their defaults.
                Log::Error(ContentErrorText(controller_->name, e));
            }
            out.push_back(std::move(b));
        }
        return out;
    };
    for (size_t l = 0; l < controller_->layers.size(); ++l) {
        const auto& def = controller_->layers[l];
        auto& rt = layers_[l];
        rt.stateBehaviours.reserve(def.states.size());
        for (const auto& s : def.states)
            rt.stateBehaviours.push_back(make(s.behaviours));
        rt.machineBehaviours.reserve(def.machines.size());
        for (const auto& m : def.machines)
            rt.machineBehaviours.push_back(make(m.behaviours));
    }
    ResetToDefaults();
}

// Puts parameters and layers back to the beginning without calling any exit callbacks. Behaviour
// instances are kept, along with whatever they have stored in their own fields.
void Animator::ResetToDefaults() const {
    if (!controller_)
        return;
    values_.assign(controller_->parameters.size(), Value{});
    for (size_t i = 0; i < values_.size(); ++i) {
        const auto& p = controller_->parameters[i];
        // The controller stores each default as one float, spread here over all three forms: 1
        // gives 1.0, 1 and true. Later each setter writes only the form of its own type.
        values_[i].f = p.defaultFloat;
        values_[i].i = int(p.defaultFloat);
        values_[i].b = p.defaultFloat != 0;
    }
    for (auto& l : layers_) {
        // Moved aside first, since assigning Layer{} would otherwise drop the instances that
        // Initialise built.
        auto sb = std::move(l.stateBehaviours);
        auto mb = std::move(l.machineBehaviours);
        l = Layer{};
        l.stateBehaviours = std::move(sb);
        l.machineBehaviours = std::move(mb);
    }
}

// The animator keeps ownership; the pointer may be null and should not be held across a change of
// controller.
const AnimatorController* Animator::runtimeAnimatorController() const {
    EnsureController();
    return controller_.get();
}

// ---- Lifecycle ---------------------------------------------------------------------------------

void Animator::Awake() {
    EnsureController();
}

void Animator::OnEnable() {
    // The reset waits for the next enabling, so state and parameters can still be read while the
    // object is inactive. Parameters set in that time are overwritten by the defaults.
    if (resetOnEnable_) {
        resetOnEnable_ = false;
        ResetToDefaults();
    }
    if (auto* sys = gameObject().engine().GetSystem<AnimationSystem>())
        sys->Add(this);
}

void Animator::OnDisable() {
    if (auto* sys = gameObject().engine().GetSystem<AnimationSystem>())
        sys->Remove(this);
    // Deactivating the object (not just the component) starts it over next time.
    if (!gameObject().activeInHierarchy() && !keepAnimatorStateOnDisable)
        resetOnEnable_ = true;
}

// ---- Parameters ---------------------------------------------------------------------------------

void Animator::WarnOnce(int hash, const std::string& text) const {
    // insert reports true only for a new key. Keys are parameter hashes, plus 0 for a missing
    // controller and 1 for looping entry transitions.
    if (warned_.insert(hash).second)
        Log::Warning(text);
}

// Returns an index valid for both values_ and the controller's parameters, or -1 after a warning.
// Setters then do nothing, and getters answer false or 0.
int Animator::ParamIndex(NameId id, AnimatorParameterType want, bool isGet) const {
    // The name is only spelt out for a warning: the lookup itself compares hashes.
    const auto shown = [&] {
        return id.empty() ? "#" + std::to_string(id.hash()) : "'" + std::string(id.name()) + "'";
    };
    if (!EnsureController()) {
        // Checked before calling WarnOnce so that the text is not built again on every call, which
        // could be several times a frame.
        if (!warned_.contains(0))
            WarnOnce(0, "Animator on '" + this->name() + "' has no controller; parameter " +
                            shown() + " ignored");
        return -1;
    }
    const int i = controller_->FindParameter(id.hash());
    if (i < 0) {
        if (!warned_.contains(id.hash()))
            WarnOnce(id.hash(), "Animator on '" + this->name() + "': parameter " + shown() +
                                    " does not exist");
        return -1;
    }
    using T = AnimatorParameterType;
    const T type = controller_->parameters[size_t(i)].type;
    // A trigger reads like a bool.
    const bool fits = type == want || (isGet && want == T::Bool && type == T::Trigger);
    // GetBool may therefore read a trigger, but SetBool on one is refused. Ints and floats are not
    // converted into each other.
    if (!fits) {
        if (!warned_.contains(id.hash()))
            WarnOnce(id.hash(), "Animator on '" + this->name() + "': parameter " + shown() +
                                    " is not of that kind");
        return -1;
    }
    return i;
}

void Animator::SetBool(NameId id, bool v) {
    if (int i = ParamIndex(id, AnimatorParameterType::Bool, false); i >= 0)
        values_[size_t(i)].b = v;
}
void Animator::SetFloat(NameId id, float v) {
    if (int i = ParamIndex(id, AnimatorParameterType::Float, false); i >= 0)
        values_[size_t(i)].f = v;
}
void Animator::SetInteger(NameId id, int v) {
    if (int i = ParamIndex(id, AnimatorParameterType::Int, false); i >= 0)
        values_[size_t(i)].i = v;
}
// The trigger stays set until a transition that tests it is taken, ResetTrigger clears it, or the
// animator goes back to its defaults.
void Animator::SetTrigger(NameId id) {
    if (int i = ParamIndex(id, AnimatorParameterType::Trigger, false); i >= 0)
        values_[size_t(i)].b = true;
}
void Animator::ResetTrigger(NameId id) {
    if (int i = ParamIndex(id, AnimatorParameterType::Trigger, false); i >= 0)
        values_[size_t(i)].b = false;
}
bool Animator::GetBool(NameId id) const {
    const int i = ParamIndex(id, AnimatorParameterType::Bool, true);
    return i >= 0 && values_[size_t(i)].b;
}
float Animator::GetFloat(NameId id) const {
    const int i = ParamIndex(id, AnimatorParameterType::Float, true);
    return i >= 0 ? values_[size_t(i)].f : 0.0f;
}
int Animator::GetInteger(NameId id) const {
    const int i = ParamIndex(id, AnimatorParameterType::Int, true);
    return i >= 0 ? values_[size_t(i)].i : 0;
}
// Unlike the getters, this asks without logging a warning when the name is unknown.
bool Animator::HasParameter(NameId id) const {
    return EnsureController() && controller_->FindParameter(id.hash()) >= 0;
}
// `type` is written only when the result is true.
bool Animator::ParameterType(NameId id, AnimatorParameterType& type) const {
    if (!EnsureController())
        return false;
    const int i = controller_->FindParameter(id.hash());
    if (i < 0)
        return false;
    type = controller_->parameters[size_t(i)].type;
    return true;
}
int Animator::parameterCount() const {
    return EnsureController() ? int(controller_->parameters.size()) : 0;
}

// ---- Queries
// ---------------------------------------------------------------------------------------

AnimatorStateInfo Animator::Info(int layer, int state, double time) const {
    AnimatorStateInfo info;
    if (state < 0)
        return info;
    const auto& s = controller_->layers[size_t(layer)].states[size_t(state)];
    info.fullPathHash = s.fullPathHash;
    info.shortNameHash = s.nameHash;
    info.tagHash = s.tagHash;
    // Counted in passes of the state, not in seconds, and not wrapped: 2.25 is a quarter into the
    // third pass.
    info.normalizedTime = float(time);
    info.length = s.length;
    info.speed = s.speed;
    info.speedMultiplier = speed;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!EnsureController() || layer < 0 || layer >= int(layers_.size()))
        return {};
    const Layer& l = layers_[size_t(layer)];
    // Before a layer's first evaluation there is no current state, so a default info is returned.
    return l.started ? Info(layer, l.current, l.time) : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!EnsureController() || layer < 0 || layer >= int(layers_.size()))
        return {};
    const Layer& l = layers_[size_t(layer)];
    return l.inTransition ? Info(layer, l.next, l.nextTime) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
    return EnsureController() && layer >= 0 && layer < int(layers_.size()) &&
           layers_[size_t(layer)].inTransition;
}

int Animator::layerCount() const {
    return EnsureController() ? int(layers_.size()) : 0;
}

std::string Animator::GetLayerName(int layer) const {
    if (!EnsureController() || layer < 0 || layer >= int(layers_.size()))
        return {};
    return controller_->layers[size_t(layer)].name;
}

int Animator::GetLayerIndex(std::string_view n) const {
    if (!EnsureController())
        return -1;
    for (size_t i = 0; i < controller_->layers.size(); ++i)
        if (controller_->layers[i].name == n)
            return int(i);
    return -1;
}

bool Animator::HasState(int layer, int stateHash) const {
    return EnsureController() && controller_->FindState(layer, stateHash) >= 0;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    // A negative duration asks for a hard cut. It differs from a fade of 0: ApplyRequest exits the
    // old state before entering the new one, while a zero fade enters first and exits after.
    CrossFade(state, -1, layer, normalizedTime);
}

void Animator::CrossFade(std::string_view state, float duration, int layer, float normalizedTime) {
    if (!EnsureController() || layer < 0 || layer >= int(layers_.size())) {
        Log::Warning("Animator on '" + name() + "': no layer " + std::to_string(layer) +
                     " to play '" + std::string(state) + "' on");
        return;
    }
    const int s = controller_->FindState(layer, StringToHash(state));
    if (s < 0) {
        Log::Warning("Animator on '" + name() + "': no state '" + std::string(state) +
                     "' on layer " + std::to_string(layer));
        return;
    }
    // Only recorded here; ApplyRequest acts on it in the layer's next evaluation. A second call
    // before then replaces the first.
    Layer& l = layers_[size_t(layer)];
    l.requestState = s;
    l.requestTime = std::max(0.0f, normalizedTime);
    l.requestFade = duration < 0 ? -1.0f : duration;
}

// ---- Behaviours ---------------------------------------------------------------------------------

Animator::Behaviours Animator::BehavioursOf(int layer, int state) const {
    const auto& def = controller_->layers[size_t(layer)];
    const Layer& l = layers_[size_t(layer)];
    Behaviours out;
    std::vector<int> chain;
    // Walks from the state's own machine outwards, then is read backwards, so behaviours run from
    // the outermost machine inwards and the state's own come last. For a state in B, itself in A
    // under the root, the order is root, A, B, state.
    for (int m = def.states[size_t(state)].machine; m >= 0; m = def.machines[size_t(m)].parent)
        chain.push_back(m);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (auto& b : l.machineBehaviours[size_t(*it)])
            out.push_back(b);
    for (auto& b : l.stateBehaviours[size_t(state)])
        out.push_back(b);
    // Returned as a copy of shared pointers, so a callback that changes the layer cannot upset the
    // caller's loop or destroy a behaviour in use.
    return out;
}

void Animator::CallEnter(int layer, int state, double time) {
    const AnimatorStateInfo info = Info(layer, state, time);
    for (auto& b : BehavioursOf(layer, state))
        b->OnStateEnter(*this, info, layer);
}

// Runs in the same outer-to-inner order as entering, not in reverse.
void Animator::CallExit(int layer, int state, double time) {
    const AnimatorStateInfo info = Info(layer, state, time);
    for (auto& b : BehavioursOf(layer, state))
        b->OnStateExit(*this, info, layer);
}

void Animator::CallUpdate(int layer, int state, double time) {
    const AnimatorStateInfo info = Info(layer, state, time);
    for (auto& b : BehavioursOf(layer, state))
        b->OnStateUpdate(*this, info, layer);
}

// Calls only the behaviours of this machine itself, not those of its parents, unlike the state
// callbacks.
void Animator::CallMachineEnter(int layer, int machine) {
    const auto& m = controller_->layers[size_t(layer)].machines[size_t(machine)];
    const int hash = StringToHash(m.fullPath);
    Behaviours list = layers_[size_t(layer)].machineBehaviours[size_t(machine)];
    for (auto& b : list)
        b->OnStateMachineEnter(*this, hash);
}

void Animator::CallMachineExit(int layer, int machine) {
    const auto& m = controller_->layers[size_t(layer)].machines[size_t(machine)];
    const int hash = StringToHash(m.fullPath);
    Behaviours list = layers_[size_t(layer)].machineBehaviours[size_t(machine)];
    for (auto& b : list)
        b->OnStateMachineExit(*this, hash);
}

// ---- Transitions ------------------------------------------------------------------------------

bool Animator::ConditionsHold(const std::vector<AnimatorConditionDef>& conds) const {
    using M = AnimatorConditionMode;
    using T = AnimatorParameterType;
    // All conditions must hold; an empty list holds at once, so a transition with only an exit
    // time needs nothing else.
    for (const auto& c : conds) {
        const Value& v = values_[size_t(c.parameter)];
        const T type = controller_->parameters[size_t(c.parameter)].type;
        const float x = type == T::Float ? v.f : float(v.i);
        bool ok = false;
        switch (c.mode) {
        case M::If:
            ok = v.b;
            break;
        case M::IfNot:
            ok = !v.b;
            break;
        case M::Greater:
            // Strict, as is Less: a threshold of 3 is not met by exactly 3.
            ok = x > c.threshold;
            break;
        case M::Less:
            ok = x < c.threshold;
            break;
        case M::Equals:
            // The threshold is stored as a float and cut to a whole number, so 2 is compared with
            // 2.
            ok = v.i == int(c.threshold);
            break;
        case M::NotEqual:
            ok = v.i != int(c.threshold);
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

// Clears only the triggers named by the transition being taken; others stay set for later ones.
void Animator::ConsumeTriggers(const std::vector<AnimatorConditionDef>& conds) {
    for (const auto& c : conds)
        if (controller_->parameters[size_t(c.parameter)].type == AnimatorParameterType::Trigger)
            values_[size_t(c.parameter)].b = false;
}

// For a looping state with an exit time below 1, the gate opens only in the evaluation that
// crosses it, once per pass. With exitTime 0.75, going from 1.7 to 1.8 gives n = 1 and 1.75 <=
// 1.8, so it is open; going on from 1.8 to 1.9 gives n = 2 and 2.75, so it is shut. Otherwise it
// stays open once reached.
bool Animator::ExitGateOpen(const AnimatorStateDef& s, double prev, double now,
                            double exitTime) const {
    if (s.loop && exitTime < 1) {
        // Passed exitTime + n for some pass n during this evaluation?
        const double n = prev < exitTime ? 0.0 : std::floor(prev - exitTime) + 1.0;
        return exitTime + n <= now;
    }
    return now >= exitTime;
}

bool Animator::IsInsideMachine(int layer, int state, int machine) const {
    const auto& def = controller_->layers[size_t(layer)];
    for (int m = def.states[size_t(state)].machine; m >= 0; m = def.machines[size_t(m)].parent)
        if (m == machine)
            return true;
    return false;
}

// Returns the first transition that fires, in file order, with any-state transitions tested before
// the state's own. The pointer leads into the controller, which cannot be swapped during an
// evaluation.
const AnimatorTransitionDef* Animator::ChooseTransition(int layer) const {
    const auto& def = controller_->layers[size_t(layer)];
    const Layer& l = layers_[size_t(layer)];
    const auto& cur = def.states[size_t(l.current)];
    auto fires = [&](const AnimatorTransitionDef& t) {
        // For any-state transitions too, the exit time is measured on the state now current.
        if (t.hasExitTime && !ExitGateOpen(cur, l.prevTime, l.time, t.exitTime))
            return false;
        return ConditionsHold(t.conditions);
    };
    for (const auto& t : def.anyStateTransitions) {
        if (!t.canTransitionToSelf) {
            if (t.to.kind == AnimatorTarget::Kind::State && t.to.index == l.current)
                continue;
            // Any depth counts: a state in a machine nested inside the target also keeps the
            // transition from firing.
            if (t.to.kind == AnimatorTarget::Kind::Machine &&
                IsInsideMachine(layer, l.current, t.to.index))
                continue;
        }
        if (fires(t))
            return &t;
    }
    for (const auto& t : cur.transitions)
        if (fires(t))
            return &t;
    return nullptr;
}

// Takes the first entry transition whose conditions hold, else the machine's default target. The
// result is always a state, since ResolveTarget follows nested machines to the end.
int Animator::ResolveEntry(int layer, int machine, int depth) {
    const auto& m = controller_->layers[size_t(layer)].machines[size_t(machine)];
    for (const auto& t : m.entryTransitions)
        if (ConditionsHold(t.conditions)) {
            ConsumeTriggers(t.conditions);
            return ResolveTarget(layer, t.to, depth + 1);
        }
    return ResolveTarget(layer, m.defaultTarget, depth + 1);
}

int Animator::ResolveTarget(int layer, AnimatorTarget t, int depth) {
    const auto& def = controller_->layers[size_t(layer)];
    if (depth > kMaxResolveDepth) {
        // Only a cycle of entry/exit transitions gets here; stop at the layer's first state.
        WarnOnce(1, "Animator on '" + name() + "': entry and exit transitions of layer '" +
                        def.name + "' loop; using its first state");
        return def.machines[0].states.empty() ? 0 : def.machines[0].states[0];
    }
    switch (t.kind) {
    // A direct state target calls no machine enter or exit callbacks, even if it crosses machine
    // borders.
    case AnimatorTarget::Kind::State:
        return t.index;
    case AnimatorTarget::Kind::Machine:
        // The machine's behaviours hear of the entry before its entry transitions are
        // tested, so they can choose the way in (a random variant, say).
        CallMachineEnter(layer, t.index);
        return ResolveEntry(layer, t.index, depth);
    case AnimatorTarget::Kind::Exit: {
        // For an exit, the index names the machine being left, not a destination.
        const int m = t.index;
        CallMachineExit(layer, m);
        const int parent = def.machines[size_t(m)].parent;
        // Machine 0 is the layer's root; leaving it starts again at its own entry.
        if (parent < 0)
            return ResolveEntry(layer, 0, depth);
        for (const auto& et : def.machines[size_t(m)].exitTransitions)
            if (ConditionsHold(et.conditions)) {
                ConsumeTriggers(et.conditions);
                return ResolveTarget(layer, et.to, depth + 1);
            }
        // No exit transition applied, so the parent picks a way in again. It was never left, so it
        // gets no machine enter callback.
        return ResolveEntry(layer, parent, depth);
    }
    }
    return t.index;
}

// Starts a move to `dest`, with `offset` in passes and `duration` in seconds of scaled time. No
// transition may be running, as `next` would be overwritten without an exit call; both callers see
// to that. The layer is updated before CallEnter, so behaviours already see the transition.
void Animator::BeginFade(int layer, int dest, double offset, double duration) {
    Layer& l = layers_[size_t(layer)];
    l.next = dest;
    l.nextTime = l.nextPrevTime = offset;
    l.fadeElapsed = 0;
    l.fadeDuration = duration;
    l.inTransition = true;
    l.nextEnteredNow = true;
    CallEnter(layer, dest, offset);
    // Tested again after the callback, which may have changed the layer.
    if (duration <= 0 && l.inTransition && l.next == dest)
        CompleteTransition(layer);
}

void Animator::StartTransition(int layer, const AnimatorTransitionDef& t) {
    // Copy what is needed: callbacks below may not touch `t`, but keep it simple and safe.
    const AnimatorTarget to = t.to;
    const double offset = t.offset, duration = t.duration;
    // Cleared before the target is resolved, so an entry transition on the way cannot fire on the
    // same trigger.
    ConsumeTriggers(t.conditions);
    const int dest = ResolveTarget(layer, to, 0);
    BeginFade(layer, dest, offset, duration);
}

// Makes the incoming state current, and only then calls exit on the old one, so a behaviour asking
// in its exit callback already sees the new state. The entered flag moves along to keep a state
// from getting an update in the evaluation that entered it.
void Animator::CompleteTransition(int layer) {
    Layer& l = layers_[size_t(layer)];
    const int old = l.current;
    const double oldTime = l.time;
    l.current = l.next;
    l.time = l.nextTime;
    l.prevTime = l.nextPrevTime;
    l.currentEnteredNow = l.nextEnteredNow;
    l.next = -1;
    l.inTransition = false;
    l.nextEnteredNow = false;
    l.fadeElapsed = l.fadeDuration = 0;
    CallExit(layer, old, oldTime);
}

void Animator::ApplyRequest(int layer) {
    Layer& l = layers_[size_t(layer)];
    const int s = l.requestState;
    const float time = l.requestTime, fade = l.requestFade;
    // Cleared before any callback runs, so a request made by a behaviour below is kept for a later
    // evaluation instead of being wiped.
    l.requestState = -1;
    if (fade >= 0 && l.started) {
        if (l.inTransition)
            CompleteTransition(layer); // a crossfade request cuts a running crossfade short
        BeginFade(layer, s, time, fade);
        return;
    }
    if (l.started) {
        // A hard cut during a crossfade leaves two entered states, and both need their exit call:
        // first the incoming one, then the current one.
        if (l.inTransition) {
            const int next = l.next;
            const double nextTime = l.nextTime;
            l.inTransition = false;
            l.next = -1;
            CallExit(layer, next, nextTime);
        }
        CallExit(layer, l.current, l.time);
    }
    l.started = true;
    // Set after the exit calls, which still see the old state as current.
    l.current = s;
    l.time = l.prevTime = time;
    l.currentEnteredNow = true;
    CallEnter(layer, s, time);
}

// ---- Evaluation ---------------------------------------------------------------------------------

void Animator::EvaluateLayer(int layer, double k) {
    const auto& def = controller_->layers[size_t(layer)];
    Layer& l = layers_[size_t(layer)];
    l.currentEnteredNow = l.nextEnteredNow = false;
    // With a request already waiting, the default entry is skipped and the requested state is the
    // first one entered.
    if (!l.started && l.requestState < 0) {
        l.started = true;
        l.current = ResolveEntry(layer, 0, 0);
        l.time = l.prevTime = 0;
        l.currentEnteredNow = true;
        CallEnter(layer, l.current, 0);
    }
    // Comes after the first entry, so a Play from that enter callback takes effect in the same
    // evaluation.
    if (l.requestState >= 0)
        ApplyRequest(layer);

    // Looked up only now, because the entry or the request may have changed the current state.
    const auto& cur = def.states[size_t(l.current)];
    l.prevTime = l.time;
    // Turns seconds into passes: k = 0.1 at speed 2 and length 0.5 adds 0.4. prevTime keeps the
    // old value for ExitGateOpen.
    l.time += k * cur.speed / cur.length;
    bool completed = false;
    if (l.inTransition) {
        const auto& nx = def.states[size_t(l.next)];
        l.nextPrevTime = l.nextTime;
        l.nextTime += k * nx.speed / nx.length;
        l.fadeElapsed += k;
        // A fade begun by a request already counts this step; one begun below by StartTransition
        // counts from the next evaluation.
        if (l.fadeElapsed >= l.fadeDuration) {
            CompleteTransition(layer);
            completed = true;
        }
    }
    // No transition is tested during a fade or in the evaluation that ends one, so only a request
    // can cut a fade short.
    if (!l.inTransition && !completed)
        if (const AnimatorTransitionDef* t = ChooseTransition(layer))
            StartTransition(layer, *t);

    // A state entered in this evaluation has had its enter call instead. During a fade both states
    // are updated, the outgoing one first.
    if (!l.currentEnteredNow && l.current >= 0)
        CallUpdate(layer, l.current, l.time);
    if (l.inTransition && !l.nextEnteredNow)
        CallUpdate(layer, l.next, l.nextTime);
}

void Animator::Evaluate(float dt) {
    if (!EnsureController() || layers_.empty())
        return;
    // Negative time or speed counts as 0. The layers are still evaluated then, so conditions can
    // start transitions while time stands still.
    const double k = double(std::max(0.0f, dt)) * std::max(0.0f, speed);
    evaluating_ = true;
    for (int i = 0; i < int(layers_.size()); ++i)
        EvaluateLayer(i, k);

    // Root motion of the base layer, blended across a crossfade.
    const auto& def = controller_->layers[0];
    const Layer& l = layers_[0];
    Vec3 v = def.states[size_t(l.current)].rootVelocity * def.states[size_t(l.current)].speed;
    Vec3 w =
        def.states[size_t(l.current)].rootAngularVelocity * def.states[size_t(l.current)].speed;
    if (l.inTransition && l.fadeDuration > 0) {
        // The share of the incoming state: 0.1 s into a 0.4 s fade gives 0.25, so three quarters
        // of the velocity still come from the old state.
        const float f = float(std::clamp(l.fadeElapsed / l.fadeDuration, 0.0, 1.0));
        const auto& nx = def.states[size_t(l.next)];
        v = v * (1 - f) + nx.rootVelocity * nx.speed * f;
        w = w * (1 - f) + nx.rootAngularVelocity * nx.speed * f;
    }
    // The velocity is in the object's own axes and is turned into world space here. Both deltas
    // are worked out even when applyRootMotion is off.
    deltaPosition_ = transform().rotation() * (v * float(k));
    deltaRotation_ = EulerDegrees(w * float(k));
    // Cleared before the root motion callbacks, so SetController called from OnAnimatorMove swaps
    // at once.
    evaluating_ = false;

    if (applyRootMotion)
        ApplyBuiltinRootMotion();
    // Every enabled component of the object hears of the frame's root motion.
    std::vector<std::shared_ptr<Component>> comps = gameObject().components();
    // Loops over a copy of the list, so a handler may add or remove components; destroyed or
    // disabled ones are skipped when their turn comes.
    for (auto& c : comps)
        if (!c->IsDestroyed() && c->enabled())
            c->OnAnimatorMove();

    // Done last, when nothing above still uses references into the old controller or its layers.
    if (hasPendingController_) {
        hasPendingController_ = false;
        SetController(std::move(pendingController_));
    }
}

void Animator::ApplyBuiltinRootMotion() {
    Transform& t = transform();
    // The position delta is already in world space, while the turn is multiplied on the right and
    // so applies about the object's own axes.
    t.SetPositionAndRotation(t.position() + deltaPosition_, t.rotation() * deltaRotation_);
}

} // namespace qb

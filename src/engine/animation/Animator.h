#pragma once
// Animator: runs an AnimatorController's state machines for one object.
//
// The animator holds the object's parameter values, the current (and, during a crossfade,
// next) state of every layer, and its own instances of the controller's state behaviours.
// It answers what game code asks — which state plays, its tag, its normalised time — with
// no skinned assets; the renderer turns the current state into a pose.
//
// Evaluation (AnimationSystem, after Update — see AnimationSystem.h), per layer:
//   1. first evaluation after enabling: enter the layer's default state (through the
//      entries of any sub-machines on the way); pending Play/CrossFade requests apply;
//   2. time advances by frame time × `speed` × state speed ÷ state length (normalised);
//   3. a crossfade whose duration has passed ends: the next state becomes current and the
//      source gets OnStateExit;
//   4. otherwise, if no crossfade runs, the first transition that may fire is taken —
//      Any State transitions first (file order, root machine first), then the current
//      state's own in file order. Triggers in its conditions are consumed. Crossfades are
//      never interrupted. At most one transition starts per layer per evaluation;
//   5. OnStateUpdate for states that were not entered in this evaluation.
// Then, every evaluation, OnAnimatorMove() runs on every enabled component of the object
// (the animator's frame root motion is readable through deltaPosition/deltaRotation there).
//
// Exit time: a looping state with exitTime < 1 opens its exit-time gate each pass when the
// fraction passes exitTime; otherwise the gate opens once normalisedTime ≥ exitTime and stays
// open. A transition with exit time fires only while its gate is open and its conditions hold.
//
// Deactivating the object resets states and parameters to the controller's defaults (unless
// keepAnimatorStateOnDisable); disabling only the component keeps them and pauses evaluation.
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorStateInfo.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/Component.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

class Animator : public Component {
public:
    /// One state machine drives an object: a second animator would fight over its root.
    static constexpr bool kOnePerObject = true;

    // --- Fields set in content ----------------------------------------------------------------
    /// Resource path of the controller ("Animators/Dog"). Changing it loads the new controller
    /// on the next use, starting from its defaults.
    std::string controller;
    /// Playback speed of every layer: 1 normal, 0 frozen (transitions still fire on conditions).
    /// Negative values count as 0.
    float speed = 1;
    /// Move and turn the object by the states' root motion each evaluation. Leave false when a
    /// component of the object applies root motion itself in OnAnimatorMove.
    bool applyRootMotion = false;
    /// Keep states and parameters when the object is deactivated.
    bool keepAnimatorStateOnDisable = false;

    /// The one hash function for state names, paths, tags and parameter names.
    static int StringToHash(std::string_view name) { return AnimatorStringToHash(name); }

    // --- Parameters (unknown names or wrong kinds log one warning per name and do nothing) ---
    // Game code passes NameId constants (hashed at compile time, named in the warnings);
    // the string forms hash on every call and serve scripts, tools and tests.
    void SetBool(NameId id, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(NameId(name), value); }
    void SetBool(int id, bool value) { SetBool(NameId::Prehashed({}, id), value); }
    void SetFloat(NameId id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(NameId(name), value); }
    void SetFloat(int id, float value) { SetFloat(NameId::Prehashed({}, id), value); }
    void SetInteger(NameId id, int value);
    void SetInteger(std::string_view name, int value) { SetInteger(NameId(name), value); }
    void SetInteger(int id, int value) { SetInteger(NameId::Prehashed({}, id), value); }
    /// Sets a trigger: it stays set until a transition that tests it fires, or ResetTrigger.
    void SetTrigger(NameId id);
    void SetTrigger(std::string_view name) { SetTrigger(NameId(name)); }
    void SetTrigger(int id) { SetTrigger(NameId::Prehashed({}, id)); }
    void ResetTrigger(NameId id);
    void ResetTrigger(std::string_view name) { ResetTrigger(NameId(name)); }
    void ResetTrigger(int id) { ResetTrigger(NameId::Prehashed({}, id)); }
    bool GetBool(NameId id) const;
    bool GetBool(std::string_view name) const { return GetBool(NameId(name)); }
    bool GetBool(int id) const { return GetBool(NameId::Prehashed({}, id)); }
    float GetFloat(NameId id) const;
    float GetFloat(std::string_view name) const { return GetFloat(NameId(name)); }
    float GetFloat(int id) const { return GetFloat(NameId::Prehashed({}, id)); }
    int GetInteger(NameId id) const;
    int GetInteger(std::string_view name) const { return GetInteger(NameId(name)); }
    int GetInteger(int id) const { return GetInteger(NameId::Prehashed({}, id)); }
    bool HasParameter(NameId id) const;
    bool HasParameter(std::string_view name) const { return HasParameter(NameId(name)); }
    /// The kind of parameter `id`, or false when the controller has none of that name.
    bool ParameterType(NameId id, AnimatorParameterType& type) const;
    int parameterCount() const;

    // --- States ---------------------------------------------------------------------------
    /// The state playing on `layer` (during a crossfade: the source). Empty info without a
    /// controller or before the first evaluation.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    /// The destination of the crossfade on `layer`; empty info when none runs.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    int layerCount() const;
    std::string GetLayerName(int layer) const;
    /// Layer index by name, or -1.
    int GetLayerIndex(std::string_view name) const;
    bool HasState(int layer, int stateHash) const;
    /// Switches `layer` to a state (short name or full path) at the next evaluation, cutting
    /// any crossfade: the old states get OnStateExit, the new one OnStateEnter.
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
    /// Crossfades `layer` to a state over `duration` seconds at the next evaluation.
    void CrossFade(std::string_view state, float duration, int layer = 0, float normalizedTime = 0);

    // --- Behaviours -------------------------------------------------------------------------
    /// This animator's first behaviour instance of type T (any layer, state or machine).
    template <class T> T* GetBehaviour() const;
    /// All of this animator's behaviour instances of type T, layer by layer.
    template <class T> std::vector<T*> GetBehaviours() const;

    // --- Root motion (valid during OnAnimatorMove of this frame) -------------------------
    /// World-space position change of this evaluation (zero unless a state moves).
    Vec3 deltaPosition() const { return deltaPosition_; }
    /// Rotation change of this evaluation, in the object's own frame.
    Quat deltaRotation() const { return deltaRotation_; }
    /// Applies this evaluation's root motion to the object (what applyRootMotion does).
    void ApplyBuiltinRootMotion();

    // --- Controller ------------------------------------------------------------------------
    /// Uses a controller made in code (tests, tools); `controller` is then ignored until it
    /// names another path.
    void SetController(std::shared_ptr<AnimatorController> c);
    /// The controller in use (loading it now if needed), or nullptr.
    const AnimatorController* runtimeAnimatorController() const;
    bool isInitialized() const { return controller_ != nullptr; }

    // --- Engine ----------------------------------------------------------------------------
    /// Advances the animator by `dt` seconds of game time. Called by AnimationSystem.
    void Evaluate(float dt);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    ~Animator() override;

private:
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Layer {
        bool started = false;
        int current = -1;
        double time = 0, prevTime = 0; // normalised; double so long runs stay exact
        bool currentEnteredNow = false;
        bool inTransition = false;
        int next = -1;
        double nextTime = 0, nextPrevTime = 0;
        bool nextEnteredNow = false;
        double fadeElapsed = 0, fadeDuration = 0;
        // A Play/CrossFade request, applied at the next evaluation.
        int requestState = -1;
        float requestTime = 0;
        float requestFade = -1; ///< < 0: Play (cut), else CrossFade duration
        std::vector<std::vector<std::shared_ptr<StateMachineBehaviour>>> stateBehaviours;
        std::vector<std::vector<std::shared_ptr<StateMachineBehaviour>>> machineBehaviours;
    };
    using Behaviours = std::vector<std::shared_ptr<StateMachineBehaviour>>;

    bool EnsureController() const;
    void Initialise(std::shared_ptr<AnimatorController> c, std::string path) const;
    void ResetToDefaults() const;
    int ParamIndex(NameId id, AnimatorParameterType want, bool isGet) const;
    void WarnOnce(int hash, const std::string& text) const;

    AnimatorStateInfo Info(int layer, int state, double time) const;
    bool ConditionsHold(const std::vector<AnimatorConditionDef>& conds) const;
    void ConsumeTriggers(const std::vector<AnimatorConditionDef>& conds);
    bool ExitGateOpen(const AnimatorStateDef& s, double prev, double now, double exitTime) const;
    const AnimatorTransitionDef* ChooseTransition(int layer) const;
    bool IsInsideMachine(int layer, int state, int machine) const;
    int ResolveTarget(int layer, AnimatorTarget t, int depth);
    int ResolveEntry(int layer, int machine, int depth);
    void StartTransition(int layer, const AnimatorTransitionDef& t);
    void BeginFade(int layer, int dest, double offset, double duration);
    void CompleteTransition(int layer);
    void ApplyRequest(int layer);
    Behaviours BehavioursOf(int layer, int state) const;
    void CallEnter(int layer, int state, double time);
    void CallExit(int layer, int state, double time);
    void CallUpdate(int layer, int state, double time);
    void CallMachineEnter(int layer, int machine);
    void CallMachineExit(int layer, int machine);
    void EvaluateLayer(int layer, double k);

    // Lazily built from `controller`; mutable so queries can load on first use.
    mutable std::shared_ptr<AnimatorController> controller_;
    mutable std::string loadedPath_;
    mutable bool explicitController_ = false;
    mutable std::vector<Value> values_;
    mutable std::vector<Layer> layers_;
    mutable std::set<int> warned_;
    std::shared_ptr<AnimatorController> pendingController_;
    bool hasPendingController_ = false;
    bool evaluating_ = false;
    bool resetOnEnable_ = false;
    Vec3 deltaPosition_{0};
    Quat deltaRotation_{1, 0, 0, 0};
};

template <class T> std::vector<T*> Animator::GetBehaviours() const {
    std::vector<T*> out;
    EnsureController();
    for (const Layer& l : layers_)
        for (const auto* lists : {&l.machineBehaviours, &l.stateBehaviours})
            for (const auto& list : *lists)
                for (const auto& b : list)
                    if (auto* t = dynamic_cast<T*>(b.get()))
                        out.push_back(t);
    return out;
}

template <class T> T* Animator::GetBehaviour() const {
    auto all = GetBehaviours<T>();
    return all.empty() ? nullptr : all.front();
}

} // namespace qb

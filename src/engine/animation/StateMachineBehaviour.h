#pragma once
// StateMachineBehaviour: game code attached to a state or a sub-state machine of an
// animator controller, called as the animator enters, plays and leaves states.
//
// Writing one:
//   class JumpBehaviour : public qb::StateMachineBehaviour {
//   public:
//       void OnStateEnter(qb::Animator& a, const qb::AnimatorStateInfo& s, int layer) override;
//       int height = 1;
//   };
//   QB_REFLECT(JumpBehaviour, qb::StateMachineBehaviour, QB_FIELD(height))   // in the .cpp
//
// and in the controller file: "behaviours": [ { "type": "JumpBehaviour", "height": 2 } ].
//
// Rules:
// - Each Animator creates its own instances (one per attachment), with the field values of
//   the file, when its controller is first used; fields may keep per-animator state.
// - Instances are not scene components: they belong to no object, gameObject() must not be
//   called on them; reach the scene through the Animator argument (animator.gameObject()).
// - A behaviour on a sub-state machine also receives the state callbacks of every state
//   inside that machine (at any depth), before the state's own behaviours do.
// - OnStateEnter runs when the transition into the state starts (during a crossfade the
//   animator's current state is still the source, the next state is the one entered);
//   OnStateExit runs when the transition out of the state ends. OnStateUpdate runs on
//   every later evaluation while the state plays (current or next). OnStateMachineEnter
//   runs when a transition passes through a sub-machine's entry (not when it jumps straight
//   to a state inside it), before the machine's entry transitions are tested — so it may set
//   the parameter that picks the way in (a random variant) — and before the state callbacks.
//   OnStateMachineExit runs when a state of the machine takes a transition to "Exit".
// - Callbacks run inside the animator's evaluation (after Update, see AnimationSystem.h).
//   They may set parameters; a transition they cause is taken on the next evaluation.
#include "engine/animation/AnimatorStateInfo.h"
#include "engine/core/Component.h"

namespace qb {

class Animator;

class StateMachineBehaviour : public Component {
public:
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/,
                              int /*layerIndex*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/,
                               int /*layerIndex*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/,
                             int /*layerIndex*/) {}
    /// `stateMachinePathHash` is the hash of the machine's full path ("Base Layer.Idles").
    virtual void OnStateMachineEnter(Animator& /*animator*/, int /*stateMachinePathHash*/) {}
    virtual void OnStateMachineExit(Animator& /*animator*/, int /*stateMachinePathHash*/) {}
    /// Called once with the loaded field values when the controller file is read: returns ""
    /// or what is wrong with the fields for this controller (a parameter it lacks). A
    /// non-empty answer refuses the file with that message at the behaviour's location.
    virtual std::string CheckController(const AnimatorController& /*controller*/) const {
        return {};
    }
};

} // namespace qb

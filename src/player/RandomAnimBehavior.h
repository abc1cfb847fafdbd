#pragma once
// RandomAnimBehavior: on a sub-state machine of variants (idle fidgets, bites). Each time the
// machine is entered it draws one variant, 1..Range, into the int parameter `Parameter`.
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/NameId.h"

#include <string>

class RandomAnimBehavior : public qb::StateMachineBehaviour {
public:
    qb::HashedName Parameter = "IDInt"; ///< int parameter to randomise (hashed at load)
    int Range = 1;                      ///< number of variants

    void OnStateMachineEnter(qb::Animator& animator, int stateMachinePathHash) override;
    /// The controller must have an int parameter named `Parameter`.
    std::string CheckController(const qb::AnimatorController& controller) const override;
};

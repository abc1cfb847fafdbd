#pragma once
// SleepAnimBehavior: counts how often the dog idles and, once it is tired, sets "IDInt" to
// the value whose transition lays it down to sleep.
//
// Entered from an "Idle"-tagged state, an entry counts toward the dog's tiredness
// (AnimalAnimator::Tired against GotoSleep); entered from elsewhere, it counts this state's
// own cycles against `Cycles` (or GotoSleep when CyclesFromController). A dog pulling a
// sled never falls asleep; GotoSleep 0 switches the whole logic off.
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/Ref.h"

class AnimalAnimator;

class SleepAnimBehavior : public qb::StateMachineBehaviour {
public:
    bool CyclesFromController = false; ///< take the cycle goal from GotoSleep
    int Cycles = 0;                    ///< state entries before the sleep transition
    int transitionID = 0;              ///< the "IDInt" value that leads into the sleep states

    void OnStateEnter(qb::Animator& animator, const qb::AnimatorStateInfo& state,
                      int layerIndex) override;
    int currentCycle() const { return currentCycle_; }

private:
    int currentCycle_ = 0;
    qb::Ref<AnimalAnimator> animalAnimator_;
};

#include "player/SleepAnimBehavior.h"

#include "engine/animation/Animator.h"
#include "engine/core/Reflection.h"
#include "player/AnimalAnimator.h"

void SleepAnimBehavior::OnStateEnter(qb::Animator& animator, const qb::AnimatorStateInfo&,
                                     int layerIndex) {
    if (!animalAnimator_)
        animalAnimator_ = animator.GetComponent<AnimalAnimator>();
    AnimalAnimator* dog = animalAnimator_.Get();
    if (!dog || dog->GotoSleep == 0)
        return;

    // While the transition into this state runs, the animator's current state is still the
    // one the dog comes from: an idle loop following an idle loop counts toward tiredness.
    if (animator.GetCurrentAnimatorStateInfo(layerIndex).IsTag(DogAnimator::IdleTag)) {
        currentCycle_ = 0;
        dog->Tired(dog->Tired() + 1);
        if (dog->Tired() >= dog->GotoSleep && !dog->isMount) {
            dog->SetIntID(transitionID);
            dog->Tired(0);
        }
        return;
    }

    int goal = Cycles;
    if (CyclesFromController) {
        Cycles = dog->GotoSleep;
        goal = Cycles;
        if (goal == 0)
            return;
    }
    ++currentCycle_;
    if (currentCycle_ >= goal && !dog->isMount) {
        dog->SetIntID(transitionID);
        currentCycle_ = 0;
    }
}

QB_REFLECT(SleepAnimBehavior, qb::StateMachineBehaviour,
           QB_FIELD(CyclesFromController) QB_FIELD(Cycles) QB_FIELD(transitionID));

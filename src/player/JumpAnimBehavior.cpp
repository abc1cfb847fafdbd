/*
 * Entering a state raises the driver's Jump flag and resets its tired count, and leaving lowers
 * the flag; both reach the driver through Driver.
 */
#include "player/JumpAnimBehavior.h"

#include "engine/animation/Animator.h"
#include "engine/core/Reflection.h"
#include "player/AnimalAnimator.h"

AnimalAnimator* JumpAnimBehavior::Driver(qb::Animator& animator) {
    // The component is looked up on first use and then kept; a failed lookup is tried again at the
    // next call.
    if (!animalAnimator_)
        animalAnimator_ = animator.GetComponent<AnimalAnimator>();
    return animalAnimator_.Get();
}

void JumpAnimBehavior::OnStateEnter(qb::Animator& animator, const qb::AnimatorStateInfo&, int) {
    if (AnimalAnimator* a = Driver(animator)) {
        a->Jump(true);
        a->Tired(0);
    }
}

void JumpAnimBehavior::OnStateExit(qb::Animator& animator, const qb::AnimatorStateInfo&, int) {
    if (AnimalAnimator* a = Driver(animator))
        a->Jump(false);
}

QB_REFLECT(JumpAnimBehavior, qb::StateMachineBehaviour, );

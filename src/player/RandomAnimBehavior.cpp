/*
 * Draws a random variant number on entry to a state machine and writes it to the configured
 * animator parameter.
 */
#include "player/RandomAnimBehavior.h"

#include "engine/animation/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "player/AnimalAnimator.h"

void RandomAnimBehavior::OnStateMachineEnter(qb::Animator& animator, int) {
    // Range(min, max) excludes max: 1..Range inclusive.
    const int value = qb::Random::Range(1, Range + 1);
    animator.SetInteger(Parameter.id(), value);
    // Only the "IDInt" parameter is passed on to the dog's AnimalAnimator as well; any other
    // parameter changes the animator alone.
    if (Parameter == DogAnimator::IDInt)
        if (AnimalAnimator* dog = animator.GetComponent<AnimalAnimator>())
            dog->SetIntID(value);
}

std::string RandomAnimBehavior::CheckController(const qb::AnimatorController& controller) const {
    return controller.CheckParameter(Parameter, qb::AnimatorParameterType::Int);
}

QB_REFLECT(RandomAnimBehavior, qb::StateMachineBehaviour, QB_FIELD(Parameter) QB_FIELD(Range));

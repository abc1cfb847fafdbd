#pragma once
// JumpAnimBehavior: on the dog's jump states. While such a state plays the animator driver's
// Jump flag is set (the ground alignment then casts its rays every frame), and a jump
// wakes the dog: the tiredness count starts again.
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/Ref.h"

class AnimalAnimator;

class JumpAnimBehavior : public qb::StateMachineBehaviour {
public:
    void OnStateEnter(qb::Animator& animator, const qb::AnimatorStateInfo& state,
                      int layerIndex) override;
    void OnStateExit(qb::Animator& animator, const qb::AnimatorStateInfo& state,
                     int layerIndex) override;

private:
    AnimalAnimator* Driver(qb::Animator& animator);
    qb::Ref<AnimalAnimator> animalAnimator_;
};

/*
 * Forwards parameter writes to the animator on the same object and reads back its current state
 * tag. Every access goes through animator(), so calls made without an animator do nothing to it,
 * and AnimTag then gives 0.
 */
#include "player/AnimalAnimator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

void AnimalAnimator::Awake() {
    animator_ = GetComponent<qb::Animator>();
}

// Looks the animator up again while the reference is empty, which covers calls before Awake and an
// animator added later. The cached reference is mutable so that const queries can do this too.
qb::Animator* AnimalAnimator::animator() const {
    if (!animator_)
        animator_ = GetComponent<qb::Animator>();
    return animator_.Get();
}

void AnimalAnimator::SetBool(qb::NameId parameter, bool value) {
    if (qb::Animator* a = animator())
        a->SetBool(parameter, value);
}

void AnimalAnimator::SetFloat(qb::NameId parameter, float value) {
    if (qb::Animator* a = animator())
        a->SetFloat(parameter, value);
}

void AnimalAnimator::SetTrigger(qb::NameId parameter) {
    if (qb::Animator* a = animator())
        a->SetTrigger(parameter);
}

void AnimalAnimator::SetIntID(int value) {
    // Recorded even without an animator, so idInt holds the last requested value.
    idInt = value;
    if (qb::Animator* a = animator())
        a->SetInteger(DogAnimator::IDInt, value);
}

// The integer and the Stand flag are set before the trigger, so all three are in place when the
// animator next evaluates its transitions.
void AnimalAnimator::SetJump() {
    SetIntID(0);
    SetBool(DogAnimator::Stand, false);
    SetTrigger(DogAnimator::Jump);
}

void AnimalAnimator::SetSpring() {
    SetIntID(0);
    SetBool(DogAnimator::Stand, false);
    SetTrigger(DogAnimator::Spring);
}

int AnimalAnimator::AnimTag() const {
    const qb::Animator* a = animator();
    return a ? a->GetCurrentAnimatorStateInfo(0).tagHash : 0;
}

// clang-format off
QB_REFLECT(AnimalAnimator, qb::Component,
    QB_FIELD(GotoSleep) QB_FIELD(jump) QB_FIELD(idInt) QB_FIELD(tired) QB_FIELD(isMount)
    // The by-name forms: scripts and content call these with a parameter name.
    .Op("SetBool", static_cast<void (AnimalAnimator::*)(const qb::HashedName&, bool)>(
        &AnimalAnimator::SetBool))
    .Op("SetFloat", static_cast<void (AnimalAnimator::*)(const qb::HashedName&, float)>(
        &AnimalAnimator::SetFloat))
    .Op("SetTrigger", static_cast<void (AnimalAnimator::*)(const qb::HashedName&)>(
        &AnimalAnimator::SetTrigger))
    QB_OP(SetIntID) QB_OP(SetJump) QB_OP(SetSpring));
// clang-format on

#include "player/AnimalAnimator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

void AnimalAnimator::Awake() {
    animator_ = GetComponent<qb::Animator>();
}

qb::Animator* AnimalAnimator::animator() const {
    if (!animator_)
        animator_ = GetComponent<qb::Animator>();
    return animator_.Get();
}

void AnimalAnimator::SetBool(const std::string& _hash, bool value) {
    if (qb::Animator* a = animator())
        a->SetBool(_hash, value);
}

void AnimalAnimator::SetFloat(const std::string& _hash, float value) {
    if (qb::Animator* a = animator())
        a->SetFloat(_hash, value);
}

void AnimalAnimator::SetTrigger(const std::string& _hash) {
    if (qb::Animator* a = animator())
        a->SetTrigger(_hash);
}

void AnimalAnimator::SetIntID(int value) {
    idInt = value;
    if (qb::Animator* a = animator())
        a->SetInteger("IDInt", value);
}

void AnimalAnimator::SetJump() {
    SetIntID(0);
    SetBool("Stand", false);
    SetTrigger("Jump");
}

void AnimalAnimator::SetSpring() {
    SetIntID(0);
    SetBool("Stand", false);
    SetTrigger("Spring");
}

int AnimalAnimator::AnimTag() const {
    const qb::Animator* a = animator();
    return a ? a->GetCurrentAnimatorStateInfo(0).tagHash : 0;
}

QB_REFLECT(AnimalAnimator, qb::Component,
           QB_FIELD(GotoSleep) QB_FIELD(jump) QB_FIELD(idInt) QB_FIELD(tired) QB_FIELD(isMount)
               QB_OP(SetBool) QB_OP(SetFloat) QB_OP(SetTrigger) QB_OP(SetIntID) QB_OP(SetJump)
                   QB_OP(SetSpring));

/*
 * Eases one openness value towards the animator's state each frame and turns both lid and flag by
 * it, so the two parts move in step.
 */
#include "world/quests/MailboxLook.h"

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "world/WorldAnimatorNames.h"

#include <algorithm>

// clang-format off
QB_REFLECT(MailboxLook, qb::Component,
    QB_FIELD(lid) QB_FIELD(flag) QB_FIELD(lidOpenAngle) QB_FIELD(flagUpAngle) QB_FIELD(ease)
    QB_FIELD(openness));
// clang-format on

void MailboxLook::LateUpdate() {
    auto* animator = GetComponent<qb::Animator>();
    const bool open =
        animator && animator->GetCurrentAnimatorStateInfo(0).IsName(MailboxAnimator::OpenState);
    const float target = open ? 1.0f : 0.0f;
    // With ease 8 and a 0.02 s frame, 16% of the remaining gap closes: 0, 0.16, 0.294. The cap at
    // 1 keeps frames longer than 0.125 s from overshooting the target.
    openness += (target - openness) * std::min(1.0f, ease * qb::Time::deltaTime());
    if (qb::GameObject* l = lid.Get())
        l->transform().SetLocalEulerAngles({lidOpenAngle * openness, 0, 0});
    if (qb::GameObject* f = flag.Get())
        f->transform().SetLocalEulerAngles({flagUpAngle * openness, 0, 0});
}

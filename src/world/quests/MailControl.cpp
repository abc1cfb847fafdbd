/*
 * Runs a mailbox visit in three steps: OnTriggerEnter opens the box and shows the letter,
 * DelayShowMail swaps it for the hint panel, and HideMail ends the visit. IsPlay is set from the
 * first step to the last and blocks a second start.
 */
#include "world/quests/MailControl.h"

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Graphic.h"
#include "world/QuestMessage.h"
#include "world/WorldAnimatorNames.h"

// clang-format off
QB_REFLECT(MailControl, qb::Component,
    QB_FIELD(IsPlay) QB_FIELD(MailBoxAni) QB_FIELD(Mail) QB_FIELD(MailPanel) QB_FIELD(TipsText)
    QB_FIELD(Tips) QB_OP(DelayShowMail) QB_OP(HideMail));
// clang-format on

void MailControl::OnTriggerEnter(qb::Collider& other) {
    if (IsPlay || !other.gameObject().CompareTag("Player"))
        return;
    IsPlay = true;
    if (qb::Animator* a = MailBoxAni.Get())
        a->SetTrigger(MailboxAnimator::Open);
    if (qb::GameObject* m = Mail.Get())
        m->SetActive(true);
    // The delayed call is found by this string, so it must match the method's name.
    Invoke("DelayShowMail", 2);
}

void MailControl::DelayShowMail() {
    if (qb::GameObject* m = Mail.Get())
        m->SetActive(false);
    if (qb::GameObject* p = MailPanel.Get())
        p->SetActive(true);
    // With no tips the panel still opens and keeps the text it had.
    if (qb::Text* t = TipsText.Get(); t && !Tips.empty())
        t->text = Tips[size_t(gameObject().engine().random().Range(0, int(Tips.size())))];
}

void MailControl::HideMail() {
    if (qb::GameObject* p = MailPanel.Get())
        p->SetActive(false);
    IsPlay = false;
    SendQuestMessage(gameObject());
}

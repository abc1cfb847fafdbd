/*
 * Offers the HUD's indoor button to a player inside the volume and runs a timed action when
 * StartAction is called. IsPlay marks the action as running and blocks new offers until ExitAction
 * or ExitAction1 clears it. The HUD's control panel is hidden and shown again around the action
 * unless canControl is set.
 */
#include "world/spots/InDoorControl.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "hud/GameHud.h"
#include "world/QuestMessage.h"
#include "world/WorldAnimatorNames.h"
#include "world/toys/ScenePitchingMachineAction.h"

// clang-format off
QB_REFLECT(InDoorControl, qb::Component,
    QB_FIELD(IsPlay) QB_FIELD(ActionName) QB_FIELD(AniSet) QB_FIELD(actionTime)
    QB_FIELD(PitchingMachine) QB_FIELD(canControl) QB_OP(StartAction) QB_OP(ExitAction)
    QB_OP(ExitAction1));
// clang-format on

namespace {
void SetPanel(bool on) {
    if (GameHud* hud = GameHud::Main())
        if (qb::GameObject* panel = hud->ControlPanel())
            panel->SetActive(on);
}
} // namespace

void InDoorControl::OnTriggerEnter(qb::Collider& other) {
    if (!other.gameObject().CompareTag("Player") || IsPlay)
        return;
    if (GameHud* hud = GameHud::Main())
        hud->ShowIndoorButton(this);
}

void InDoorControl::OnTriggerExit(qb::Collider& other) {
    // Leaving hides the button even while an action runs, unlike entering, which IsPlay blocks.
    if (!other.gameObject().CompareTag("Player"))
        return;
    if (GameHud* hud = GameHud::Main())
        hud->HideInDoorButton();
}

void InDoorControl::StartAction() {
    IsPlay = true;
    if (qb::Animator* anim = AniSet.Get())
        anim->SetTrigger(SpotAnimator::Play);
    if (ScenePitchingMachineAction* machine = PitchingMachine.Get())
        machine->Pitch();
    SendQuestMessage(gameObject());
    if (!canControl)
        SetPanel(false);
    // This timer is what brings the panel back. Its canControl test mirrors the one above, so the
    // flag should not change while the action runs.
    InvokeFn("ExitAction", actionTime, [this] { ExitAction(); });
}

void InDoorControl::ExitAction() {
    IsPlay = false;
    if (!canControl)
        SetPanel(true);
}

// Leaves the panel and the pending timer alone; ExitAction still runs when actionTime is over.
void InDoorControl::ExitAction1() {
    IsPlay = false;
}

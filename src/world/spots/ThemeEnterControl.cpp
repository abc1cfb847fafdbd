/*
 * Switches between normal play and a ride with its own camera, sound and animation. Enter hides
 * the dog and swaps the cameras, and ExitCall undoes this. Exit reaches ExitCall through the
 * delayed DelayExit, while AdsCall goes there at once. IsPlay guards both ends: it stops the
 * volume from offering a running ride and lets ExitCall act only on a ride in progress.
 */
#include "world/spots/ThemeEnterControl.h"

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/view/Camera.h"
#include "hud/GameHud.h"
#include "player/PlayerMoveController.h"
#include "sound/AudioManager.h"
#include "world/QuestMessage.h"
#include "world/WorldAnimatorNames.h"

// clang-format off
QB_REFLECT(ThemeEnterControl, qb::Component,
    QB_FIELD(IsAutoExit) QB_FIELD(IsHideControl) QB_FIELD(IsPlay) QB_FIELD(AniSet)
    QB_FIELD(ButtonAni) QB_FIELD(Sounds) QB_FIELD(PlayCamera) QB_FIELD(MainCamera)
    QB_FIELD(MoveSet) QB_OP(Enter) QB_OP(Exit) QB_OP(DelayExit) QB_OP(AdsCall) QB_OP(ExitCall));
// clang-format on

namespace {
void SetActive(const qb::Ref<qb::GameObject>& go, bool on) {
    if (qb::GameObject* g = go.Get())
        g->SetActive(on);
}
} // namespace

void ThemeEnterControl::OnTriggerEnter(qb::Collider& other) {
    if (!other.gameObject().CompareTag("Player") || IsPlay)
        return;
    if (GameHud* hud = GameHud::Main())
        hud->ShowEnterButton(this);
    // Searches from the root because the collider that entered may sit on a different branch from
    // the move controller. Enter and ExitCall both use the reference kept here.
    MoveSet = other.transform().root()->gameObject().GetComponentInChildren<PlayerMoveController>();
}

void ThemeEnterControl::OnTriggerExit(qb::Collider& other) {
    if (!other.gameObject().CompareTag("Player"))
        return;
    if (GameHud* hud = GameHud::Main())
        hud->HideEnterButton();
}

void ThemeEnterControl::Enter() {
    IsPlay = true;
    SetActive(Sounds, true);
    SetActive(PlayCamera, true);
    if (qb::Animation* ride = AniSet.Get()) {
        ride->SetNormalizedTime(0);
        ride->Play();
    }
    // The camera is remembered before it is switched off, so that ExitCall turns the same one back
    // on.
    MainCamera = qb::Camera::main();
    if (qb::Camera* cam = MainCamera.Get())
        cam->gameObject().SetActive(false);
    if (PlayerMoveController* dog = MoveSet.Get())
        dog->Hide(IsHideControl);
    // The time is the clip's length, or 0 without an animation. Exit then adds its own delay, so a
    // 10 second clip ends the ride after 10 seconds plus kExitDelay.
    if (IsAutoExit) {
        const float length = AniSet ? AniSet->length() : 0.0f;
        InvokeFn("Exit", length, [this] { Exit(); });
    }
    // The optional callback gets true here and false from ExitCall.
    if (EnterCall)
        EnterCall(true);
    SendQuestMessage(gameObject());
}

void ThemeEnterControl::Exit() {
    if (qb::Animator* button = ButtonAni.Get())
        button->SetTrigger(SpotAnimator::Press);
    if (AudioManager* audio = AudioManager::main.Get())
        audio->PlayButtonSound();
    // Waits before leaving, so the press animation and the sound start while the ride's camera is
    // still on.
    InvokeFn("DelayExit", kExitDelay, [this] { DelayExit(); });
}

void ThemeEnterControl::DelayExit() {
    ExitCall();
}

void ThemeEnterControl::AdsCall() {
    ExitCall();
}

void ThemeEnterControl::ExitCall() {
    // Several paths lead here. If AdsCall ends the ride while a DelayExit is pending, the late
    // call finds IsPlay false and changes nothing, provided no new ride has begun.
    if (!IsPlay)
        return;
    IsPlay = false;
    // A ride left early by its button must not cut the next ride short with its auto-exit.
    CancelInvoke("Exit");
    SetActive(Sounds, false);
    SetActive(PlayCamera, false);
    if (qb::Animation* ride = AniSet.Get()) {
        ride->SetNormalizedTime(0);
        ride->Play();
    }
    if (qb::Camera* cam = MainCamera.Get())
        cam->gameObject().SetActive(true);
    // Offers the ride again at once, without the dog having to leave the volume and come back.
    if (GameHud* hud = GameHud::Main())
        hud->ShowEnterButton(this);
    if (PlayerMoveController* dog = MoveSet.Get())
        dog->Show();
    if (EnterCall)
        EnterCall(false);
}

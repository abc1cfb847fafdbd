/*
 * Awake builds the dog and then connects the scene to it in order: scale, camera rigs, navigation
 * markers, optional UI, quest journal and HUD. The dog comes first because the later steps take it
 * or its components, and if it cannot be made none of them run. Both rigs are aimed through
 * AimRig, and the chosen one is also handed to the dog's controller.
 */
#include "player/OutDoorLoadDogs.h"

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/view/Camera.h"
#include "hud/GameHud.h"
#include "platform/camera_rig/StateDrivenCamera.h"
#include "platform/navmarkers/NavMarkers.h"
#include "platform/quest/QuestGiver.h"
#include "platform/quest/QuestJournal.h"
#include "player/PlayerMoveController.h"

namespace {

void AimRig(qb::StateDrivenCamera& rig, qb::GameObject& dog) {
    rig.SetFollow(&dog);
    rig.SetLookAt(&dog);
    rig.SetAnimatedTarget(dog.GetComponent<qb::Animator>());
}

} // namespace

void OutDoorLoadDogs::Awake() {
    qb::Engine& engine = gameObject().engine();
    qb::GameObject* parent = playerParent.Get();
    qb::GameObject* dog =
        engine.resources().Instantiate("OutDoor/Animal", parent ? &parent->transform() : nullptr);
    if (!dog)
        return; // the template's error is in the log; the scene runs without a dog
    dog_ = dog;
    // Zero offset and no rotation put the dog exactly on its parent, whatever pose the template
    // has.
    dog->transform().SetLocalPosition(qb::Vec3(0));
    dog->transform().SetLocalRotation(qb::Quat(1, 0, 0, 0));

    PlayerMoveController* move = dog->GetComponent<PlayerMoveController>();
    // The speed is multiplied in place, so this must run once per dog: with playerScale 0.5, a
    // velocity of 4 becomes 2, and a second pass would make it 1.
    if (ScalePlayer && qb::Application::productName() == "Quillbark") {
        dog->transform().SetLocalScale(qb::Vec3(playerScale));
        if (move)
            move->velocity *= playerScale;
    }

    // Aimed before the size is known, so a dog without a PlayerMoveController still has a camera
    // following it.
    if (qb::StateDrivenCamera* rig = cameraDriven.Get())
        AimRig(*rig, *dog);
    if (move) {
        qb::StateDrivenCamera* small = cameraDrivenSmall.Get();
        qb::StateDrivenCamera* chosen = nullptr;
        // One rig is switched off as the other is switched on, so the two do not run together.
        if (move->isSmall) {
            if (qb::StateDrivenCamera* rig = cameraDriven.Get())
                rig->gameObject().SetActive(false);
            if (small)
                small->gameObject().SetActive(true);
            chosen = small;
        } else {
            if (qb::StateDrivenCamera* rig = cameraDriven.Get())
                rig->gameObject().SetActive(true);
            if (small)
                small->gameObject().SetActive(false);
            chosen = cameraDriven.Get();
        }
        move->cameraDriven = chosen;
        if (chosen)
            AimRig(*chosen, *dog);
    }

    if (auto* markers = dog->GetComponent<qb::NavMarkerSystem>())
        markers->PlayerCamera = playerCamera;

    // Comes before the GameHud::Main() lookup below, so that a HUD created here can be found by
    // it.
    if (isLoadUI)
        engine.resources().Instantiate("OutDoor/UI", &transform());

    // The dog carries the player's quest journal; the scene may have one quest giver.
    auto* journal = dog->GetComponent<qb::QuestJournal>();
    // A journal already on the template is reused, so the dog does not end up with two.
    if (!journal)
        journal = dog->AddComponent<qb::QuestJournal>();
    if (GameHud* hud = GameHud::Main()) {
        hud->SetPlayer(move);
        hud->SetQuestLinks(journal, engine.FindObjectOfType<qb::QuestGiver>(true));
    }
}

// clang-format off
QB_REFLECT(OutDoorLoadDogs, qb::Component,
    QB_FIELD(cameraDriven) QB_FIELD(cameraDrivenSmall) QB_FIELD(playerCamera)
    QB_FIELD(playerParent) QB_FIELD(isLoadUI) QB_FIELD(ScalePlayer) QB_FIELD(playerScale));
// clang-format on

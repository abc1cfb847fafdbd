/*
 * Boards and lands the dog in two halves, with a pause between them. OpenBox seats the dog at once
 * and leaves the steering to SetShipController; StopDrive cuts the steering and puts the dog down
 * at once, leaving its controls and the item's collider to ShowCollider. Both delayed halves run
 * through InvokeFn after kSeatDelay. The steps share pmc, which a trigger contact has to fill
 * before OpenBox can do anything, and oldParent, which carries the dog's former place in the scene
 * from boarding to landing.
 */
#include "world/vehicles/ScenDriveCarAction.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "hud/GameHud.h"
#include "player/PlayerMoveController.h"
#include "world/vehicles/ShipController.h"

// clang-format off
QB_REFLECT(ScenDriveCarAction, SceneItemAction,
    QB_FIELD(oldParent) QB_FIELD(isDrive) QB_FIELD(itemCollider) QB_FIELD(shipController)
    QB_FIELD(pmc) QB_OP(StopDrive) QB_OP(PlayAudio));
// clang-format on

namespace {
// In the boarding point's own frame: 0.8 up and 0.3 towards negative z.
const qb::Vec3 kSeat{0, 0.8f, -0.3f};
}

// Searches from the root of the collider's hierarchy, since the collider may sit on a different
// object than the controller. A hit is kept in pmc and returned for later contacts; a miss leaves
// pmc empty, so the next contact searches again.
PlayerMoveController* ScenDriveCarAction::FindDog(qb::Collider& other) {
    if (!pmc)
        pmc = other.transform().root()->gameObject().GetComponentInChildren<PlayerMoveController>();
    return pmc.Get();
}

void ScenDriveCarAction::OnTriggerEnter(qb::Collider& other) {
    if (!other.gameObject().CompareTag("Player"))
        return;
    PlayerMoveController* dog = FindDog(other);
    if (!dog || dog->IsDriving)
        return;
    dog->itemAction = this;
    if (GameHud* hud = GameHud::Main())
        hud->ShowDriveButton();
}

void ScenDriveCarAction::OnTriggerExit(qb::Collider& other) {
    if (!other.gameObject().CompareTag("Player"))
        return;
    PlayerMoveController* dog = FindDog(other);
    if (!dog || dog->IsDriving)
        return;
    // Another item may have claimed the dog since it entered here, and that claim must survive
    // this exit.
    if (dog->itemAction.Get() == this)
        dog->itemAction = nullptr;
    if (GameHud* hud = GameHud::Main())
        hud->HideDriveButton();
}

void ScenDriveCarAction::OpenBox() {
    // A second boarding would find the dog already parented here and store this object as
    // oldParent, losing the real one.
    if (isDrive)
        return;
    PlayerMoveController* dog = pmc.Get();
    if (!dog) {
        qb::Log::Warning("ScenDriveCarAction: boarding without a dog");
        return;
    }
    isDrive = true;
    if (qb::Collider* c = itemCollider.Get())
        c->SetEnabled(false);
    dog->SetEnabled(false);
    qb::Transform& t = dog->transform();
    oldParent = t.parent() ? &t.parent()->gameObject() : nullptr;
    t.SetParent(&transform(), true);
    t.SetLocalPosition(kSeat);
    t.SetLocalRotation(qb::Quat(1, 0, 0, 0));
    InvokeFn("SetShipController", kSeatDelay, [this] { SetShipController(); });
}

void ScenDriveCarAction::SetShipController() {
    if (ShipController* ship = shipController.Get())
        ship->SetEnabled(true);
}

void ScenDriveCarAction::StopDrive() {
    qb::Log::Info("--------------StopDrive-------------------");
    if (ShipController* ship = shipController.Get())
        ship->SetEnabled(false);
    PlayerMoveController* dog = pmc.Get();
    if (dog)
        dog->StopDrive();
    isDrive = false;
    if (dog) {
        qb::Transform& t = dog->transform();
        t.SetLocalPosition(t.localPosition() - t.right() * 0.5f);
        qb::GameObject* back = oldParent.Get();
        t.SetParent(back ? &back->transform() : nullptr, true);
    }
    InvokeFn("ShowCollider", kSeatDelay, [this] { ShowCollider(); });
}

void ScenDriveCarAction::ShowCollider() {
    if (qb::Collider* c = itemCollider.Get())
        c->SetEnabled(true);
    if (PlayerMoveController* dog = pmc.Get())
        dog->SetEnabled(true);
}

void ScenDriveCarAction::PlayAudio() {
    if (qb::AudioSource* src = audioSource.Get())
        src->Play();
}

/*
 * Links a sled to the dog in range and ties or frees it on request. The trigger callbacks fill and
 * clear player, which Hitch needs, while SetMount picks Hitch or Unhitch from isEquip. That flag
 * also makes OnTriggerExit ignore the dog while the sled is hitched, so the link lasts until an
 * exit after unhitching.
 */
#include "world/vehicles/SledControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "hud/GameHud.h"
#include "player/PlayerMoveController.h"
#include "world/QuestMessage.h"

// clang-format off
QB_REFLECT(SledControl, qb::Component,
    QB_FIELD(RopeObj) QB_FIELD(conJoint) QB_FIELD(isEquip) QB_FIELD(player) QB_FIELD(VegTrans)
    QB_OP(SetMount));
// clang-format on

void SledControl::OnTriggerEnter(qb::Collider& other) {
    if (!other.gameObject().CompareTag("Player"))
        return;
    if (GameHud* hud = GameHud::Main())
        hud->SetMountButton(true);
    // Runs for the first contact only; further player colliders, or a return while still hitched,
    // keep the existing link.
    if (!player) {
        player =
            other.transform().root()->gameObject().GetComponentInChildren<PlayerMoveController>();
        if (PlayerMoveController* dog = player.Get())
            dog->SetSledControl(this);
    }
}

void SledControl::OnTriggerExit(qb::Collider& other) {
    if (!other.gameObject().CompareTag("Player") || isEquip)
        return;
    if (GameHud* hud = GameHud::Main())
        hud->SetMountButton(false);
    if (PlayerMoveController* dog = player.Get())
        if (dog->sledControl.Get() == this)
            dog->SetSledControl(nullptr);
    player = nullptr;
}

void SledControl::SetMount() {
    if (isEquip)
        Unhitch();
    else
        Hitch();
}

void SledControl::Hitch() {
    PlayerMoveController* dog = player.Get();
    qb::ConfigurableJoint* joint = conJoint.Get();
    // Checked before isEquip changes, so a failed attempt leaves the sled unhitched and the next
    // SetMount tries to hitch again.
    if (!dog || !joint)
        return;
    isEquip = true;
    qb::Transform& jt = joint->transform();
    // Without a SledTransform child the sled is joined from wherever it stands.
    if (qb::Transform* hitch = dog->transform().Find("SledTransform")) {
        jt.SetPosition(hitch->position());
        jt.SetRotation(hitch->rotation());
        // The joint takes the bodies' poses as they are now: move the sled's body too.
        if (auto* body = joint->GetComponent<qb::Rigidbody>()) {
            body->MovePosition(hitch->position());
            body->MoveRotation(hitch->rotation());
            // Drops the speed the sled had before, so it does not pull on the new joint.
            body->SetVelocity(qb::Vec3(0));
        }
    }
    joint->SetConnectedBody(dog->rig.Get());
    if (qb::GameObject* rope = RopeObj.Get())
        rope->SetActive(true);
    SendQuestMessage(gameObject());
}

// Leaves player set, so the dog can hitch again without walking out and back in.
void SledControl::Unhitch() {
    isEquip = false;
    if (qb::ConfigurableJoint* joint = conJoint.Get())
        joint->SetConnectedBody(nullptr);
    if (qb::GameObject* rope = RopeObj.Get())
        rope->SetActive(false);
}

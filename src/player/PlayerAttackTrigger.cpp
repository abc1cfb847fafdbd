/*
 * Turns contacts of the volume into bites and lets the dog hold one item at a time. Enter and stay
 * both end in GetDamaged, which delivers a hit only during an attack state. Enter and exit also
 * keep corn on the item in reach, but leave it alone while isHornOn is set, so SetLickAction puts
 * down the same item it took.
 */
#include "player/PlayerAttackTrigger.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "player/AnimalAnimator.h"
#include "player/CornController.h"
#include "player/DogContacts.h"
#include "player/PlayerMoveController.h"

void PlayerAttackTrigger::Start() {
    if (!myAnimal)
        myAnimal = GetComponentInParent<PlayerMoveController>();
    if (!playerAnimator)
        playerAnimator = GetComponentInParent<AnimalAnimator>();
}

void PlayerAttackTrigger::OnTriggerEnter(qb::Collider& other) {
    if (!isHornOn)
        if (auto* item = other.gameObject().GetComponent<CornController>())
            corn = item; // the newest item in reach wins
    GetDamaged(other);
}

// Needed as well as enter: an attack may start when the animal is already inside.
void PlayerAttackTrigger::OnTriggerStay(qb::Collider& other) {
    GetDamaged(other);
}

void PlayerAttackTrigger::OnTriggerExit(qb::Collider& other) {
    if (isHornOn)
        return;
    // Only the remembered item clears the reference: if A enters, then B, A's leaving keeps B in
    // reach.
    if (auto* item = other.gameObject().GetComponent<CornController>(); item && corn == item)
        corn.Reset();
}

void PlayerAttackTrigger::GetDamaged(qb::Collider& other) {
    if (other.isTrigger)
        return;
    BiteTarget* target = other.gameObject().GetComponent<BiteTarget>();
    if (!target)
        return;
    // Recorded before the tag test, so enemy changes even when no bite lands.
    enemy = dynamic_cast<qb::Component*>(target);
    const int tag = playerAnimator ? playerAnimator->AnimTag() : 0;
    if (tag != DogAnimator::AttackTag.hash() && tag != DogAnimator::AttackMeleeTag.hash())
        return;
    PlayerMoveController* dog = myAnimal.Get();
    const qb::Vec3 from = dog ? dog->transform().position() : transform().position();
    // Points from the animal's centre towards the dog. With the default strength of 10 and
    // multiplier 1 the amount is 10; without a dog it is 1.
    const qb::Vec3 direction = from - other.bounds().center;
    const float amount = damageMultiplier * (dog ? dog->attackStrength : 1.0f);
    DamageValues hit(direction, amount);
    target->getDamaged(hit);
}

void PlayerAttackTrigger::SetLickAction() {
    if (isHornOn) {
        if (CornController* item = corn.Get()) {
            item->SetMouseDown();
            corn.Reset();
            isHornOn = false;
        }
        return;
    }
    // Without a hornParent the item is attached to this volume's own transform.
    if (CornController* item = corn.Get()) {
        qb::GameObject* mouth = hornParent.Get();
        item->SetMouseOn(mouth ? &mouth->transform() : &transform(), false);
        isHornOn = true;
    }
}

// clang-format off
QB_REFLECT(PlayerAttackTrigger, qb::Component,
    QB_FIELD(damageMultiplier) QB_FIELD(hornParent) QB_FIELD(isHornOn) QB_FIELD(corn)
    QB_FIELD(myAnimal) QB_FIELD(enemy) QB_FIELD(playerAnimator) QB_OP(SetLickAction));
// clang-format on

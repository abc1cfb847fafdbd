#pragma once
// PlayerBloodBar: the same damage and revival rules as Player, working on the health of the
// current Player (Player::Instance) with its own death flag and damage window. Nothing in
// the game calls it; its operations are there for scene bindings.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class PlayerMoveController;

class PlayerBloodBar : public qb::Component {
public:
    qb::Ref<PlayerMoveController> playerMove;
    float damageDelay = 0.5f;
    bool death = false;
    bool isTakingDamage = false;

    bool Death() const { return death; }
    void Death(bool value);
    void GetDamaged(float amount);
    void Revive();
    void ChangeBloodBar();
};

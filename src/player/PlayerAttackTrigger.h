#pragma once
// PlayerAttackTrigger: the bite volume at the dog's head.
//
// While the dog's animation state on layer 0 carries the tag "Attack" or "Attack Melee",
// every wild animal (a BiteTarget) whose collider is inside the volume gets a DamageValues
// hit, on entering and on every physics step it stays inside; the animal's own damage
// window decides which of them count. The same volume lets the dog take a carryable item
// (CornController) into its mouth and put it down again (SetLickAction).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace qb {
class Collider;
class GameObject;
} // namespace qb
class CornController;
class PlayerMoveController;
class AnimalAnimator;

class PlayerAttackTrigger : public qb::Component {
public:
    float damageMultiplier = 1;             ///< factor on the dog's attack strength
    qb::Ref<qb::GameObject> hornParent;     ///< the mouth point a carried item is attached to
    bool isHornOn = false;                  ///< an item is carried
    qb::Ref<CornController> corn;           ///< the item in reach, or the one carried
    qb::Ref<PlayerMoveController> myAnimal; ///< source of attackStrength
    qb::Ref<qb::Component> enemy;           ///< the wild animal last tested (a BiteTarget)
    qb::Ref<AnimalAnimator> playerAnimator; ///< source of the current state's tag

    void Start() override;
    void OnTriggerEnter(qb::Collider& other) override;
    void OnTriggerStay(qb::Collider& other) override;
    void OnTriggerExit(qb::Collider& other) override;

    /// Picks up the item in reach, or puts down the carried one.
    void SetLickAction();

private:
    void GetDamaged(qb::Collider& other);
};

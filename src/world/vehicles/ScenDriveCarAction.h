#pragma once
// ScenDriveCarAction: the boarding point of the boat (an item of kind DriveCar).
//
// Its trigger volume offers the HUD's drive button to a dog walking in (and makes itself the
// dog's itemAction); the dog's controller calls OpenBox when that button is released. The
// dog is then seated on the boarding point with its controls off, and 1 s later the boat's
// steering (ShipController) takes over. StopDrive lands the dog beside the boat; its controls
// come back 1 s later. While the dog drives, entering and leaving the volume change nothing.
#include "engine/core/Ref.h"
#include "world/items/SceneItemAction.h"

namespace qb {
class Collider;
class GameObject;
} // namespace qb
class PlayerMoveController;
class ShipController;

class ScenDriveCarAction : public SceneItemAction {
public:
    qb::Ref<qb::GameObject> oldParent;      ///< the dog's parent before boarding (none: scene root)
    bool isDrive = false;                   ///< the dog is aboard
    qb::Ref<qb::Collider> itemCollider;     ///< switched off while the dog is aboard (optional)
    qb::Ref<ShipController> shipController; ///< the boat's steering, enabled while driving
    qb::Ref<PlayerMoveController> pmc;      ///< the dog, found on first contact

    static constexpr float kSeatDelay = 1; ///< seconds from boarding to steering, and back

    ScenDriveCarAction() { itemType = SceneItemType::DriveCar; }

    /// Boards the dog (the controller has already set IsDriving and its kinematic body).
    void OpenBox() override;
    /// Lands the dog beside the boat; called by ShipController on the drive button.
    void StopDrive();
    /// Plays the boat's sound (for scene and animation events).
    void PlayAudio();

    void OnTriggerEnter(qb::Collider& other) override;
    void OnTriggerExit(qb::Collider& other) override;

private:
    void SetShipController();
    void ShowCollider();
    PlayerMoveController* FindDog(qb::Collider& other);
};

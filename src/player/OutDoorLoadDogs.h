#pragma once
// OutDoorLoadDogs: the player loader of an outdoor scene. The scene does not contain the
// player's dog: when this component is created it makes the dog from "OutDoor/Animal" under
// `playerParent`, points the follow camera (the small-dog rig for small breeds) and the
// navigation markers at it, may create the HUD from "OutDoor/UI", and hands the HUD the dog.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace qb {
class Camera;
class GameObject;
class StateDrivenCamera;
} // namespace qb

class OutDoorLoadDogs : public qb::Component {
public:
    qb::Ref<qb::StateDrivenCamera> cameraDriven;      ///< follow camera for normal dogs
    qb::Ref<qb::StateDrivenCamera> cameraDrivenSmall; ///< follow camera for small dogs (optional)
    qb::Ref<qb::Camera> playerCamera;                 ///< the scene's main camera
    qb::Ref<qb::GameObject> playerParent;             ///< where the dog is created
    bool isLoadUI = false;                            ///< create the HUD from "OutDoor/UI"
    bool ScalePlayer = false;
    float playerScale = 1; ///< scale of the dog and of its walking speed

    void Awake() override;

    /// The dog made by this loader (empty before Awake or if the template failed).
    qb::GameObject* dog() const { return dog_.Get(); }

private:
    qb::Ref<qb::GameObject> dog_;
};

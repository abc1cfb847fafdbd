#pragma once
// SledControl: the sled the dog pulls. Its trigger volume offers the HUD's mount button and
// links the sled to the dog; the dog's Mount (the HUD's sled button) calls SetMount, which
// hitches the sled behind the dog through its ConfigurableJoint and shows the rope, or
// unhitches it. A hitched sled stays linked to the dog wherever it goes; an unhitched one
// forgets the dog when it walks away. Bought vegetables are loaded at VegTrans.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "player/DogContacts.h"

namespace qb {
class Collider;
class ConfigurableJoint;
class GameObject;
} // namespace qb
class PlayerMoveController;

class SledControl : public qb::Component, public SledHitch {
public:
    qb::Ref<qb::GameObject> RopeObj;         ///< the visible rope, shown while hitched
    qb::Ref<qb::ConfigurableJoint> conJoint; ///< ties the sled to the dog
    bool isEquip = false;                    ///< hitched
    qb::Ref<PlayerMoveController> player;    ///< the dog in range
    qb::Ref<qb::GameObject> VegTrans;        ///< where loaded vegetables sit

    /// Hitches the sled, or unhitches it when hitched.
    void SetMount() override;
    bool IsEquipped() const override { return isEquip; }

    void OnTriggerEnter(qb::Collider& other) override;
    void OnTriggerExit(qb::Collider& other) override;

private:
    void Hitch();
    void Unhitch();
};

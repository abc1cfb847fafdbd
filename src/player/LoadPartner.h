#pragma once
// LoadPartner: places companion dogs ("OutDoor/Partner") at fixed points of a scene when it
// starts, optionally scaled like the player's dog.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace qb {
class GameObject;
}

class LoadPartner : public qb::Component {
public:
    std::vector<qb::Ref<qb::GameObject>> partnerTrans; ///< where companions stand
    bool ScalePlayer = false;
    float playerScale = 1;

    void Start() override;
};

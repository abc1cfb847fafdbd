#pragma once
// VegetableItem: one basket of the market stall. Tapping it offers its vegetable for its
// price through the HUD's buy button, but only while the dog has its sled hitched (otherwise
// the HUD shows its no-sled hint). Bug is the purchase, after the HUD has taken the coins:
// experience, the buy button hidden, one more copy of the vegetable on the sled.
// VegShopControl, on the stall, only logs which basket was tapped.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace qb {
class GameObject;
}
class PlayerMoveController;
class SledControl;

class VegetableItem : public qb::Component {
public:
    std::string vegName;                     ///< the vegetable's name, for the log line
    int prices = 3;                          ///< price in coins
    int score = 5;                           ///< experience granted on purchase
    std::string vegObj;                      ///< resource path of the model placed on the sled
    qb::Ref<PlayerMoveController> PMC;       ///< read by no behaviour
    qb::Ref<SledControl> sled;               ///< the hitched sled found at the last tap, or none
    std::shared_ptr<qb::AudioClip> dropClip; ///< the vegetable landing on the sled

    /// A tap on the basket.
    void VegetableBasketClicked();
    /// The purchase (the HUD has already taken the price).
    void Bug();
};

class VegShopControl : public qb::Component {
public:
    std::vector<qb::Ref<qb::GameObject>> Vegetables; ///< read by no behaviour

    /// Logs the name of a tapped basket.
    void VegetableBasketClicked(const std::string& name);
};

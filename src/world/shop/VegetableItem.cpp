/*
 * Handles a basket purchase in two steps that share the sled reference. VegetableBasketClicked
 * looks up the dog's sled and hands this item to the HUD's buy button; Bug later rewards the
 * player and loads the vegetable on the sled remembered from that tap. VegShopControl takes no
 * part in the purchase.
 */
#include "world/shop/VegetableItem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "hud/GameHud.h"
#include "player/Player.h"
#include "player/PlayerMoveController.h"
#include "sound/AudioManager.h"
#include "world/QuestMessage.h"
#include "world/vehicles/SledControl.h"

// clang-format off
QB_REFLECT(VegetableItem, qb::Component,
    QB_FIELD(vegName) QB_FIELD(prices) QB_FIELD(score) QB_FIELD(vegObj) QB_FIELD(PMC)
    QB_FIELD(sled) QB_FIELD(dropClip) QB_OP(VegetableBasketClicked) QB_OP(Bug));
// clang-format on
QB_REFLECT(VegShopControl, qb::Component, QB_FIELD(Vegetables) QB_OP(VegetableBasketClicked));

void VegetableItem::VegetableBasketClicked() {
    SledControl* found = nullptr;
    // Each link from player to sled may be empty, and the cast gives null for a controller of
    // another type. Every such case ends in the no-sled hint.
    if (Player* player = Player::Instance.Get())
        if (PlayerMoveController* move = player->playerMove.Get())
            found = dynamic_cast<SledControl*>(move->sledControl.Get());
    GameHud* hud = GameHud::Main();
    if (found && found->isEquip) {
        sled = found;
        if (hud)
            hud->SetVegBuyButton(true, prices, this);
    } else {
        // Forgetting the sled keeps a later Bug from loading one remembered from an earlier tap.
        sled = nullptr;
        if (hud)
            hud->ShowNoMountTips();
    }
    qb::Log::Info("click vegetable name = " + vegName);
}

void VegetableItem::Bug() {
    if (Player* player = Player::Instance.Get())
        player->AddLevelExp(float(score));
    if (GameHud* hud = GameHud::Main())
        hud->SetVegBuyButton(false, prices, nullptr);
    // Uses the sled from the tap without checking again that it is hitched. Experience, sound and
    // quest message are given even when there is no place to load.
    SledControl* onto = sled.Get();
    qb::GameObject* place = onto ? onto->VegTrans.Get() : nullptr;
    if (!place) {
        // The coins are already taken: say so plainly rather than lose the purchase quietly.
        qb::Log::Warning("VegetableItem: bought " + vegName + " with no sled to load it on");
    } else if (qb::GameObject* copy =
                   gameObject().engine().resources().Instantiate(vegObj, &place->transform())) {
        // Puts the copy exactly on its parent, so repeated purchases all get the same local pose.
        copy->transform().SetLocalPosition(qb::Vec3(0));
        copy->transform().SetLocalRotation(qb::Quat(1, 0, 0, 0));
    }
    if (AudioManager* audio = AudioManager::main.Get())
        audio->PlaySound(dropClip);
    SendQuestMessage(gameObject());
}

void VegShopControl::VegetableBasketClicked(const std::string& name) {
    qb::Log::Info("click vegetable name = " + name);
}

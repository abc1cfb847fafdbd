// ExploreUI: the buttons that act on the dog (mount, indoor actions) and hand over to the
// world (attractions, vegetables, the quest journal and giver).
#include "ads/MobileAdsManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Graphic.h"
#include "player/Player.h"
#include "player/PlayerMoveController.h"
#include "profile/PlayerPrefsKey.h"
#include "screens/explore/ExploreUI.h"
#include "screens/explore/HudByName.h"
#include "sound/AudioManager.h"

#include <charconv>
#include <cmath>

PlayerMoveController* ExploreUI::FindPlayerMove() {
    // The scene is searched only while player is empty, and the hit is remembered for later
    // clicks. The result can still be null, so callers must test it.
    if (!player)
        player = gameObject().engine().FindObjectOfType<PlayerMoveController>();
    return player.Get();
}

// ---- Attractions --------------------------------------------------------------------------------

void ExploreUI::ClickEnter() {
    // The attraction is entered first, then the HUD is cleared and the music muted;
    // ShowEnterButton is what turns both back on.
    hud::CallOp(EnterControl.Get(), hud::kAttractionEnter);
    SetActive(EnterButton, false);
    SetActive(MainPanel, false);
    SetActive(InControlPanel, false);
    if (AudioManager* audio = AudioManager::main.Get())
        audio->SetMusicMute(true);
}

// ---- The dog
// --------------------------------------------------------------------------------------

void ExploreUI::MountClick() {
    // Falls back to the controller the live Player holds, where FindPlayerMove would search the
    // scene instead.
    if (!player)
        if (Player* dog = Player::Instance.Get())
            player = dog->playerMove;
    PlayerMoveController* move = player.Get();
    if (!move) {
        qb::Log::Warning("ExploreUI: no dog to harness the sled to");
        return;
    }
    move->Mount();
}

void ExploreUI::InDoorAction(int ActionType) {
    // Without a dog the method ends before the spot is started, so a spot never runs with nobody
    // to use it.
    PlayerMoveController* move = FindPlayerMove();
    if (!move) {
        qb::Log::Warning("ExploreUI: no dog for the indoor action");
        return;
    }
    switch (ActionType) {
    case 0: {
        HideInDoorButton();
        // Face the spot, turning about the vertical only so the dog stays on its feet.
        if (qb::Component* spot = IndoorControl.Get()) {
            qb::Transform& dog = move->transform();
            // With the dog at (0,0,0) and the spot at (3,1,4), the offset becomes (3,0,4) and the
            // dog looks at (3,0,4), level with itself.
            qb::Vec3 to = spot->transform().position() - dog.position();
            to.y = 0;
            // The squared length is compared, so 1e-8 means a distance of 0.0001. Closer than that
            // there is no usable direction and the dog keeps its heading.
            if (to.x * to.x + to.z * to.z > 1e-8f)
                dog.LookAt(dog.position() + to);
        }
        move->PlayerEat();
        break;
    }
    case 1:
        HideInDoorButton();
        move->PlayerSleep();
        break;
    // Actions 2 and 3 leave the indoor buttons showing, unlike eating and sleeping, so they can be
    // pressed again.
    case 2:
        move->SetHorn();
        break;
    case 3:
        move->Happy();
        break;
    default:
        break;
    }
    // Runs after the dog's own action and for every ActionType, including numbers the switch does
    // not know.
    hud::CallOp(IndoorControl.Get(), hud::kIndoorStart);
}

// ---- Vegetables ---------------------------------------------------------------------------------

void ExploreUI::VegBuyClick() {
    qb::Text* label = VegPricelbl.Get();
    const std::string text = label ? label->text : std::string();
    int price = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), price);
    // The whole text must be a number of 0 or more: "25" passes, while "25 coins", "-5" and the
    // empty text of a missing label are refused before any coins are touched.
    if (parsed.ec != std::errc{} || parsed.ptr != text.data() + text.size() || price < 0) {
        qb::Log::Error("ExploreUI: the vegetable price '" + text +
                       "' is not a price; nothing bought");
        return;
    }
    // Having exactly the price is enough; only a smaller total leads to the video offer or the
    // not-enough panel.
    if (PlayerPrefsKey::GetGameCoins() < price) {
        SetActive(IsVideoAvailable() ? VideoPanel : NoEnoughCoinPanel, true);
        return;
    }
    qb::Component* item = veg.Get();
    if (!item || !item->type() || !item->type()->FindOp(hud::kVegetableBuy)) {
        // The offer has gone (or cannot be sold): keep the coins.
        qb::Log::Warning("ExploreUI: no vegetable on offer; nothing bought");
        return;
    }
    // Coins are taken only after the price, the total and the item's buy operation have all been
    // checked. The label comes last because it shows the stored total.
    PlayerPrefsKey::AddGameCoins(-price);
    hud::CallOp(item, hud::kVegetableBuy);
    UpdataCoinsLbl();
}

// ---- Quests
// ---------------------------------------------------------------------------------------

void ExploreUI::ShowJournal() {
    // Looked up afresh on every click, replacing whatever SetQuestLinks stored; if none is found,
    // nothing opens.
    questJour = hud::FindByTypeName(hud::kQuestJournal);
    if (qb::Component* journal = questJour.Get())
        hud::CallOp(journal, hud::kQuestJournalShow);
}

void ExploreUI::ShowQusetDialogue() {
    qb::Component* giver = questGiver.Get();
    Player* dog = Player::Instance.Get();
    if (!giver || !dog) {
        qb::Log::Warning("ExploreUI: no quest giver or no dog for a quest dialogue");
        return;
    }
    // The operation is called by name with text arguments, so the dog is passed as its object path
    // and not as a pointer.
    hud::CallOp(giver, hud::kQuestGiverDialogue, {qb::PathOf(&dog->gameObject())});
}

/*
 * Sells and selects dogs against stored state, with the panel and its entries only displaying it.
 * An entry reads its state key, spends coins or changes the selection, and reaches the panel
 * through `PlayerStore::main` to refresh the coin label, swap the model or open a dialogue. Video
 * rewards come back to the panel through two callbacks, each of which adds coins and then redraws
 * the label.
 */
#include "screens/store/PlayerStore.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "platform/ads/AdPlatform.h"
#include "profile/PlayerPrefsKey.h"
#include "sound/AudioManager.h"

qb::Ref<PlayerStore> PlayerStore::main;

namespace {
// Unset references are skipped, so callers can pass optional objects without checking them first.
void SetActive(const qb::Ref<qb::GameObject>& go, bool on) {
    if (qb::GameObject* g = go.Get())
        g->SetActive(on);
}
} // namespace

// ---- Store
// ----------------------------------------------------------------------------------------

void PlayerStore::Awake() {
    main = this;
    UpdataCoinsLbl();
    SelectDogs(qb::Settings::GetInt("CurrentDog", 0));
    if (addCoinButton)
        SetActive(addCoinButton, CoinVideoOffer::Available());
    // The ad platform is given this object itself, so OnDestroy has to unregister it. `listening_`
    // records that registration happened, so an object destroyed before Awake removes nothing.
    qb::ads::AdPlatform::Of(gameObject().engine()).video().AddListener(this);
    listening_ = true;
}

void PlayerStore::OnDestroy() {
    qb::Engine& engine = gameObject().engine();
    if (listening_)
        qb::ads::AdPlatform::Of(engine).video().RemoveListener(this);
    listening_ = false;
    offer_.Drop(engine, this, &PlayerStore::RewardAdClose);
}

void PlayerStore::SelectDogs(int _dogId) {
    // Everything is hidden first, so an id out of range leaves no model showing. With three dogs,
    // ids 0 to 2 are accepted and 3 only logs a warning.
    for (auto& d : dogs)
        SetActive(d, false);
    if (_dogId >= 0 && _dogId < int(dogs.size()))
        SetActive(dogs[size_t(_dogId)], true);
    else
        qb::Log::Warning("PlayerStore: no model for dog " + std::to_string(_dogId));
}

void PlayerStore::NoEnoughCoin() {
    SetActive(CoinVideoOffer::Available() ? VideoPanel : NoEnoughCoinPanel, true);
}

void PlayerStore::HideVideoPanel() {
    SetActive(VideoPanel, false);
}

void PlayerStore::ShowVideoPanel() {
    SetActive(VideoPanel, true);
}

void PlayerStore::HideNoCoinPanel() {
    SetActive(NoEnoughCoinPanel, false);
}

void PlayerStore::ShowVideo() {
    offer_.Show(gameObject().engine(), this, &PlayerStore::RewardAdClose, videoRewardTag,
                kRewardTag);
}

void PlayerStore::RewardAdClose() {
    // The coins are paid only if the offer accepts this close. They are added before the label is
    // refreshed, because the label reads the stored balance.
    if (offer_.Closed(this, &PlayerStore::RewardAdClose)) {
        PlayerPrefsKey::AddGameCoins(kVideoCoins);
        AudioManager::CoinsEarned(kVideoCoins);
        UpdataCoinsLbl();
    }
}

void PlayerStore::OnVideoAdsDidFinish(const std::string&, qb::ads::ShowResult result) {
    // The other reward route: FinishPays decides from the result and the same tag pair that
    // ShowVideo handed to the offer.
    if (CoinVideoOffer::FinishPays(result, videoRewardTag, kRewardTag)) {
        PlayerPrefsKey::AddGameCoins(kVideoCoins);
        AudioManager::CoinsEarned(kVideoCoins);
        UpdataCoinsLbl();
    }
}

void PlayerStore::UpdataCoinsLbl() {
    if (qb::Text* t = coinText.Get())
        t->text = std::to_string(PlayerPrefsKey::GetGameCoins());
}

// ---- Entries
// ----------------------------------------------------------------------------------------

void PlayerStoreItem::UpdataUIState() {
    // A dog with no stored key reads as 0, so it shows as locked with its unlock button.
    const int state = qb::Settings::GetInt(StateKey(dogId), 0);
    if (qb::Text* t = priceText.Get())
        t->text = std::to_string(dogCoins);
    if (state < 0 || state > 2)
        return; // an unknown state leaves the buttons and marks as they are
    SetActive(SelectSprite, state == 2);
    SetActive(SelectBtn, state == 1);
    SetActive(UnlockBtn, state == 0);
    SetActive(lockSprite, state == 0);
}

void PlayerStoreItem::UnlockPlayer() {
    PlayerStore* store = PlayerStore::main.Get();
    // Having exactly the price is enough: 500 coins buy a 500-coin dog and leave 0, while 499 open
    // a dialogue and change nothing.
    if (PlayerPrefsKey::GetGameCoins() < dogCoins) {
        if (store)
            store->NoEnoughCoin();
        return;
    }
    PlayerPrefsKey::AddGameCoins(-dogCoins);
    if (store)
        store->UpdataCoinsLbl();
    SetActive(SelectBtn, true);
    SetActive(UnlockBtn, false);
    SetActive(SelectSprite, false);
    SetActive(lockSprite, false);
    // Stores owned, not selected; `CurrentDog` stays as it was until SelectPlayer runs.
    qb::Settings::SetInt(StateKey(dogId), 1);
}

void PlayerStoreItem::SelectPlayer() {
    SetActive(SelectBtn, false);
    SetActive(UnlockBtn, false);
    SetActive(SelectSprite, true);
    SetActive(lockSprite, false);
    if (PlayerStore* store = PlayerStore::main.Get())
        store->SelectDogs(dogId);
    // Has to be read before PlayerChange stores the new choice, or the old dog could not be found.
    // Going from dog 0 to dog 2 sets `StateDog_0` to 1, redraws `Item0`, then sets `StateDog_2` to
    // 2.
    const int previous = qb::Settings::GetInt("CurrentDog", dogId);
    qb::Settings::SetInt(StateKey(previous), 1);
    // Only the redraw depends on finding the sibling. If it isn't there, its state is already
    // stored and it will show correctly when next enabled.
    if (qb::Transform* parent = transform().parent())
        if (qb::Transform* t = parent->Find("Item" + std::to_string(previous)))
            if (auto* item = t->gameObject().GetComponent<PlayerStoreItem>())
                item->UpdataUIState();
    // Written after the previous dog's 1, so the stored state still ends at 2 when both ids are
    // the same.
    qb::Settings::SetInt(StateKey(dogId), 2);
    PlayerPrefsKey::PlayerChange(dogId);
}

// ---- Display stand
// -------------------------------------------------------------------------------

void ModelTurntable::Update() {
    qb::Transform& t = transform();
    // Scaling by frame time keeps the speed independent of frame rate: at 30 degrees per second, a
    // 0.05 s frame turns the stand 1.5 degrees.
    t.SetLocalRotation(
        t.localRotation() *
        qb::Quat(qb::Vec3(0, glm::radians(degreesPerSecond * qb::Time::deltaTime()), 0)));
}

// clang-format off
QB_REFLECT(PlayerStore, qb::Component,
    QB_FIELD(dogs) QB_FIELD(VideoPanel) QB_FIELD(NoEnoughCoinPanel) QB_FIELD(coinText)
    QB_FIELD(addCoinButton) QB_FIELD(videoRewardTag)
    QB_OP(SelectDogs) QB_OP(NoEnoughCoin) QB_OP(HideVideoPanel) QB_OP(ShowVideoPanel)
    QB_OP(HideNoCoinPanel) QB_OP(ShowVideo) QB_OP(UpdataCoinsLbl) QB_OP(RewardAdClose));
QB_REFLECT(PlayerStoreItem, qb::Component,
    QB_FIELD(SelectBtn) QB_FIELD(UnlockBtn) QB_FIELD(SelectSprite) QB_FIELD(lockSprite)
    QB_FIELD(priceText) QB_FIELD(dogId) QB_FIELD(dogCoins)
    QB_OP(UpdataUIState) QB_OP(UnlockPlayer) QB_OP(SelectPlayer));
QB_REFLECT(ModelTurntable, qb::Component, QB_FIELD(degreesPerSecond));
// clang-format on
QB_STATICS(PlayerStore, QB_SFIELD(main));

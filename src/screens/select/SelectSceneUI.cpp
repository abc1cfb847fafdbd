/*
 * Runs the scene-selection screen: Start fills the player's figures, and Update follows the
 * gallery's nearest item and has ShowItem redraw price and buttons when it changes. currentPage
 * links the two halves, since buying acts on the item last shown. Coins change through a purchase
 * or through one of two video callbacks, and each change is followed by UpdataCoinsLbl, because
 * the label does not follow the balance by itself. Start registers the screen as a video listener
 * and OnDestroy has to undo that.
 */
#include "screens/select/SelectSceneUI.h"

#include "ads/MobileAdsManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Settings.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "platform/ads/AdPlatform.h"
#include "platform/gallery/LevelGallery.h"
#include "profile/PlayerPrefsKey.h"
#include "screens/common/SceneLockMark.h"
#include "sound/AudioManager.h"

#include <algorithm>

namespace {
void SetActive(const qb::Ref<qb::GameObject>& go, bool on) {
    if (qb::GameObject* g = go.Get())
        g->SetActive(on);
}
// A key that was never stored reads 0, so a scene counts as locked until something writes 1.
bool Unlocked(int i) {
    return qb::Settings::GetInt("OutDoorLock" + std::to_string(i), 0) != 0;
}
} // namespace

void SelectSceneUI::Start() {
    if (qb::Image* icon = playerIcon.Get())
        icon->sprite = qb::Sprite::Load("OutDoor/Player" +
                                        std::to_string(qb::Settings::GetInt("CurrentDog", 0)));
    const int level = PlayerPrefsKey::PlayerLevel;
    if (qb::Text* t = playerLevel.Get())
        t->text = std::to_string(level);
    if (qb::Slider* s = healthSlider.Get())
        s->SetValue(1);
    if (qb::Slider* s = LevelExpSlider.Get()) {
        // A stored level outside the table reads its nearest end rather than past it.
        const int row = std::clamp(level, 1, int(PlayerPrefsKey::PlayerLevelExp.size())) - 1;
        // Both sides become float before the division so that whole numbers still give a fraction:
        // 30 of 120 fills a quarter.
        s->SetValue(float(PlayerPrefsKey::PlayerCurrentExp) /
                    float(PlayerPrefsKey::PlayerLevelExp[size_t(row)]));
    }
    UpdataCoinsLbl();
    // The method is named by a string, so renaming UpdateAdsButton means changing it here too.
    if (addCoinButton)
        InvokeRepeating("UpdateAdsButton", 1, 1);
    qb::ads::AdPlatform::Of(gameObject().engine()).video().AddListener(this);
    listening_ = true;
}

void SelectSceneUI::OnDestroy() {
    qb::Engine& engine = gameObject().engine();
    // Start may not have run, in which case there is no registration to take back.
    if (listening_)
        qb::ads::AdPlatform::Of(engine).video().RemoveListener(this);
    listening_ = false;
    offer_.Drop(engine, this, &SelectSceneUI::RewardAdClose);
}

int SelectSceneUI::Nearest() const {
    return selectManager ? selectManager->GetNearestIndex() : 0;
}

void SelectSceneUI::Update() {
    const int n = Nearest();
    if (n == currentPage)
        return;
    currentPage = n;
    ShowItem(n);
}

// An index without a price leaves the previous label and buttons as they are.
void SelectSceneUI::ShowItem(int n) {
    if (n < 0 || n >= int(prices.size()))
        return;
    if (qb::Text* t = priceText.Get())
        t->text = std::to_string(prices[size_t(n)]);
    const bool open = Unlocked(n);
    SetActive(playBtn, open);
    SetActive(unlockSceneBtn, !open);
}

void SelectSceneUI::PlayButtonClick() {
    const int n = Nearest();
    currentPage = n;
    if (n < 0 || n >= int(sceneNames.size())) {
        qb::Log::Error("SelectSceneUI: item " + std::to_string(n) + " names no scene");
        return;
    }
    // The chosen scene is only noted here; the scene loaded next is the loading screen.
    PlayerPrefsKey::_sceneToLoad = sceneNames[size_t(n)];
    gameObject().engine().scenes().LoadScene("LoadScreen");
}

// Uses currentPage rather than asking the gallery again, so the price charged belongs to the item
// last shown even if the gallery has moved since.
void SelectSceneUI::BuyButtonClick() {
    if (currentPage < 0 || currentPage >= int(prices.size()))
        return;
    const int price = prices[size_t(currentPage)];
    // Having exactly the price is enough: 200 coins buy a scene for 200 and leave 0.
    if (PlayerPrefsKey::GetGameCoins() < price) {
        // Short of coins, the player gets the video offer if one is available, otherwise the plain
        // notice.
        SetActive(CoinVideoOffer::Available() ? VideoPanel : NoEnoughCoinPanel, true);
        return;
    }
    PlayerPrefsKey::AddGameCoins(-price);
    UpdataCoinsLbl();
    // The key is written before UpdateLockObj runs, because the lock marks are refreshed there.
    qb::Settings::SetInt("OutDoorLock" + std::to_string(currentPage), 1);
    SetActive(playBtn, true);
    SetActive(unlockSceneBtn, false);
    UpdateLockObj();
}

// Stores free items (price 0) as unlocked, so that Unlocked needs no price check, then refreshes
// the marks.
void SelectSceneUI::UpdateLockObj() {
    for (size_t i = 0; i < prices.size(); ++i)
        if (prices[i] == 0)
            qb::Settings::SetInt("OutDoorLock" + std::to_string(i), 1);
    SceneLockMark::RefreshAll(gameObject().engine());
}

void SelectSceneUI::BackGameScene() {
    PlayerPrefsKey::_sceneToLoad = "GameScene";
    gameObject().engine().scenes().LoadScene("LoadScreen");
}

void SelectSceneUI::PuzzleGameScene() {
    if (MobileAdsManager* ads = MobileAdsManager::Instance()) {
        ads->HideBannerAds();
        ads->ShowInterstitialAds("PuzzleMenu");
    }
}

void SelectSceneUI::ShowVideoPanel() {
    SetActive(VideoPanel, true);
}

void SelectSceneUI::ShowVideo() {
    offer_.Show(gameObject().engine(), this, &SelectSceneUI::RewardAdClose, videoRewardTag,
                kRewardTag);
}

// One of two ways a video pays; coins are added only if the offer confirms the close.
void SelectSceneUI::RewardAdClose() {
    if (offer_.Closed(this, &SelectSceneUI::RewardAdClose)) {
        PlayerPrefsKey::AddGameCoins(kVideoCoins);
        AudioManager::CoinsEarned(kVideoCoins);
        UpdataCoinsLbl();
    }
}

// The other way, through the listener. The placement id is ignored: the result and the pending tag
// decide whether this finish pays here.
void SelectSceneUI::OnVideoAdsDidFinish(const std::string&, qb::ads::ShowResult result) {
    if (CoinVideoOffer::FinishPays(result, videoRewardTag, kRewardTag)) {
        PlayerPrefsKey::AddGameCoins(kVideoCoins);
        AudioManager::CoinsEarned(kVideoCoins);
        UpdataCoinsLbl();
    }
}

void SelectSceneUI::UpdataCoinsLbl() {
    if (qb::Text* t = coinText.Get())
        t->text = std::to_string(PlayerPrefsKey::GetGameCoins());
}

// Repeated every second, since a video can become available or run out while the screen is open.
void SelectSceneUI::UpdateAdsButton() {
    SetActive(addCoinButton, CoinVideoOffer::Available());
}

// clang-format off
QB_REFLECT(SelectSceneUI, qb::Component,
    QB_FIELD(playerIcon) QB_FIELD(playerLevel) QB_FIELD(healthSlider) QB_FIELD(LevelExpSlider)
    QB_FIELD(selectManager) QB_FIELD(sceneNames) QB_FIELD(playBtn) QB_FIELD(unlockSceneBtn)
    QB_FIELD(priceText) QB_FIELD(prices) QB_FIELD(NoEnoughCoinPanel) QB_FIELD(VideoPanel)
    QB_FIELD(coinText) QB_FIELD(addCoinButton) QB_FIELD(currentPage) QB_FIELD(videoRewardTag)
    QB_OP(PlayButtonClick) QB_OP(BuyButtonClick) QB_OP(BackGameScene) QB_OP(PuzzleGameScene)
    QB_OP(ShowVideoPanel) QB_OP(ShowVideo) QB_OP(UpdataCoinsLbl) QB_OP(UpdateAdsButton)
    QB_OP(UpdateLockObj) QB_OP(RewardAdClose));
// clang-format on

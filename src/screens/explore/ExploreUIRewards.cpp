// ExploreUI: rewarded videos, death and revive, and the coin-reward burst.
#include "ads/MobileAdsManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/StrCat.h"
#include "engine/ui/Graphic.h"
#include "engine/view/ParticleSystem.h"
#include "platform/ads/AdPlatform.h"
#include "player/Player.h"
#include "profile/PlayerPrefsKey.h"
#include "screens/explore/ExploreUI.h"
#include "sound/AudioManager.h"

namespace {
// Both tags are written to videoRewardTag before a video starts and compared when it ends, so each
// pair of places must use the same constant.
constexpr const char* kCoinTag = "ExploreUIRewardCoin";
constexpr const char* kReviveTag = "Revive";
} // namespace

// ---- Video offers -----------------------------------------------------------------------------

bool ExploreUI::IsVideoAvailable() {
    MobileAdsManager* ads = MobileAdsManager::Instance();
    // Either network will do for a coin offer. The revive offer is stricter and asks
    // isDefaultAdReady alone.
    return ads && (ads->isDefaultAdReady() || ads->IsRewardedAdReady());
}

void ExploreUI::UpdateAdsButton() {
    if (!IsVideoAvailable()) {
        SetActive(addCoinButton, false);
        SetActive(adsButton, false);
        SetActive(GiftObj, false);
        return;
    }
    SetActive(addCoinButton, true);
    SetActive(GiftObj, true);
    // The first-time offer is switched on only until ShowVideo has been used once, since that
    // clears the flag.
    if (PlayerPrefsKey::isFirstShowRewardAds)
        SetActive(adsButton, true);
}

void ExploreUI::ShowVideo() {
    // Cleared before any ad is looked for, so the first-time offer ends with the click even when
    // no ad can be shown.
    PlayerPrefsKey::isFirstShowRewardAds = false;
    SetActive(adsButton, false);
    MobileAdsManager* ads = MobileAdsManager::Instance();
    if (!ads)
        return;
    if (ads->isDefaultAdReady()) {
        // Set before Show, because the finish callback has only this tag to tell it what to pay.
        videoRewardTag = kCoinTag;
        qb::ads::AdPlatform::Of(gameObject().engine())
            .video()
            .Show(qb::ads::VideoAdNetwork::kVideo);
    } else if (ads->IsRewardedAdReady()) {
        // Subscribed before the ad is shown so that its close cannot be missed; the flag lets
        // OnDestroy undo this if the scene ends first.
        ads->RewardAdClosed += AdEventHandler::Of(this, &ExploreUI::RewardAdClose);
        rewardSubscribed_ = true;
        ads->ShowRewardedAd();
    }
}

void ExploreUI::RewardAdClose() {
    MobileAdsManager* ads = MobileAdsManager::Instance();
    if (!ads)
        return;
    // Unsubscribes before looking at the result, so the handler is removed whether or not the
    // reward was earned and a later ad's close does not pay through it.
    ads->RewardAdClosed -= AdEventHandler::Of(this, &ExploreUI::RewardAdClose);
    rewardSubscribed_ = false;
    if (ads->IsRewardFinished) {
        PlayerPrefsKey::AddGameCoins(kVideoCoins);
        AudioManager::CoinsEarned(kVideoCoins);
        UpdataCoinsLbl();
    }
}

void ExploreUI::OnVideoAdsDidFinish(const std::string& /*placementId*/,
                                    qb::ads::ShowResult result) {
    // Only Failed withholds the payment; for every other result the tag alone decides between
    // coins, a revive and nothing.
    if (result == qb::ads::ShowResult::Failed) {
        qb::Log::Error("Video failed to show.");
    } else if (videoRewardTag == kCoinTag) {
        PlayerPrefsKey::AddGameCoins(kVideoCoins);
        AudioManager::CoinsEarned(kVideoCoins);
        UpdataCoinsLbl();
    } else if (videoRewardTag == kReviveTag) {
        Revive();
    }
    // Cleared after every outcome, failure included, so a later finish that set no tag of its own
    // pays nothing.
    videoRewardTag.clear();
}

// ---- Death and revive ---------------------------------------------------------------------------

void ExploreUI::PlayerDeath() {
    qb::Log::Info("----------------death------------");
    // The delayed call goes by name, so ShowRevivePanel must stay in the reflection list.
    Invoke("ShowRevivePanel", kRevivePanelDelay);
}

void ExploreUI::ShowRevivePanel() {
    MobileAdsManager* ads = MobileAdsManager::Instance();
    // Only the network that ShowReviveVideo can play counts here. If just the other network's
    // rewarded ad is ready, the coin panel opens.
    if (ads && ads->isDefaultAdReady())
        SetActive(RevivePanel, true);
    else
        SetActive(ReviveCoinPanel, true);
}

void ExploreUI::ShowReviveVideo() {
    MobileAdsManager* ads = MobileAdsManager::Instance();
    // Readiness is asked again because it may have changed since the panel opened; if the video is
    // gone, the dog is revived at once without one.
    if (!ads || !ads->isDefaultAdReady()) {
        Revive();
        return;
    }
    videoRewardTag = kReviveTag;
    qb::ads::AdPlatform::Of(gameObject().engine()).video().Show(qb::ads::VideoAdNetwork::kVideo);
}

void ExploreUI::ReviveCoin() {
    // A total of 60 is enough, while 59 opens the not-enough panel and leaves the revive offer as
    // it is.
    if (PlayerPrefsKey::GetGameCoins() < kRevivePrice) {
        SetActive(NoEnoughCoinPanel, true);
        return;
    }
    Player* dog = gameObject().engine().FindObjectOfType<Player>();
    if (!dog) {
        // Nothing to bring back: keep the coins.
        qb::Log::Warning("ExploreUI: no Player in the scene to revive");
        return;
    }
    // Charged only once a Player has been found, and before the label is refreshed so that it
    // shows the reduced total.
    PlayerPrefsKey::AddGameCoins(-kRevivePrice);
    dog->Revive();
    SetActive(ReviveCoinPanel, false);
    UpdataCoinsLbl();
}

void ExploreUI::Revive() {
    if (Player* dog = gameObject().engine().FindObjectOfType<Player>())
        dog->Revive();
    else
        qb::Log::Warning("ExploreUI: no Player in the scene to revive");
    // The video offer closes even when no Player was found; the coin panel is closed by ReviveCoin
    // itself.
    SetActive(RevivePanel, false);
}

// ---- Coin-reward burst
// ----------------------------------------------------------------------------

void ExploreUI::ShowCoinParticle(int _coin, int _exp, const std::string& _tips) {
    // The burst is only decoration: coins and experience are given below even when it is missing.
    // Its object is activated before Play because HideCoinParticle leaves it inactive.
    if (qb::ParticleSystem* burst = coinParticle.Get()) {
        burst->gameObject().SetActive(true);
        burst->Play();
    }
    PlayerPrefsKey::AddGameCoins(_coin);
    AudioManager::CoinsEarned(_coin);
    if (qb::Text* caption = tasklbl.Get()) {
        caption->gameObject().SetActive(true);
        caption->text = _tips;
    }
    // The caption is written only for a gain above 0, but AddLevelExp below is called with
    // whatever amount came in.
    if (_exp > 0)
        if (qb::Text* exp = taskExplbl.Get())
            exp->text = qb::StrCat("+", std::to_string(_exp), "Exp");
    if (Player* dog = Player::Instance.Get())
        dog->AddLevelExp(float(_exp));
    else
        qb::Log::Warning("ExploreUI: no Player to give the experience to");
    StartCoroutine(HideCoinParticle());
}

qb::Coroutine ExploreUI::HideCoinParticle() {
    co_await qb::WaitForSeconds{2};
    if (qb::ParticleSystem* burst = coinParticle.Get())
        burst->gameObject().SetActive(false);
    // The waits add up: the burst goes at 2 s and the caption at 2 + 1 = 3 s. Each object is
    // fetched after its wait, since it may have gone meanwhile.
    co_await qb::WaitForSeconds{1};
    if (qb::Text* caption = tasklbl.Get())
        caption->gameObject().SetActive(false);
}

#pragma once
// MobileAdsManager: the single place that drives the game's two ad networks.
//
// A single-instance service (Singleton): Instance() finds it or creates "(singleton)
// MobileAdsManager", which lives for the rest of the run. Screens use it to show and hide
// the bottom banner, to leave for another scene by way of a full-screen ad
// (ShowInterstitialAds), to ask whether a rewarded video can be offered, and to show the
// primary network's rewarded ad (then read IsRewardFinished from a RewardAdClosed handler).
//
// Threads. The primary network calls the Handle* callbacks on ITS OWN THREAD. They only
// log, update the atomic flags, start the follow-up request and set IsInterstitialClosed /
// IsRewardAdClosed; the per-frame step (Update, main thread) turns those flags into the
// InterstitialClosed / RewardAdClosed notifications, at the latest in the frame after the
// close. The ad objects sit in atomic slots, the subscriber lists are lock-free (CasList),
// and the game time a callback stamps is the one the main thread last published.
// Everything else (scene loads, the video network, NextSceneName, videoRewardTag) is main
// thread only.
//
// Ads are "held back" until `today` + `adsDelayTime` days of local time: no banner is
// requested, every readiness test answers false and ShowInterstitialAds changes the scene
// at once. The ids come from the configuration file `configPath` (content/config/ads.json).
#include "ads/AdEventHandler.h"
#include "ads/AtomicFieldTraits.h"
#include "ads/AtomicShared.h"
#include "platform/ads/AdTypes.h"
#include "platform/ads/VideoAdNetwork.h"
#include "profile/Singleton.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace qb::ads {
class BannerView;
class InterstitialAd;
class RewardedAd;
class PrimaryAdNetwork;
class VideoAdNetwork;
} // namespace qb::ads

/// A shared ad object that either thread may replace.
template <class T> using AdSlot = AtomicShared<T>;

class MobileAdsManager : public Singleton<MobileAdsManager>, public qb::ads::IVideoAdsListener {
public:
    using EventHandler = AdEventHandler;

    // --- Fields, in the design's order --------------------------------------------------------
    AdSlot<qb::ads::BannerView> bannerViewTop;    ///< at most one; a new request destroys the old
    AdSlot<qb::ads::BannerView> bannerViewDown;   ///< same rule
    AdSlot<qb::ads::InterstitialAd> interstitial; ///< same rule
    AdSlot<qb::ads::RewardedAd> rewardedAd;       ///< a new request replaces it without Destroy
    std::string AppId;                            ///< primary network's application id (config)
    std::string BannerId;                         ///< ad unit of both banners (config)
    std::string InterstitalId;                    ///< ad unit of the interstitial (config)
    std::string RewardAdId;                       ///< ad unit of the rewarded ad (config)
    AdEventList InterstitialClosed;               ///< told once after an interstitial closed
    AdEventList RewardAdClosed;                   ///< told once after a rewarded ad closed
    std::string NextSceneName;                    ///< scene to load after the current ad; "" = stay
    std::atomic<float> beforeTime{0};             ///< game time of the last interstitial request
    std::atomic<bool> IsInterstitialLoading{
        false};                                 ///< a request is outstanding (kept until the close)
    std::atomic<float> beforeRewardAdTime{0};   ///< game time of the last rewarded request
    std::atomic<bool> IsRewardAdLoading{false}; ///< a rewarded request is outstanding
    std::atomic<bool> IsRewardFinished{false};  ///< cleared by ShowRewardedAd, set on the reward
    std::string today = "08/16/2021 7:00:00 PM";   ///< grace period start, fixed form, local time
    int adsDelayTime = 5;                          ///< grace period length, days
    std::atomic<bool> showBannerTop{false};        ///< top banner wanted visible
    std::atomic<bool> showBannerDown{false};       ///< bottom banner wanted visible
    std::atomic<bool> IsInterstitialClosed{false}; ///< set by the network, consumed by Update
    std::atomic<bool> IsRewardAdClosed{false};     ///< set by the network, consumed by Update
    std::string videoRewardTag;                    ///< "MobileAdsManager" while its own video plays

    // Identifiers the operations pass on (configuration, not code).
    std::string VideoGameId;  ///< video network's game id, 7 digits
    std::string TestDeviceId; ///< registered on every request, 32 upper-case hex digits
    /// Configuration file of the identifiers, a content path without ".json".
    std::string configPath = "config/ads";

    // --- Used by the screens --------------------------------------------------------------------
    /// 7 (lower centre): bottom banner; 1 (upper centre): top banner; others: nothing.
    void ShowBannerAds(int anchor);
    void HideBannerAds();
    bool IsInterstitialReady() const;
    /// Leaves for `nextScene` through a full-screen ad ("" = show an ad, stay).
    void ShowInterstitialAds(std::string nextScene);
    bool IsRewardedAdReady() const;
    /// Whether the video network's "rewardedVideo" placement is ready (false while held back).
    bool isDefaultAdReady() const;
    void ShowRewardedAd();
    /// True while ads are held back by the grace period.
    bool AdsHeldBack() const;

    // --- The manager's own operations ------------------------------------------------------------
    void RequestBannerTop();
    void RequestBannerDown();
    void RequestInterstitial();
    void RequestRewardedAd();
    void InitVideoAds();
    qb::ads::AdRequest CreateAdRequest() const;
    void ShowSpecialVideo(std::string nextScene);
    void OnInterstitialClosed();
    void OnRewardAdClosed();

    // --- Callbacks of the primary network (its thread) -------------------------------------------
    void HandleAdTopLoaded();
    void HandleAdDownLoaded();
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad();
    void HandleInterstitialClosed();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const std::string& message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& message);
    void HandleRewardedAdClosed();
    void HandleUserEarnedReward(const std::string& type, double amount);

    // --- Video network listener (main thread) ----------------------------------------------------
    void OnVideoAdsReady(const std::string&) override {}
    void OnVideoAdsDidError(const std::string&) override {}
    void OnVideoAdsDidStart(const std::string&) override {}
    void OnVideoAdsDidFinish(const std::string& placementId, qb::ads::ShowResult result) override;

    // --- Lifecycle
    // --------------------------------------------------------------------------------
    void Awake() override;
    void Update() override;
    /// Replaces the base's hook (so Instance never gives up): unregisters the video listener,
    /// and ends the ad objects so no network callback can reach a destroyed manager.
    void OnDestroy() override;

    /// Game time for stamps: the engine's on the main thread, the last published elsewhere.
    double GameTime() const;

private:
    void ReadConfig();
    void Publish() const;
    bool Gone() const { return destroying_; }
    qb::ads::PrimaryAdNetwork& primary() const;
    qb::ads::VideoAdNetwork& video() const;

    qb::Engine* engine_ = nullptr;
    std::thread::id mainThread_;
    mutable std::atomic<double> publishedTime_{0};
    std::atomic<bool> destroying_{false};
    /// Rewarded objects replaced without Destroy: still able to call back, so OnDestroy ends them.
    CasList<std::weak_ptr<qb::ads::RewardedAd>> retiredRewarded_;
    mutable bool badStartLogged_ = false;
};

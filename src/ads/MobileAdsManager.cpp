/*
 * Fetches ads ahead of need, shows them and changes the scene once a full-screen ad has ended.
 * Awake reads the ids and sends the first requests. A close callback sends the next request and
 * raises a flag; Update turns that flag into a notification on the main thread, where a one-shot
 * handler loads NextSceneName. The video network takes a shorter path, as its finish callback
 * loads the scene itself. The grace period gates banner requests and readiness tests, while
 * interstitial and rewarded requests go out regardless.
 */
#include "ads/MobileAdsManager.h"

#include "ads/GracePeriod.h"
#include "engine/core/Json.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/ShortestFloat.h"
#include "engine/core/Time.h"
#include "platform/ads/AdPlatform.h"
#include "platform/ads/ConfigFile.h"
#include "platform/ads/PrimaryAds.h"

#include <charconv>

using qb::ads::AdPlatform;
using qb::ads::AdPosition;
using qb::ads::AdSize;
using qb::ads::BannerView;
using qb::ads::InterstitialAd;
using qb::ads::RewardedAd;

namespace {
// Age at which an outstanding request stops blocking a new one; kRewardedStale does the same for
// rewarded ads.
constexpr float kInterstitialStale = 300; // seconds of game time
constexpr float kRewardedStale = 600;
constexpr const char* kOwnVideoTag = "MobileAdsManager";

// Lower-case hex digits are refused too. ReadConfig clears an id that fails here.
bool IsTestDeviceShaped(const std::string& id) {
    if (id.size() != 32)
        return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

std::string Decimal(double v) {
    return qb::ShortestText(v);
}
} // namespace

// ---- Services --------------------------------------------------------------------------------

qb::ads::PrimaryAdNetwork& MobileAdsManager::primary() const {
    // Dereferences engine_, as video() does, so neither may be called before Awake has set it.
    return AdPlatform::Of(*engine_).primary();
}
qb::ads::VideoAdNetwork& MobileAdsManager::video() const {
    return AdPlatform::Of(*engine_).video();
}

double MobileAdsManager::GameTime() const {
    // Only the main thread asks the engine for the time. Another thread gets the value of the last
    // Publish, which may be about a frame old.
    if (std::this_thread::get_id() == mainThread_) {
        Publish();
        return publishedTime_;
    }
    return publishedTime_;
}

void MobileAdsManager::Publish() const {
    publishedTime_ = double(qb::Time::time());
}

// ---- Grace period ----------------------------------------------------------------------------

bool MobileAdsManager::AdsHeldBack() const {
    // The literal is known to parse, so the result is dereferenced unchecked.
    static const int64_t kDefaultStart = *ads_time::ParseFixedDate("08/16/2021 7:00:00 PM");
    auto start = ads_time::ParseFixedDate(today);
    if (!start) {
        // Bad scene data must not switch advertising on or off by accident: keep the
        // built-in start and say so once.
        if (!badStartLogged_) {
            badStartLogged_ = true;
            qb::Log::Error(
                "MobileAdsManager: 'today' must read like \"08/16/2021 7:00:00 PM\"; got \"" +
                today + "\", using the built-in start");
        }
        start = kDefaultStart;
    }
    const int64_t now = ads_time::LocalSeconds(qb::Application::LocalNow());
    // With the default five days, a start of 08/16/2021 7:00:00 PM holds ads back until 08/21/2021
    // 7:00:00 PM; at that very second they are allowed. The cast comes before the multiplication
    // so that a long delay cannot overflow int.
    return now < *start + int64_t(adsDelayTime) * 86400;
}

// ---- Creation --------------------------------------------------------------------------------

void MobileAdsManager::ReadConfig() {
    qb::Json config;
    // Without a readable file the fields keep the values they already had, such as those set in
    // the scene.
    if (!qb::ads::ReadConfigFile(*engine_, configPath, config))
        return;
    // A missing or non-string key is logged and leaves its field alone; the other keys are still
    // read.
    auto read = [&](const char* key, std::string& into) {
        auto it = config.find(key);
        if (it == config.end() || !it->is_string()) {
            qb::Log::Error(configPath + ": expected a string \"" + key + "\"");
            return;
        }
        into = it->get<std::string>();
    };
    read("AppId", AppId);
    read("BannerId", BannerId);
    read("InterstitalId", InterstitalId);
    read("RewardAdId", RewardAdId);
    read("VideoGameId", VideoGameId);
    read("TestDeviceId", TestDeviceId);
    // An empty id is accepted silently and means that no test device is registered.
    if (!TestDeviceId.empty() && !IsTestDeviceShaped(TestDeviceId)) {
        qb::Log::Error(
            configPath +
            ": \"TestDeviceId\" must be 32 upper-case hexadecimal digits; not registered");
        TestDeviceId.clear();
    }
}

// The order matters: primary() and video() need engine_, GameTime compares against mainThread_,
// and the requests pass on the ids that ReadConfig fills in.
void MobileAdsManager::Awake() {
    engine_ = &gameObject().engine();
    mainThread_ = std::this_thread::get_id();
    Publish();
    ReadConfig();
    qb::Log::Info("MobileAdsManager: local time " +
                  ads_time::FormatFixedDate(qb::Application::LocalNow()));
    primary().Initialize([] {});
    RequestBannerTop();
    RequestBannerDown();
    // Unlike the banner requests above, this and the rewarded request also go out during the grace
    // period, so an ad may already be loaded when it ends.
    RequestInterstitial();
    RequestRewardedAd();
    InitVideoAds();
}

qb::ads::AdRequest MobileAdsManager::CreateAdRequest() const {
    qb::ads::AdRequest::Builder b;
    if (!TestDeviceId.empty())
        b.AddTestDevice(TestDeviceId);
    return b.Build();
}

// ---- Banners ---------------------------------------------------------------------------------

void MobileAdsManager::RequestBannerTop() {
    if (AdsHeldBack())
        return;
    qb::Log::Info("RequestBannerTop");
    // Taking the old banner out of the slot in one atomic step means that no two threads can both
    // destroy it.
    if (auto old = bannerViewTop.exchange(nullptr))
        old->Destroy();
    auto banner = std::make_shared<BannerView>(primary(), BannerId, AdSize::Smart, AdPosition::Top);
    banner->OnAdLoaded = [this] { HandleAdTopLoaded(); };
    // The slot is filled before LoadAd, because HandleAdTopLoaded looks the banner up there and
    // may run on the network's thread at once.
    bannerViewTop = banner;
    banner->LoadAd(CreateAdRequest());
}

void MobileAdsManager::RequestBannerDown() {
    if (AdsHeldBack())
        return;
    // Works as RequestBannerTop does, with the standard size at the bottom edge and its own slot
    // and flag.
    qb::Log::Info("RequestBannerDown");
    if (auto old = bannerViewDown.exchange(nullptr))
        old->Destroy();
    auto banner =
        std::make_shared<BannerView>(primary(), BannerId, AdSize::Standard, AdPosition::Bottom);
    banner->OnAdLoaded = [this] { HandleAdDownLoaded(); };
    bannerViewDown = banner;
    banner->LoadAd(CreateAdRequest());
}

void MobileAdsManager::HandleAdTopLoaded() {
    if (Gone())
        return;
    // Visibility is settled when the ad arrives, from the wish held in showBannerTop at that
    // moment. The local pointer keeps the banner alive even if another thread empties the slot
    // meanwhile.
    if (auto b = bannerViewTop.load())
        showBannerTop ? b->Show() : b->Hide();
    qb::Log::Info("HandleAdLoaded Top event received");
}

void MobileAdsManager::HandleAdDownLoaded() {
    if (Gone())
        return;
    if (auto b = bannerViewDown.load())
        showBannerDown ? b->Show() : b->Hide();
    qb::Log::Info("HandleAdLoaded Down event received");
}

void MobileAdsManager::ShowBannerAds(int anchor) {
    if (anchor == 7) {
        auto b = bannerViewDown.load();
        // The slot is empty when Awake ran during the grace period, for example. The request made
        // here still does nothing if ads are held back.
        if (!b) {
            RequestBannerDown();
            return;
        }
        // Set before Show, so that a load finishing later finds the wish and does not hide the
        // banner again.
        showBannerDown = true;
        b->Show();
    } else if (anchor == 1) {
        auto b = bannerViewTop.load();
        if (!b) {
            RequestBannerTop();
            return;
        }
        showBannerTop = true;
        b->Show();
    }
}

void MobileAdsManager::HideBannerAds() {
    // The flags go down first, so a banner still loading is hidden as well when it arrives.
    showBannerTop = false;
    showBannerDown = false;
    if (auto b = bannerViewTop.load())
        b->Hide();
    if (auto b = bannerViewDown.load())
        b->Hide();
}

// ---- Interstitial ----------------------------------------------------------------------------

void MobileAdsManager::RequestInterstitial() {
    if (IsInterstitialLoading) {
        // A request stamped at 100 s turns callers away at 399 s and is replaced at 400 s. Without
        // this limit, a request that never reported back would block interstitials for the rest of
        // the run.
        if (float(GameTime()) - beforeTime >= kInterstitialStale) {
            IsInterstitialLoading = false;
        } else {
            qb::Log::Info("Interstitial Is Loading");
            return;
        }
    }
    qb::Log::Info("RequestInterstitial");
    // Flag and time are set before LoadAd; set afterwards, they could overwrite the cleared flag
    // of a failure reported at once.
    IsInterstitialLoading = true;
    beforeTime = float(GameTime());
    if (auto old = interstitial.exchange(nullptr))
        old->Destroy();
    auto ad = std::make_shared<InterstitialAd>(primary(), InterstitalId);
    ad->OnAdLoaded = [this] { HandleInterstitialLoaded(); };
    ad->OnAdClosed = [this] { HandleInterstitialClosed(); };
    ad->OnAdFailedToLoad = [this](const std::string&) { HandleInterstitialFailedToLoad(); };
    // Stored before loading, so that OnDestroy can find and end the ad whatever its state.
    interstitial = ad;
    ad->LoadAd(CreateAdRequest());
}

// Leaves IsInterstitialLoading set: a loaded ad still counts as outstanding, which keeps
// RequestInterstitial from replacing it before it is shown or goes stale.
void MobileAdsManager::HandleInterstitialLoaded() {
    if (Gone())
        return;
    qb::Log::Info("HandleInterstitialLoaded event received");
}

void MobileAdsManager::HandleInterstitialFailedToLoad() {
    if (Gone())
        return;
    // Opens the way for another request but sends none itself; the next comes from a later call,
    // such as the one in ShowInterstitialAds.
    IsInterstitialLoading = false;
    qb::Log::Info("HandleInterstitialLoaded event received");
}

void MobileAdsManager::HandleInterstitialClosed() {
    if (Gone())
        return;
    qb::Log::Info("HandleInterstitialClosed event received");
    // Must be cleared before the request below, which would otherwise return as still loading.
    // IsInterstitialClosed is raised last, so the follow-up request has been made by the time
    // Update tells the subscribers.
    IsInterstitialLoading = false;
    RequestInterstitial();
    IsInterstitialClosed = true;
}

bool MobileAdsManager::IsInterstitialReady() const {
    if (AdsHeldBack())
        return false;
    // The loaded pointer is a shared owner, so the ad cannot vanish between the two tests if the
    // network thread swaps the slot.
    auto ad = interstitial.load();
    return ad && ad->IsLoaded();
}

// ---- Rewarded --------------------------------------------------------------------------------

void MobileAdsManager::RequestRewardedAd() {
    if (IsRewardAdLoading) {
        // A close clears the flag, and so does age here: a request stamped at 50 s blocks others
        // until 650 s.
        if (float(GameTime()) - beforeRewardAdTime >= kRewardedStale) {
            IsRewardAdLoading = false;
        } else {
            qb::Log::Info("RewardedAd Is Loading");
            return;
        }
    }
    qb::Log::Info("RequestRewardedAd");
    IsRewardAdLoading = true;
    beforeRewardAdTime = float(GameTime());
    auto ad = std::make_shared<RewardedAd>(primary(), RewardAdId);
    ad->OnAdLoaded = [this] { HandleRewardedAdLoaded(); };
    ad->OnAdFailedToLoad = [this](const std::string& m) { HandleRewardedAdFailedToLoad(m); };
    ad->OnAdOpening = [this] { HandleRewardedAdOpening(); };
    ad->OnAdFailedToShow = [this](const std::string& m) { HandleRewardedAdFailedToShow(m); };
    ad->OnUserEarnedReward = [this](const qb::ads::Reward& r) {
        HandleUserEarnedReward(r.Type, r.Amount);
    };
    ad->OnAdClosed = [this] { HandleRewardedAdClosed(); };
    // The previous object is dropped, not destroyed; it may still report, so keep a weak
    // handle to end it with the manager.
    if (auto old = rewardedAd.exchange(ad)) {
        // Update may run this edit again on a fresh copy if another thread changed the list, so
        // `old` is copied in, not moved. Dropping expired handles keeps the list from growing with
        // each replaced ad.
        retiredRewarded_.Update([&](auto& list) {
            std::erase_if(list, [](const std::weak_ptr<RewardedAd>& w) { return w.expired(); });
            list.push_back(old);
            return true;
        });
    }
    ad->LoadAd(CreateAdRequest());
}

void MobileAdsManager::HandleRewardedAdLoaded() {
    if (Gone())
        return;
    qb::Log::Info("HandleRewardedAdLoaded event received");
}

void MobileAdsManager::HandleRewardedAdFailedToLoad(const std::string& message) {
    if (Gone())
        return;
    qb::Log::Info("HandleRewardedAdFailedToLoad event received with message: " + message);
}

void MobileAdsManager::HandleRewardedAdOpening() {
    if (Gone())
        return;
    qb::Log::Info("HandleRewardedAdOpening event received");
}

void MobileAdsManager::HandleRewardedAdFailedToShow(const std::string& message) {
    if (Gone())
        return;
    qb::Log::Info("HandleRewardedAdFailedToShow event received with message: " + message);
}

void MobileAdsManager::HandleUserEarnedReward(const std::string& type, double amount) {
    if (Gone())
        return;
    qb::Log::Info("HandleRewardedAdRewarded event received for " + Decimal(amount) + " " + type);
    // Stays set after the close, so a RewardAdClosed handler can read it; the next ShowRewardedAd
    // clears it.
    IsRewardFinished = true;
}

void MobileAdsManager::HandleRewardedAdClosed() {
    if (Gone())
        return;
    qb::Log::Info("HandleRewardedAdClosed event received");
    // Same order as in HandleInterstitialClosed, for the same reasons: clear, request, then raise
    // the flag for Update.
    IsRewardAdLoading = false;
    RequestRewardedAd();
    IsRewardAdClosed = true;
}

bool MobileAdsManager::IsRewardedAdReady() const {
    if (AdsHeldBack())
        return false;
    auto ad = rewardedAd.load();
    return ad && ad->IsLoaded();
}

void MobileAdsManager::ShowRewardedAd() {
    auto ad = rewardedAd.load();
    if (ad && ad->IsLoaded()) {
        // Cleared before Show, so a reward from an earlier ad is not taken for this one and the
        // new reward cannot be wiped out.
        IsRewardFinished = false;
        ad->Show();
        return;
    }
    // A request still outstanding: return without showing and without waiting for it.
    if (!IsRewardAdLoading)
        qb::Log::Info("Rewarded ad is not ready yet");
}

// ---- Video network ---------------------------------------------------------------------------

bool MobileAdsManager::isDefaultAdReady() const {
    if (AdsHeldBack())
        return false;
    return video().IsReady(qb::ads::VideoAdNetwork::kRewardedVideo);
}

void MobileAdsManager::InitVideoAds() {
    // Initialization is skipped if the network is already running, but the listener is added
    // either way; OnDestroy takes it out again.
    if (!video().isInitialized())
        video().Initialize(VideoGameId);
    video().AddListener(this);
}

void MobileAdsManager::OnVideoAdsDidFinish(const std::string&, qb::ads::ShowResult) {
    // The tag tells this manager's own video from others, which must not change the scene. The
    // result is ignored, so a skipped video leads on just like a finished one.
    if (videoRewardTag == kOwnVideoTag && !NextSceneName.empty())
        engine_->scenes().LoadScene(NextSceneName);
    videoRewardTag.clear();
}

void MobileAdsManager::ShowSpecialVideo(std::string nextScene) {
    NextSceneName = std::move(nextScene);
    // With no video ready the scene loads at once, so the player is not left waiting for a finish
    // callback.
    if (!video().IsReady(qb::ads::VideoAdNetwork::kVideo)) {
        if (!NextSceneName.empty())
            engine_->scenes().LoadScene(NextSceneName);
        return;
    }
    // Set before Show, since OnVideoAdsDidFinish changes the scene only when it finds this tag.
    videoRewardTag = kOwnVideoTag;
    video().Show(qb::ads::VideoAdNetwork::kVideo);
}

// ---- Leaving through an ad -------------------------------------------------------------------

void MobileAdsManager::ShowInterstitialAds(std::string nextScene) {
    // Stored first, because the handlers that run after the ad take the scene from here and not
    // from the argument.
    NextSceneName = nextScene;
    if (!AdsHeldBack()) {
        // Tries the interstitial first, then the video, then the rewarded ad, and returns at the
        // first one ready. If none is, or ads are held back, control falls through to the plain
        // scene change at the end.
        if (IsInterstitialReady()) {
            // Subscribed before Show, so that even a very quick close finds the handler in place.
            InterstitialClosed += EventHandler::Of(this, &MobileAdsManager::OnInterstitialClosed);
            if (auto ad = interstitial.load())
                ad->Show();
            qb::Log::Info("---------------11111111111111111--------------------");
            return;
        }
        if (video().IsReady(qb::ads::VideoAdNetwork::kVideo)) {
            qb::Log::Info("---------------3333333333333333333333--------------------");
            // Asks for an interstitial for the next time while the video fills in; it returns
            // early if a recent request is outstanding.
            RequestInterstitial();
            ShowSpecialVideo(nextScene);
            return;
        }
        if (IsRewardedAdReady()) {
            qb::Log::Info("---------------44444444444444444444--------------------");
            RewardAdClosed += EventHandler::Of(this, &MobileAdsManager::OnRewardAdClosed);
            ShowRewardedAd();
            return;
        }
        RequestInterstitial();
    }
    if (!NextSceneName.empty())
        engine_->scenes().LoadSceneAsync(NextSceneName);
}

void MobileAdsManager::OnInterstitialClosed() {
    // Each show adds one subscription and this takes it back, so a later close does not load the
    // scene again.
    InterstitialClosed -= EventHandler::Of(this, &MobileAdsManager::OnInterstitialClosed);
    if (!NextSceneName.empty())
        engine_->scenes().LoadSceneAsync(NextSceneName);
}

void MobileAdsManager::OnRewardAdClosed() {
    RewardAdClosed -= EventHandler::Of(this, &MobileAdsManager::OnRewardAdClosed);
    if (!NextSceneName.empty())
        engine_->scenes().LoadSceneAsync(NextSceneName);
}

// ---- Per frame and destruction ---------------------------------------------------------------

void MobileAdsManager::Update() {
    Publish();
    // Cleared before the subscribers run, so a subscriber may show the next ad.
    if (IsInterstitialClosed.exchange(false) && !InterstitialClosed.empty())
        InterstitialClosed.Invoke();
    if (IsRewardAdClosed.exchange(false) && !RewardAdClosed.empty())
        RewardAdClosed.Invoke();
}

void MobileAdsManager::OnDestroy() {
    // engine_ is still null if Awake never ran, and then no listener was registered either.
    if (engine_)
        video().RemoveListener(this);
    // Raised before the sweep, so callbacks that start from now on return at Gone() and make no
    // new ads.
    destroying_ = true;
    // Destroy waits for a callback of that object running right now; such a callback may
    // still have made a follow-up object before it saw the flag, so sweep until nothing is left.
    bool found = true;
    // Ends after a full pass that finds nothing: with one live banner, the first pass destroys it
    // and the second stops the loop.
    while (found) {
        found = false;
        auto end = [&](auto& slot) {
            if (auto ad = slot.exchange(nullptr)) {
                ad->Destroy();
                found = true;
            }
        };
        end(bannerViewTop);
        end(bannerViewDown);
        end(interstitial);
        end(rewardedAd);
        auto retired = retiredRewarded_.TakeAll();
        // A retired ad that has already been freed fails to lock and is passed over.
        for (auto& w : *retired)
            if (auto ad = w.lock()) {
                ad->Destroy();
                found = true;
            }
    }
}

// clang-format off
QB_REFLECT(MobileAdsManager, qb::Component,
    QB_FIELD(AppId)
    QB_FIELD(BannerId)
    QB_FIELD(InterstitalId)
    QB_FIELD(RewardAdId)
    QB_FIELD(NextSceneName)
    QB_FIELD(beforeTime)
    QB_FIELD(IsInterstitialLoading)
    QB_FIELD(beforeRewardAdTime)
    QB_FIELD(IsRewardAdLoading)
    QB_FIELD(IsRewardFinished)
    QB_FIELD(today)
    QB_FIELD(adsDelayTime)
    QB_FIELD(showBannerTop)
    QB_FIELD(showBannerDown)
    QB_FIELD(IsInterstitialClosed)
    QB_FIELD(IsRewardAdClosed)
    QB_FIELD(videoRewardTag)
    QB_FIELD(VideoGameId)
    QB_FIELD(TestDeviceId)
    QB_FIELD(configPath)
    QB_OP(ShowBannerAds)
    QB_OP(HideBannerAds)
    QB_OP(ShowInterstitialAds)
    QB_OP(ShowRewardedAd)
    QB_OP(RequestBannerTop)
    QB_OP(RequestBannerDown)
    QB_OP(RequestInterstitial)
    QB_OP(RequestRewardedAd)
    QB_OP(ShowSpecialVideo));
// clang-format on

namespace {
// Reads _instance directly, since Instance() would create a manager just to answer a question.
bool Ready(bool (MobileAdsManager::*test)() const) {
    MobileAdsManager* m = MobileAdsManager::_instance.Get();
    return m && (m->*test)();
}
bool InterstitialReady() {
    return Ready(&MobileAdsManager::IsInterstitialReady);
}
bool RewardedReady() {
    return Ready(&MobileAdsManager::IsRewardedAdReady);
}
bool DefaultReady() {
    return Ready(&MobileAdsManager::isDefaultAdReady);
}
// Goes through the same helper, so it too answers false while no manager exists, whatever the
// date.
bool HeldBack() {
    return Ready(&MobileAdsManager::AdsHeldBack);
}

// Operations through the single instance, as the screens reach them (it is created on
// first use); read-only views that never create it.
void ShowInterstitialAdsOp(std::string next) {
    MobileAdsManager::Instance()->ShowInterstitialAds(std::move(next));
}
void ShowBannerAdsOp(int anchor) {
    MobileAdsManager::Instance()->ShowBannerAds(anchor);
}
void HideBannerAdsOp() {
    MobileAdsManager::Instance()->HideBannerAds();
}
void ShowRewardedAdOp() {
    MobileAdsManager::Instance()->ShowRewardedAd();
}
} // namespace

QB_STATICS(MobileAdsManager, QB_SGETTER("IsInterstitialReady", InterstitialReady)
                                 QB_SGETTER("IsRewardedAdReady", RewardedReady)
                                     QB_SGETTER("isDefaultAdReady", DefaultReady)
                                         QB_SGETTER("AdsHeldBack", HeldBack)
                                             .Op("ShowInterstitialAds", &ShowInterstitialAdsOp)
                                             .Op("ShowBannerAds", &ShowBannerAdsOp)
                                             .Op("HideBannerAds", &HideBannerAdsOp)
                                             .Op("ShowRewardedAd", &ShowRewardedAdOp));

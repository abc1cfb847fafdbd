// The ad manager: creation, grace period, banners, readiness, the ways out through an ad,
// staleness, rewarded protocol.
#include "AdsFixture.h"
#include "ads/GracePeriod.h"

using namespace qb;
using namespace qb::test;
using qb::ads::AdFormat;
using qb::ads::CloseMode;
using qb::ads::FullScreenKind;
using qb::ads::ShowResult;

namespace {
struct AdsManager : AdsFixture {};

/// A screen following the rewarded-video protocol: pays only if the reward was earned.
struct CoinScreen {
    MobileAdsManager* m;
    int calls = 0;
    bool paid = false;
    void RewardAdClose() {
        // Unsubscribes before anything else, so one Watch leads to one call. The handler built
        // here equals the one added in Watch because it names the same object and method.
        m->RewardAdClosed -= MobileAdsManager::EventHandler::Of(this, &CoinScreen::RewardAdClose);
        ++calls;
        paid = m->IsRewardFinished;
    }
    void Watch() {
        // Subscribes before showing so that the close can't be missed. The list refers to this
        // object, which therefore has to outlive the subscription.
        m->RewardAdClosed += MobileAdsManager::EventHandler::Of(this, &CoinScreen::RewardAdClose);
        m->ShowRewardedAd();
    }
};
} // namespace

TEST_F(AdsManager, CreationLogsAndRequestsEverythingInOrderWithTheConfiguredIds) {
    Open();
    EXPECT_EQ(m->gameObject().name(), "(singleton) MobileAdsManager");
    EXPECT_EQ(MobileAdsManager::Instance(), m);
    EXPECT_TRUE(capture.Contains("MobileAdsManager: local time 09/01/2021 12:00:00 PM"));
    const int top = LogIndex("RequestBannerTop"), down = LogIndex("RequestBannerDown"),
              inter = LogIndex("RequestInterstitial"), reward = LogIndex("RequestRewardedAd");
    // LogIndex gives -1 for a missing line, so requiring top to be at least 0 and each index to
    // exceed the one before also proves that all four requests were logged.
    EXPECT_TRUE(top >= 0 && top < down && down < inter && inter < reward);
    EXPECT_EQ(m->AppId, "sim-pub-7315550142867209~4402918365");
    EXPECT_EQ(m->InterstitalId, "sim-pub-7315550142867209/2267431908");
    EXPECT_EQ(m->CreateAdRequest().testDevices(),
              std::vector<std::string>{"7A1E5C0D9B3F42E8A6C1D0F9E2B7C3A4"});
    EXPECT_EQ(ads.video().gameId(), "4271593");
    EXPECT_EQ(ads.video().ListenerCount(), 1u);
    EXPECT_TRUE(ads.primary().IsInitialized());
    EXPECT_TRUE(m->IsInterstitialReady());
    EXPECT_TRUE(m->IsRewardedAdReady());
    EXPECT_TRUE(m->isDefaultAdReady());
    EXPECT_TRUE(capture.Contains("HandleAdLoaded Top event received"));
    EXPECT_TRUE(capture.Contains("HandleAdLoaded Down event received"));
    EXPECT_TRUE(capture.Contains("HandleInterstitialLoaded event received"));
    EXPECT_TRUE(capture.Contains("HandleRewardedAdLoaded event received"));
    // Banners that load before anybody asked stay hidden.
    EXPECT_FALSE(m->bannerViewTop.load()->IsVisible());
    EXPECT_FALSE(m->bannerViewDown.load()->IsVisible());
    EXPECT_TRUE(m->bannerViewDown.load()->IsLoaded());
}

TEST_F(AdsManager, WhileHeldBackThereAreNoBannersNoOffersAndAdRoutesLeaveAtOnce) {
    Open(kHeldBack);
    EXPECT_TRUE(m->AdsHeldBack());
    EXPECT_EQ(m->bannerViewTop.load(), nullptr);
    EXPECT_EQ(m->bannerViewDown.load(), nullptr);
    EXPECT_FALSE(capture.Contains("RequestBannerTop"));
    // Interstitial and rewarded requests ignore the grace period; only readiness is held.
    ASSERT_TRUE(m->interstitial.load() && m->interstitial.load()->IsLoaded());
    EXPECT_FALSE(m->IsInterstitialReady());
    EXPECT_FALSE(m->IsRewardedAdReady());
    EXPECT_FALSE(m->isDefaultAdReady());
    m->ShowBannerAds(7);
    EXPECT_EQ(m->bannerViewDown.load(), nullptr);
    // An interstitial is loaded, but readiness reports false during the grace period, so the call
    // finds nothing to show and goes straight to the scene.
    m->ShowInterstitialAds("GameScene");
    EXPECT_FALSE(ads.presenter().IsShowing());
    Frames(2);
    EXPECT_EQ(Active(), "GameScene");
}

TEST_F(AdsManager, TheGracePeriodEndsAtTodayPlusTheDelayInLocalTime) {
    struct Case {
        LocalDateTime now;
        const char* today;
        int days;
        bool held;
    };
    // The end moment itself is no longer held back: 08/16 at 7 PM plus 5 days is 08/21 at 19:00,
    // so 18:59:59 is held and 19:00:00 is not. The other rows cover a delay of zero, a start
    // without seconds, a month end where 02/28 plus 1 day is 03/01, and a start in the previous
    // year.
    for (const Case& c : {Case{{2021, 8, 21, 18, 59, 59}, "08/16/2021 7:00:00 PM", 5, true},
                          Case{{2021, 8, 21, 19, 0, 0}, "08/16/2021 7:00:00 PM", 5, false},
                          Case{{2021, 8, 16, 19, 0, 0}, "08/16/2021 7:00:00 PM", 0, false},
                          Case{{2021, 8, 16, 7, 0, 0}, "8/16/2021 7:00:00 AM", 0, false},
                          Case{{2021, 8, 16, 6, 59, 0}, "8/16/2021 7:00 AM", 0, true},
                          Case{{2022, 3, 1, 0, 0, 0}, "02/28/2022 12:00:00 AM", 1, false},
                          Case{{2022, 2, 28, 23, 59, 0}, "02/28/2022 12:00:00 AM", 1, true},
                          Case{{2021, 1, 1, 0, 0, 0}, "12/31/2020 12:00:00 PM", 0, false}}) {
        Application::PinLocalClock(c.now);
        MobileAdsManager probe; // not in a scene: only the clock arithmetic is used
        probe.today = c.today;
        probe.adsDelayTime = c.days;
        EXPECT_EQ(probe.AdsHeldBack(), c.held) << c.today << " + " << c.days;
    }
}

TEST_F(AdsManager, TodayIsReadInItsFixedFormWhateverTheLocale) {
    EXPECT_EQ(ads_time::ParseFixedDate("08/16/2021 7:00:00 PM"),
              ads_time::ParseFixedDate("8/16/2021 07:00:00 PM"));
    // Among these are month 16, a year-first date, a 24-hour time, a missing AM or PM, 29 February
    // in a common year, the hours 13 and 0 on a 12-hour clock, and extra text after a valid date.
    for (const char* bad : {"16/08/2021 7:00:00 PM", "2021-08-16 19:00", "08/16/2021 19:00:00",
                            "08/16/2021 7:00:00", "02/29/2021 7:00:00 PM", "08/16/2021 13:00:00 PM",
                            "08/16/2021 0:00:00 AM", "", "08/16/2021 7:00:00 PM extra"})
        EXPECT_FALSE(ads_time::ParseFixedDate(bad)) << bad;
    // Midnight and noon both print as 12, so hour 0 becomes 12 AM and hour 12 becomes 12 PM.
    EXPECT_EQ(ads_time::FormatFixedDate({2021, 8, 20, 0, 5, 9}), "08/20/2021 12:05:09 AM");
    EXPECT_EQ(ads_time::FormatFixedDate({2021, 8, 20, 12, 0, 0}), "08/20/2021 12:00:00 PM");
    // A start in a day-first form is bad data: logged, and the built-in start is used.
    Application::PinLocalClock({2021, 8, 20, 0, 0, 0});
    MobileAdsManager probe;
    probe.today = "16/08/2021 19:00";
    // Asked twice on purpose: both calls fall back to the built-in start, but the bad value is
    // logged once.
    EXPECT_TRUE(probe.AdsHeldBack());
    EXPECT_TRUE(probe.AdsHeldBack());
    EXPECT_EQ(capture.Count("MobileAdsManager: 'today' must read like"), 1);
}

TEST_F(AdsManager, ShowBannerAdsBeforeABannerExistsOnlyRequestsOne) {
    // Opening during the grace period leaves both banner slots empty. Moving the clock past it
    // afterwards gives a manager that may show banners but has none yet.
    Open(kHeldBack);
    Application::PinLocalClock(kAfterGrace);
    m->ShowBannerAds(7);
    ASSERT_NE(m->bannerViewDown.load(), nullptr);
    // The first call spends itself on the request and records no wish, which is why the banner
    // stays hidden even after it has loaded. It takes the second call to set the flag and show it.
    EXPECT_FALSE(m->showBannerDown);
    Frames(6);
    EXPECT_TRUE(m->bannerViewDown.load()->IsLoaded());
    EXPECT_FALSE(m->bannerViewDown.load()->IsVisible());
    m->ShowBannerAds(7);
    EXPECT_TRUE(m->showBannerDown);
    EXPECT_TRUE(m->bannerViewDown.load()->IsVisible());
    EXPECT_EQ(m->bannerViewTop.load(), nullptr);
    EXPECT_EQ(m->bannerViewDown.load()->size(), ads::AdSize::Standard);
    // The wish survives a reload and is applied when the new banner loads.
    auto old = m->bannerViewDown.load();
    m->RequestBannerDown();
    EXPECT_TRUE(old->IsDestroyed());
    Frames(6);
    EXPECT_TRUE(m->bannerViewDown.load()->IsVisible());
}

TEST_F(AdsManager, OnlyAnchorsOneAndSevenDoAnything) {
    Open();
    // Taken before the loop, so an ignored anchor that still started a banner load would show up
    // as a higher count.
    const int requests = ads.primary().LoadsStarted(AdFormat::Banner);
    for (int anchor : {0, 2, 3, 4, 5, 6, 8, -1}) {
        m->ShowBannerAds(anchor);
        EXPECT_FALSE(m->showBannerTop || m->showBannerDown) << anchor;
    }
    EXPECT_EQ(ads.primary().LoadsStarted(AdFormat::Banner), requests);
    EXPECT_FALSE(m->bannerViewTop.load()->IsVisible() || m->bannerViewDown.load()->IsVisible());
    m->ShowBannerAds(1);
    EXPECT_TRUE(m->bannerViewTop.load()->IsVisible());
    EXPECT_EQ(m->bannerViewTop.load()->size(), ads::AdSize::Smart);
    m->ShowBannerAds(7);
    // Clears both wishes as well as hiding both views. Hiding alone would let a banner reappear on
    // its next load, because a loaded banner follows its flag.
    m->HideBannerAds();
    EXPECT_FALSE(m->showBannerTop || m->showBannerDown);
    EXPECT_FALSE(m->bannerViewTop.load()->IsVisible() || m->bannerViewDown.load()->IsVisible());
}

TEST_F(AdsManager, WithAnInterstitialReadyTheSceneChangesTheFrameAfterTheClose) {
    Open();
    m->ShowInterstitialAds("GameScene");
    EXPECT_TRUE(capture.Contains("---------------11111111111111111--------------------"));
    ASSERT_TRUE(ads.presenter().IsShowing());
    EXPECT_EQ(ads.presenter().Current()->kind, FullScreenKind::Interstitial);
    // This one subscriber is the manager's own, added to change the scene once the ad closes.
    EXPECT_EQ(m->InterstitialClosed.size(), 1u);
    // Sixty frames with the ad left open show that the scene waits for the close and not for a
    // timer.
    Frames(60);
    EXPECT_EQ(Active(), "Test");
    // Emptied so that the lines found below come from the close and not from the first requests.
    capture.Clear();
    ASSERT_TRUE(ads.presenter().Close(CloseMode::Now));
    Frames(1);
    // The close was reported, the next interstitial requested, then the scene load started.
    const int closed = LogIndex("HandleInterstitialClosed event received");
    EXPECT_GE(closed, 0);
    // Searching from the close line onward skips earlier requests, and a result above that index
    // proves the order.
    EXPECT_GT(LogIndex("RequestInterstitial", closed), closed);
    EXPECT_TRUE(m->IsInterstitialLoading);
    EXPECT_TRUE(m->InterstitialClosed.empty());
    Frames(2);
    EXPECT_EQ(Active(), "GameScene");
    EXPECT_EQ(MobileAdsManager::Instance(), m) << "the manager survives the scene change";
}

TEST_F(AdsManager, AnEmptySceneNameShowsTheAdAndStays) {
    Open();
    m->ShowInterstitialAds("");
    ASSERT_TRUE(ads.presenter().IsShowing());
    ads.presenter().Close(CloseMode::Now);
    // Longer than the three frames a named scene needs after a close, so a late scene change would
    // be noticed.
    Frames(5);
    EXPECT_EQ(Active(), "Test");
}

TEST_F(AdsManager,
       WithOnlyTheVideoReadyItRequestsAnInterstitialThenPlaysTheVideoAndLeavesWhateverTheResult) {
    for (ShowResult result : {ShowResult::Failed, ShowResult::Skipped, ShowResult::Finished}) {
        // Each pass needs a new start, because the last one ended in GameScene with a manager
        // whose ads were used. The fill is set before Open since creating the manager requests its
        // ads at once. On the first pass m is still null and there is nothing to destroy.
        engine.scenes().CreateScene("Test");
        ads.primary().SetFill(AdFormat::Interstitial, 0);
        MobileAdsManager::ResetForNewRun();
        if (m)
            engine.DestroyImmediate(&m->gameObject());
        Open();
        ASSERT_FALSE(m->IsInterstitialReady());
        // The rewarded fill is left on here, so the steps below also show that the video is chosen
        // ahead of a rewarded ad.
        ASSERT_TRUE(ads.video().IsReady("video"));
        capture.Clear();
        m->ShowInterstitialAds("GameScene");
        const int three = LogIndex("---------------3333333333333333333333--------------------");
        EXPECT_GE(three, 0);
        EXPECT_GT(LogIndex("RequestInterstitial", three), three);
        ASSERT_TRUE(ads.presenter().IsShowing());
        EXPECT_EQ(ads.presenter().Current()->kind, FullScreenKind::Video);
        // The tag names who is waiting for the video's result. It is emptied once the result has
        // been handled, as checked after the close.
        EXPECT_EQ(m->videoRewardTag, "MobileAdsManager");
        ads.video().ForceResult(result);
        // Forcing a result doesn't end the video, so the scene must hold through these frames
        // until the presenter closes it.
        Frames(3);
        EXPECT_EQ(Active(), "Test");
        ads.presenter().Close(CloseMode::Now);
        Frames(1);
        EXPECT_EQ(Active(), "GameScene") << ToString(result);
        EXPECT_EQ(m->videoRewardTag, "");
        ads.video().ForceResult(std::nullopt);
    }
}

TEST_F(AdsManager, WithOnlyTheRewardedAdReadyTheSceneChangesAfterItClosesEarnedOrNot) {
    for (CloseMode mode : {CloseMode::Completed, CloseMode::Early}) {
        engine.scenes().CreateScene("Test");
        ads.primary().SetFill(AdFormat::Interstitial, 0);
        // With the interstitial and the video both turned off, the rewarded ad is the one route
        // left. Both must be set before Open makes its requests.
        ads.video().SetFill("", false);
        MobileAdsManager::ResetForNewRun();
        if (m)
            engine.DestroyImmediate(&m->gameObject());
        Open();
        ASSERT_TRUE(m->IsRewardedAdReady());
        m->ShowInterstitialAds("GameScene");
        EXPECT_TRUE(capture.Contains("---------------44444444444444444444--------------------"));
        ASSERT_TRUE(ads.presenter().IsShowing());
        EXPECT_EQ(ads.presenter().Current()->kind, FullScreenKind::Rewarded);
        Frames(3);
        EXPECT_EQ(Active(), "Test");
        ads.presenter().Close(mode);
        Frames(3);
        EXPECT_EQ(Active(), "GameScene");
        // The scene changes in either mode, and the flag alone records whether the reward was
        // earned.
        EXPECT_EQ(bool(m->IsRewardFinished), mode == CloseMode::Completed);
        EXPECT_TRUE(m->RewardAdClosed.empty());
    }
}

TEST_F(AdsManager, WithNothingReadyItRequestsAnInterstitialAndStaysOrLeavesAtOnce) {
    ads.primary().SetFill(AdFormat::Interstitial, 0);
    ads.primary().SetFill(AdFormat::Rewarded, 0);
    ads.video().SetFill("", false);
    Open();
    // A cleared flag is what lets the next call send a new request instead of counting this one as
    // outstanding.
    EXPECT_FALSE(m->IsInterstitialLoading) << "a failed load clears the flag";
    EXPECT_EQ(capture.Count("HandleInterstitialLoaded event received"), 1)
        << "the failure logs the success line";
    capture.Clear();
    m->ShowInterstitialAds("");
    EXPECT_TRUE(capture.Contains("RequestInterstitial"));
    // No frame has run since the call above, so its request is still unanswered and this one is
    // turned away with a message.
    m->ShowInterstitialAds("");
    EXPECT_TRUE(capture.Contains("Interstitial Is Loading"));
    Frames(10);
    EXPECT_EQ(Active(), "Test");
    EXPECT_FALSE(ads.presenter().IsShowing());
    // The same empty state now has a scene to go to, and the call leaves without waiting for the
    // new request.
    m->ShowInterstitialAds("GameScene");
    Frames(2);
    EXPECT_EQ(Active(), "GameScene");
}

TEST_F(AdsManager, AnInterstitialRequestIsStaleAfter300SecondsOfGameTime) {
    Open();
    auto first = m->interstitial.load();
    ASSERT_TRUE(first->IsLoaded());
    // The few frames in Open plus 290 seconds stay under the limit of 300, and the 10.1 seconds
    // added later pass it. Until then even a loaded ad blocks a new request, with the same message
    // as one still loading.
    engine.Advance(290);
    capture.Clear();
    m->RequestInterstitial();
    EXPECT_TRUE(capture.Contains("Interstitial Is Loading"));
    EXPECT_FALSE(capture.Contains("RequestInterstitial"));
    EXPECT_EQ(m->interstitial.load(), first);
    engine.Advance(10.1f);
    m->RequestInterstitial();
    EXPECT_TRUE(capture.Contains("RequestInterstitial"));
    EXPECT_TRUE(first->IsDestroyed());
    EXPECT_NE(m->interstitial.load(), first);
    // The new request restarts the count, so the replacement gets its own 300 seconds.
    EXPECT_NEAR(m->beforeTime, Time::time(), 0.01);
}

TEST_F(AdsManager, ARewardedRequestIsStaleAfter600SecondsAndTheOldAdIsDroppedNotDestroyed) {
    Open();
    auto first = m->rewardedAd.load();
    // Moves the recorded request time back instead of running the clock for ten minutes. An age of
    // 599.5 seconds is refused and 600 is accepted, so the limit itself already counts as stale.
    m->beforeRewardAdTime = float(m->GameTime()) - 599.5f;
    capture.Clear();
    m->RequestRewardedAd();
    EXPECT_TRUE(capture.Contains("RewardedAd Is Loading"));
    EXPECT_EQ(m->rewardedAd.load(), first);
    m->beforeRewardAdTime = float(m->GameTime()) - 600.0f;
    m->RequestRewardedAd();
    EXPECT_TRUE(capture.Contains("RequestRewardedAd"));
    EXPECT_NE(m->rewardedAd.load(), first);
    EXPECT_FALSE(first->IsDestroyed());
}

TEST_F(AdsManager, AFailedRewardedLoadLeavesTheSlotEmptyForTheRun) {
    ads.primary().SetFill(AdFormat::Rewarded, 0);
    Open();
    EXPECT_TRUE(
        capture.Contains("HandleRewardedAdFailedToLoad event received with message: No fill."));
    EXPECT_TRUE(m->IsRewardAdLoading);
    // Ads are available again, yet 30 seconds bring no second load. The loading flag stayed set
    // after the failure, unlike the interstitial's, and it holds back further requests.
    ads.primary().SetFill(AdFormat::Rewarded, 1);
    engine.Advance(30);
    EXPECT_FALSE(m->IsRewardedAdReady());
    EXPECT_EQ(ads.primary().LoadsStarted(AdFormat::Rewarded), 1);
    capture.Clear();
    m->ShowRewardedAd(); // a request counts as outstanding: no message, no show
    EXPECT_FALSE(capture.Contains("Rewarded ad is not ready yet"));
    EXPECT_FALSE(ads.presenter().IsShowing());
    // Clearing the flag by hand lets the call get as far as the not-ready message.
    m->IsRewardAdLoading = false;
    m->ShowRewardedAd();
    EXPECT_TRUE(capture.Contains("Rewarded ad is not ready yet"));
}

TEST_F(AdsManager, ShowRewardedAdClearsTheRewardSoAnEarlyCloseGrantsNothing) {
    Open();
    CoinScreen screen{m};
    // Stands for a reward left over from an earlier ad. If showing didn't clear it, the early
    // close below would pay out.
    m->IsRewardFinished = true;
    screen.Watch();
    EXPECT_FALSE(m->IsRewardFinished);
    ads.presenter().Close(CloseMode::Early);
    Frames(1);
    EXPECT_EQ(screen.calls, 1);
    EXPECT_FALSE(screen.paid);
    Frames(6); // the next rewarded ad, requested on the close, loads
    ASSERT_TRUE(m->IsRewardedAdReady());
    capture.Clear();
    screen.Watch();
    ads.presenter().Close(CloseMode::Completed);
    Frames(1);
    // One call for each Watch: the screen removed itself after the first close and subscribed
    // again for the second.
    EXPECT_EQ(screen.calls, 2);
    EXPECT_TRUE(screen.paid);
    const int reward = LogIndex("HandleRewardedAdRewarded event received for 50 coins");
    EXPECT_GE(reward, 0);
    // The reward arrives before the close, which is why a subscriber can decide on payment from
    // the flag as soon as it is told.
    EXPECT_GT(LogIndex("HandleRewardedAdClosed event received", reward), reward);
    EXPECT_TRUE(m->RewardAdClosed.empty());
}

TEST_F(AdsManager, ARewardedAdThatFailsToShowNeverTellsTheSubscribers) {
    Open();
    ads.primary().SetRewardedShowError("Internal error.");
    CoinScreen screen{m};
    screen.Watch();
    Frames(5);
    EXPECT_TRUE(capture.Contains(
        "HandleRewardedAdFailedToShow event received with message: Internal error."));
    EXPECT_EQ(screen.calls, 0);
    // A failed show raises no close, and the screen unsubscribes inside its close handler, so it
    // is still on the list.
    EXPECT_EQ(m->RewardAdClosed.size(), 1u);
}

TEST_F(AdsManager, ClosedNotificationsComeFromTheFrameStepOnTheMainThread) {
    Open();
    std::thread::id seen;
    int calls = 0;
    struct Probe {
        std::thread::id* seen;
        int* calls;
        void Hit() {
            *seen = std::this_thread::get_id();
            ++*calls;
        }
    } probe{&seen, &calls};
    m->InterstitialClosed += MobileAdsManager::EventHandler::Of(&probe, &Probe::Hit);
    m->ShowInterstitialAds("");
    ads.presenter().Close(CloseMode::Now);
    // Closing the ad calls no subscriber by itself. The notice waits for the next frame step,
    // which runs on this thread, so subscribers may touch scene objects.
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, std::this_thread::get_id());
    Frames(3);
    EXPECT_EQ(calls, 1) << "told once per close";
}

TEST_F(AdsManager, SubscriberListsAppendRemoveOneMatchAndCallInOrder) {
    std::string order;
    struct Sub {
        std::string* out;
        char c;
        void A() { *out += c; }
        // Subtracting 32 turns a lower-case letter into its capital, 'x' (120) into 'X' (88), so
        // the output tells which method ran as well as on which object.
        void B() { *out += char(c - 32); }
    } x{&order, 'x'}, y{&order, 'y'};
    AdEventList list;
    using H = MobileAdsManager::EventHandler;
    list += H::Of(&x, &Sub::A);
    list += H::Of(&y, &Sub::A);
    list += H::Of(&x, &Sub::B);
    list += H::Of(&x, &Sub::A);
    list.Invoke();
    EXPECT_EQ(order, "xyXx");
    // Of the two equal entries the later one goes. The list x.A, y.A, x.B, x.A then gives "xyX",
    // while removing the first would have given "yXx".
    list -= H::Of(&x, &Sub::A);
    // A match needs both object and method: y is on the list with A, but not with B.
    list -= H::Of(&y, &Sub::B); // not subscribed: nothing changes
    order.clear();
    list.Invoke();
    EXPECT_EQ(order, "xyX");
    EXPECT_EQ(list.size(), 3u);
}

TEST_F(AdsManager, TheReplacedDestroyHookKeepsTheServiceAvailable) {
    Open();
    engine.DestroyImmediate(&m->gameObject());
    // Destroying the manager also takes it off the video network's listeners, so no result is
    // delivered to a dead object.
    EXPECT_EQ(ads.video().ListenerCount(), 0u);
    // While this flag stays false, Instance builds a new manager after the old one is destroyed.
    EXPECT_FALSE(MobileAdsManager::applicationIsQuitting);
    MobileAdsManager* again = MobileAdsManager::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, m);
}

// The simulated ad networks: threads, latency, fill, failures, shows and the ad card.
#include "TestEngine.h"
#include "platform/ads/AdPlatform.h"
#include "platform/ads/PrimaryAds.h"

#include <atomic>
#include <mutex>
#include <thread>

using namespace qb;
using namespace qb::ads;

namespace {

// Drives the simulated network through ad lifetimes, from load request to close, and checks what
// the ad objects report and on which thread. By default stepping frames advances the network's
// clock, so a test sets a latency, steps frames and then looks; the real-time test steps none and
// waits instead. Callbacks arrive on the network's own thread, which is why they only write to a
// locking recorder or an atomic while the assertions stay on the test thread. A frame lasts about
// 1/30 s, so frame counts convert directly into latencies.
constexpr const char* kUnit = "sim-pub-1111222233334444/5555666677";

// The references come from the base fixture's engine, which exists before these members are
// initialised. The thread id is taken on the test thread, to compare with the threads callbacks
// arrive on.
struct AdsNetwork : test::EngineFixture {
    AdPlatform& ads = AdPlatform::Of(engine);
    PrimaryAdNetwork& net = ads.primary();
    std::thread::id mainThread = std::this_thread::get_id();
};

/// Records callbacks with the thread they came on.
struct Recorder {
    // Guards both vectors: a callback appends its event and its thread id under one lock, so equal
    // indexes describe the same callback.
    std::mutex m;
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    void operator()(std::string e) {
        std::lock_guard l(m);
        events.push_back(std::move(e));
        threads.push_back(std::this_thread::get_id());
    }
    // Returns a copy, so a comparison never reads a vector the network thread may be growing.
    std::vector<std::string> Events() {
        std::lock_guard l(m);
        return events;
    }
};

} // namespace

TEST_F(AdsNetwork, IdsHaveTheNetworksShape) {
    EXPECT_TRUE(PrimaryAdNetwork::IsUnitIdShaped(kUnit));
    EXPECT_TRUE(PrimaryAdNetwork::IsAppIdShaped("sim-pub-1111222233334444~5555666677"));
    // Each near miss breaks one rule: empty, the app id's ~ in place of /, 15 publisher digits, 9
    // unit digits, a wrong prefix, a trailing space, a letter among the digits.
    for (const char* bad :
         {"", "sim-pub-1111222233334444~5555666677", "sim-pub-111122223333444/5555666677",
          "sim-pub-1111222233334444/555566667", "xx-pub-1111222233334444/5555666677",
          "sim-pub-1111222233334444/5555666677 ", "sim-pub-11112222333344a4/5555666677"})
        EXPECT_FALSE(PrimaryAdNetwork::IsUnitIdShaped(bad)) << bad;
}

TEST_F(AdsNetwork, LoadsAnswerAfterTheLatencyOnTheNetworksThread) {
    net.SetLatency(AdFormat::Interstitial, 0.5);
    Recorder rec;
    auto ad = std::make_shared<InterstitialAd>(net, kUnit);
    ad->OnAdLoaded = [&] { rec("loaded"); };
    ad->OnAdFailedToLoad = [&](const std::string& m) { rec("failed " + m); };
    ad->LoadAd(AdRequest());
    Frames(12); // 0.4 s
    EXPECT_TRUE(rec.Events().empty());
    EXPECT_FALSE(ad->IsLoaded());
    // Sixteen frames in total make about 0.53 s, just past the 0.5 s latency.
    Frames(4);
    // Has to be an ASSERT: with no event recorded, threads[0] below would read past the end of an
    // empty vector.
    ASSERT_EQ(rec.Events(), std::vector<std::string>{"loaded"});
    EXPECT_TRUE(ad->IsLoaded());
    EXPECT_NE(rec.threads[0], mainThread);
}

TEST_F(AdsNetwork, UnfilledAndMalformedLoadsFailWithAMessage) {
    net.SetFill(AdFormat::Rewarded, 0);
    net.SetLatency(AdFormat::Rewarded, 0);
    Recorder rec;
    auto unfilled = std::make_shared<RewardedAd>(net, kUnit);
    unfilled->OnAdFailedToLoad = [&](const std::string& m) { rec("a:" + m); };
    unfilled->LoadAd(AdRequest());
    // Fill is zero for this format too, yet the expected message names the id, so a malformed id
    // is reported ahead of the fill result.
    auto malformed = std::make_shared<RewardedAd>(net, "my-unit");
    malformed->OnAdFailedToLoad = [&](const std::string& m) { rec("b:" + m); };
    malformed->LoadAd(AdRequest());
    Frames(1);
    EXPECT_EQ(rec.Events(),
              (std::vector<std::string>{"a:No fill.", "b:Invalid ad unit id 'my-unit'."}));
    EXPECT_FALSE(unfilled->IsLoaded());
}

TEST_F(AdsNetwork, PartialFillRepeatsWithTheSameSeed) {
    // Builds a network of its own for each call, so draws made elsewhere cannot shift the sequence
    // and the seed alone decides it. The 40 draws become a string of 1s and 0s, which must contain
    // both, or a constant answer would pass as repeatable.
    auto draws = [](uint64_t seed) {
        FullScreenPresenter p;
        PrimaryAdNetwork n(p, seed);
        n.SetFill(AdFormat::Interstitial, 0.5);
        std::string s;
        for (int i = 0; i < 40; ++i)
            s += n.DrawFill(AdFormat::Interstitial) ? '1' : '0';
        return s;
    };
    EXPECT_EQ(draws(7), draws(7));
    const std::string s = draws(7);
    EXPECT_NE(s.find('1'), std::string::npos);
    EXPECT_NE(s.find('0'), std::string::npos);
}

TEST_F(AdsNetwork, NoCallbackAfterDestroy) {
    net.SetLatency(AdFormat::Interstitial, 0.2);
    std::atomic<int> calls{0};
    auto ad = std::make_shared<InterstitialAd>(net, kUnit);
    ad->OnAdLoaded = [&] { ++calls; };
    ad->LoadAd(AdRequest());
    ad->Destroy();
    // Ten frames are about 0.33 s, well beyond the 0.2 s at which the cancelled load would have
    // answered.
    Frames(10);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(ad->IsLoaded());
}

TEST_F(AdsNetwork, ALaterLoadSupersedesOneInFlight) {
    net.SetLatency(AdFormat::Interstitial, 0.2);
    std::atomic<int> loaded{0};
    auto ad = std::make_shared<InterstitialAd>(net, kUnit);
    ad->OnAdLoaded = [&] { ++loaded; };
    ad->LoadAd(AdRequest());
    Frames(3);
    // Issued at about 0.1 s, while the first load is still due at 0.2 s. The second falls due at
    // about 0.3 s and the frames below run to 0.43 s, so both answers would have come by then; a
    // count of 1 shows the first was dropped.
    ad->LoadAd(AdRequest());
    Frames(10);
    EXPECT_EQ(loaded, 1);
}

TEST_F(AdsNetwork, InterstitialShowsTheCardAndReportsOpeningThenClosed) {
    net.SetLatency(AdFormat::Interstitial, 0);
    Recorder rec;
    auto ad = std::make_shared<InterstitialAd>(net, kUnit);
    ad->OnAdLoaded = [&] { rec("loaded"); };
    ad->OnAdOpening = [&] { rec("opening"); };
    ad->OnAdClosed = [&] { rec("closed"); };
    ad->Show(); // not loaded: nothing
    EXPECT_FALSE(ads.presenter().IsShowing());
    ad->LoadAd(AdRequest::Builder().AddTestDevice("ABC").Build());
    Frames(1);
    ad->Show();
    auto card = ads.presenter().Current();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->kind, FullScreenKind::Interstitial);
    EXPECT_EQ(card->title, "Test ad");
    EXPECT_FALSE(ad->IsLoaded()); // on screen, used up
    Frames(1);
    EXPECT_FALSE(ads.presenter().Close(CloseMode::Button)) << "no close control before 3 s";
    engine.Advance(3.1f);
    EXPECT_TRUE(ads.presenter().Current()->canClose);
    EXPECT_TRUE(ads.presenter().Close(CloseMode::Button));
    // Close() only ends the card; the closed callback comes from the network thread, so a frame is
    // stepped before the events are compared.
    Frames(1);
    EXPECT_EQ(rec.Events(), (std::vector<std::string>{"loaded", "opening", "closed"}));
    for (auto id : rec.threads)
        EXPECT_NE(id, mainThread);
}

TEST_F(AdsNetwork, RewardedReportsTheRewardBeforeTheCloseOnlyWhenWatchedToTheEnd) {
    net.SetLatency(AdFormat::Rewarded, 0);
    struct Case {
        CloseMode mode;
        float watched;
        std::vector<std::string> events;
    };
    // With CloseMode::Now the time watched decides: 16 s earns the reward, 4 s does not. The other
    // two modes override the time: Completed pays even after 0 s, and Early withholds the reward
    // even after 20 s.
    for (const Case& c : {Case{CloseMode::Now, 16, {"opening", "reward coins 50", "closed"}},
                          Case{CloseMode::Now, 4, {"opening", "closed"}},
                          Case{CloseMode::Completed, 0, {"opening", "reward coins 50", "closed"}},
                          Case{CloseMode::Early, 20, {"opening", "closed"}}}) {
        // A new recorder and ad for each case keep earlier events out of the comparison. Loading
        // is not recorded, so the lists start at "opening".
        Recorder rec;
        auto ad = std::make_shared<RewardedAd>(net, kUnit);
        ad->OnAdOpening = [&] { rec("opening"); };
        ad->OnUserEarnedReward = [&](const Reward& r) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "reward %s %g", r.Type.c_str(), r.Amount);
            rec(buf);
        };
        ad->OnAdClosed = [&] { rec("closed"); };
        ad->LoadAd(AdRequest());
        Frames(1);
        ad->Show();
        engine.Advance(c.watched);
        ASSERT_TRUE(ads.presenter().Close(c.mode));
        Frames(1);
        EXPECT_EQ(rec.Events(), c.events) << "watched " << c.watched;
    }
}

TEST_F(AdsNetwork, RewardedThatCannotShowReportsFailedToShowAndNoClose) {
    net.SetLatency(AdFormat::Rewarded, 0);
    net.SetRewardedShowError("Internal error.");
    Recorder rec;
    auto ad = std::make_shared<RewardedAd>(net, kUnit);
    ad->OnAdFailedToShow = [&](const std::string& m) { rec("failed " + m); };
    ad->OnAdClosed = [&] { rec("closed"); };
    ad->LoadAd(AdRequest());
    Frames(1);
    ad->Show();
    Frames(2);
    EXPECT_FALSE(ads.presenter().IsShowing());
    EXPECT_EQ(rec.Events(), std::vector<std::string>{"failed Internal error."});
    // A show that fails this way uses the ad up, unlike one refused because another ad is on
    // screen, which leaves it loaded.
    EXPECT_FALSE(ad->IsLoaded());
}

TEST_F(AdsNetwork, OnlyOneFullScreenAdAtATime) {
    net.SetLatency(AdFormat::Rewarded, 0);
    net.SetLatency(AdFormat::Interstitial, 0);
    Recorder rec;
    auto inter = std::make_shared<InterstitialAd>(net, kUnit);
    auto reward = std::make_shared<RewardedAd>(net, kUnit);
    reward->OnAdFailedToShow = [&](const std::string& m) { rec(m); };
    inter->LoadAd(AdRequest());
    reward->LoadAd(AdRequest());
    Frames(1);
    inter->Show();
    reward->Show();
    Frames(1);
    EXPECT_EQ(rec.Events(), std::vector<std::string>{"Another ad is already showing."});
    EXPECT_TRUE(reward->IsLoaded()) << "a refused show keeps the ad";
}

TEST_F(AdsNetwork, BannersAreShownOnLoadUnlessHiddenAndReportTheirSize) {
    net.SetLatency(AdFormat::Banner, 0.1);
    auto top = std::make_shared<BannerView>(net, kUnit, AdSize::Smart, AdPosition::Top);
    top->LoadAd(AdRequest());
    auto down = std::make_shared<BannerView>(net, kUnit, AdSize::Standard, AdPosition::Bottom);
    down->LoadAd(AdRequest());
    // Hiding before the answer arrives does not cancel the load: the banner ends up loaded but not
    // visible.
    down->Hide();
    EXPECT_FALSE(top->IsVisible());
    Frames(5);
    EXPECT_TRUE(top->IsVisible());
    EXPECT_FALSE(down->IsVisible());
    EXPECT_TRUE(down->IsLoaded());
    auto list = net.Banners();
    ASSERT_EQ(list.size(), 2u);
    down->Destroy();
    EXPECT_EQ(net.Banners().size(), 1u);

    struct Size {
        int w, h;
        float dpi;
        AdSize size;
        float width, height;
    };
    // Sizes are defined at 160 dpi and scaled by dpi / 160. A Smart banner spans the screen and
    // takes its height from the screen's: 400 units give 32, 720 give 50, 1920 give 90. At 480 dpi
    // the scale is 3, so 1920 px is only 640 units, giving 50 * 3 = 150 px. Standard is 320 x 50
    // units, hence 640 x 100 px at 320 dpi, and its width is cut to 300 px on the 300 px screen.
    for (const Size& s : {Size{1280, 720, 160, AdSize::Smart, 1280, 50},
                          Size{800, 400, 160, AdSize::Smart, 800, 32},
                          Size{1080, 1920, 160, AdSize::Smart, 1080, 90},
                          Size{1080, 1920, 480, AdSize::Smart, 1080, 150},
                          Size{1080, 1920, 320, AdSize::Standard, 640, 100},
                          Size{300, 600, 160, AdSize::Standard, 300, 50}}) {
        net.SetScreen(s.w, s.h, s.dpi);
        EXPECT_FLOAT_EQ(net.BannerWidthPx(s.size), s.width) << s.w << "x" << s.h << "@" << s.dpi;
        EXPECT_FLOAT_EQ(net.BannerHeightPx(s.size), s.height) << s.w << "x" << s.h << "@" << s.dpi;
    }
}

TEST_F(AdsNetwork, RealTimePacingDeliversWithoutFrames) {
    net.SetPacing(PrimaryAdNetwork::Pacing::RealTime);
    net.SetLatency(AdFormat::Interstitial, 0.01);
    std::atomic<bool> loaded{false};
    auto ad = std::make_shared<InterstitialAd>(net, kUnit);
    ad->OnAdLoaded = [&] { loaded = true; };
    ad->LoadAd(AdRequest());
    // Polls for at least a second before giving up, far longer than the 10 ms latency, to tolerate
    // a slow machine; it stops as soon as the callback sets the flag.
    for (int i = 0; i < 500 && !loaded; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(loaded);
}

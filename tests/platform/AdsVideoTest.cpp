// The simulated video network: initialisation, placements, shows and listeners.
#include "TestEngine.h"
#include "platform/ads/AdPlatform.h"

using namespace qb;
using namespace qb::ads;

namespace {

// Writes every callback down as one line of text, so a test can compare order, placement and
// result in a single vector. It can also unregister itself in the middle of a notification.
struct Listener : IVideoAdsListener {
    std::vector<std::string> events;
    // Null keeps the listener registered after a finish.
    VideoAdNetwork* removeOnFinish = nullptr;
    void OnVideoAdsReady(const std::string& p) override { events.push_back("ready " + p); }
    void OnVideoAdsDidError(const std::string& m) override { events.push_back("error " + m); }
    void OnVideoAdsDidStart(const std::string& p) override { events.push_back("start " + p); }
    void OnVideoAdsDidFinish(const std::string& p, ShowResult r) override {
        events.push_back("finish " + p + " " + ToString(r));
        // The removal happens while the network is still inside its notification, which is the
        // case the leaving-listener test needs.
        if (removeOnFinish)
            removeOnFinish->RemoveListener(this);
    }
};

// Connects two recording listeners to the engine's simulated network. Tests initialise the
// network, run frames to let the latency pass, then show and close videos through the presenter
// and read the recorded events.
struct AdsVideo : test::EngineFixture {
    AdPlatform& ads = AdPlatform::Of(engine);
    VideoAdNetwork& video = ads.video();
    Listener a, b;
    AdsVideo() {
        video.AddListener(&a);
        video.AddListener(&b);
        // At 30 frames per second, the eight frames used by the tests are about 0.27 s, just over
        // this latency.
        video.SetLatency(0.2);
    }
    // The network holds plain pointers to `a` and `b`, which are destroyed with this fixture, so
    // they are taken off first. In the leaving-listener test `a` has already removed itself when
    // this runs.
    ~AdsVideo() override {
        video.RemoveListener(&a);
        video.RemoveListener(&b);
    }
};

} // namespace

TEST_F(AdsVideo, AMalformedGameIdLeavesTheNetworkUninitialised) {
    // In turn: nothing, six digits, eight digits, and seven characters with a letter among them.
    for (const char* bad : {"", "123456", "12345678", "12a4567"}) {
        video.Initialize(bad);
        EXPECT_FALSE(video.isInitialized()) << bad;
    }
    // The events are read after a frame. Four bad ids give four errors, one for each call.
    Frames(1);
    EXPECT_EQ(a.events.size(), 4u);
    EXPECT_EQ(a.events[0], "error Invalid game id: expected 7 digits.");
}

TEST_F(AdsVideo, PlacementsBecomeReadyAfterTheLatencyAndEveryListenerHears) {
    video.Initialize("1234567");
    EXPECT_TRUE(video.isInitialized());
    // Initialisation has succeeded, but no time has passed, so the placement is still loading.
    EXPECT_FALSE(video.IsReady("video"));
    Frames(8);
    EXPECT_TRUE(video.IsReady("video"));
    EXPECT_TRUE(video.IsReady("rewardedVideo"));
    EXPECT_FALSE(video.IsReady("bonus"));
    // The order counts as well: the rewarded placement is reported before the plain one.
    EXPECT_EQ(a.events, (std::vector<std::string>{"ready rewardedVideo", "ready video"}));
    EXPECT_EQ(a.events, b.events);
}

TEST_F(AdsVideo, ShowingAnUnreadyOrUnknownPlacementFails) {
    video.Initialize("1234567");
    // No frame has run since initialisation, so this placement is known but not loaded. The
    // unknown one below gets the same pair of events, an error followed by a failed finish.
    video.Show("video");
    video.Show("bonus");
    Frames(1);
    EXPECT_EQ(a.events, (std::vector<std::string>{
                            "error Placement 'video' is not ready.", "finish video Failed",
                            "error Placement 'bonus' is not ready.", "finish bonus Failed"}));
    EXPECT_FALSE(ads.presenter().IsShowing());
}

TEST_F(AdsVideo, TheResultFollowsHowTheVideoEndedUnlessForced) {
    video.Initialize("1234567");
    struct Case {
        CloseMode mode;
        std::optional<ShowResult> forced;
        const char* result;
    };
    for (const Case& c : {Case{CloseMode::Completed, std::nullopt, "Finished"},
                          Case{CloseMode::Early, std::nullopt, "Skipped"},
                          Case{CloseMode::Completed, ShowResult::Failed, "Failed"},
                          Case{CloseMode::Early, ShowResult::Finished, "Finished"}}) {
        // The network is initialised once, before the loop. From the second case on, these frames
        // give the used placement time to load again.
        Frames(8);
        ASSERT_TRUE(video.IsReady("video"));
        a.events.clear();
        // An empty optional leaves the result to the close mode. A value overrides it, even
        // turning an early close into Finished.
        video.ForceResult(c.forced);
        video.Show("video");
        EXPECT_FALSE(video.IsReady("video")) << "the shown video is used up";
        Frames(1);
        ASSERT_TRUE(ads.presenter().Close(c.mode));
        // One frame is enough to deliver the finish but shorter than the latency, so no later
        // ready event can take the last place.
        Frames(1);
        ASSERT_FALSE(a.events.empty());
        EXPECT_EQ(a.events.front(), "start video");
        EXPECT_EQ(a.events.back(), std::string("finish video ") + c.result);
    }
}

TEST_F(AdsVideo, TheVideoPlacementIsSkippableAfterFiveSecondsTheRewardedOneOnlyAtTheEnd) {
    video.Initialize("1234567");
    Frames(8);
    video.Show("video");
    // 5.1 s is just past the five seconds after which the close button works. The video has not
    // ended, so the result is Skipped.
    engine.Advance(5.1f);
    EXPECT_TRUE(ads.presenter().Close(CloseMode::Button));
    Frames(1);
    EXPECT_EQ(a.events.back(), "finish video Skipped");
    video.Show("rewardedVideo");
    // The same 5.1 s is not enough here. After ten more seconds, 15.1 s in total, the button works
    // and the result is Finished.
    engine.Advance(5.1f);
    EXPECT_FALSE(ads.presenter().Close(CloseMode::Button));
    engine.Advance(10);
    EXPECT_TRUE(ads.presenter().Close(CloseMode::Button));
    Frames(1);
    EXPECT_EQ(a.events.back(), "finish rewardedVideo Finished");
}

TEST_F(AdsVideo, AListenerThatLeavesDuringACallbackIsNotCalledAgain) {
    video.Initialize("1234567");
    Frames(8);
    a.removeOnFinish = &video;
    video.Show("video");
    ads.presenter().Close(CloseMode::Completed);
    Frames(8); // finish, then the placement reloads
    EXPECT_EQ(a.events.back(), "finish video Finished");
    EXPECT_EQ(b.events.back(), "ready video");
    // `a` left during its own finish callback, while `b` stayed and went on to hear the reload.
    EXPECT_EQ(video.ListenerCount(), 1u);
}

TEST_F(AdsVideo, FillOffMakesPlacementsUnreadyAndOnLoadsThemAgain) {
    video.Initialize("1234567");
    Frames(8);
    video.SetFill("video", false);
    EXPECT_FALSE(video.IsReady("video"));
    EXPECT_TRUE(video.IsReady("rewardedVideo"));
    video.SetFill("", true);
    // Turning the fill back on starts a new load, so the latency has to pass again.
    Frames(8);
    EXPECT_TRUE(video.IsReady("video"));
}

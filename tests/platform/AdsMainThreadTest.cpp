// The simulated ad network without a thread of its own (how the browser build runs it):
// callbacks arrive on the main thread at frame starts, in the same order and at the same
// frames as from the network thread.
#include "TestEngine.h"
#include "platform/ads/AdPlatform.h"
#include "platform/ads/PrimaryAds.h"

#include <thread>

using namespace qb;
using namespace qb::ads;

namespace {

constexpr const char* kUnit = "sim-pub-1111222233334444/5555666677";

struct AdsMainThread : test::EngineFixture {
    AdPlatform& ads = AdPlatform::Of(engine);
    PrimaryAdNetwork& net = ads.primary();
    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> events;
    bool offMain = false;
    void Rec(std::string e) {
        events.push_back(std::move(e));
        offMain = offMain || std::this_thread::get_id() != mainThread;
    }
    AdsMainThread() { net.UseMainThread(); }
};

} // namespace

TEST_F(AdsMainThread, LoadsAnswerAfterTheLatencyAtAFrameStart) {
    ASSERT_FALSE(net.threaded());
    net.SetLatency(AdFormat::Interstitial, 0.5);
    auto ad = std::make_shared<InterstitialAd>(net, kUnit);
    ad->OnAdLoaded = [&] {
        EXPECT_TRUE(net.OnNetworkThread()) << "inside a delivery counts as the network's side";
        Rec("loaded");
    };
    ad->LoadAd(AdRequest());
    Frames(12); // 0.4 s
    EXPECT_TRUE(events.empty());
    Frames(4);
    EXPECT_EQ(events, std::vector<std::string>{"loaded"});
    EXPECT_TRUE(ad->IsLoaded());
    EXPECT_FALSE(offMain);
    EXPECT_FALSE(net.OnNetworkThread());
}

TEST_F(AdsMainThread, InterstitialOpensAndClosesInOrder) {
    net.SetLatency(AdFormat::Interstitial, 0);
    auto ad = std::make_shared<InterstitialAd>(net, kUnit);
    ad->OnAdLoaded = [&] { Rec("loaded"); };
    ad->OnAdOpening = [&] { Rec("opening"); };
    ad->OnAdClosed = [&] { Rec("closed"); };
    ad->LoadAd(AdRequest());
    Frames(1);
    ad->Show();
    ASSERT_TRUE(ads.presenter().Current());
    engine.Advance(3.1f);
    EXPECT_TRUE(ads.presenter().Close(CloseMode::Button));
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "closed"}));
    EXPECT_FALSE(offMain);
}

TEST_F(AdsMainThread, ACallbackMayDestroyItsOwnAdAndLoadAnother) {
    // Destroying waits out a running delivery from other threads; here the delivery is the
    // caller itself and must not wait on itself.
    net.SetLatency(AdFormat::Interstitial, 0);
    auto ad = std::make_shared<InterstitialAd>(net, kUnit);
    auto second = std::make_shared<InterstitialAd>(net, kUnit);
    ad->OnAdLoaded = [&] {
        Rec("first loaded");
        ad->Destroy();
        second->LoadAd(AdRequest()); // due now: delivered in the same frame start
    };
    second->OnAdLoaded = [&] { Rec("second loaded"); };
    ad->LoadAd(AdRequest());
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"first loaded", "second loaded"}));
    EXPECT_FALSE(ad->IsLoaded());
    EXPECT_TRUE(second->IsLoaded());
}

TEST_F(AdsMainThread, RealTimePacingDeliversAtTheNextFrameStart) {
    net.SetPacing(PrimaryAdNetwork::Pacing::RealTime);
    net.SetLatency(AdFormat::Rewarded, 0);
    net.SetFill(AdFormat::Rewarded, 0);
    auto ad = std::make_shared<RewardedAd>(net, kUnit);
    ad->OnAdFailedToLoad = [&](const std::string&) { Rec("failed"); };
    ad->LoadAd(AdRequest());
    EXPECT_TRUE(events.empty()) << "nothing runs between frames";
    Frames(1);
    EXPECT_EQ(events, std::vector<std::string>{"failed"});
    EXPECT_FALSE(offMain);
}

struct AdsSwitchToMainThread : test::EngineFixture {};

TEST_F(AdsSwitchToMainThread, WhatTheNetworkThreadHadQueuedIsDeliveredOnTheMainThread) {
    PrimaryAdNetwork& net = AdPlatform::Of(engine).primary();
    net.SetLatency(AdFormat::Interstitial, 0.2);
    std::vector<std::thread::id> on;
    auto ad = std::make_shared<InterstitialAd>(net, kUnit);
    ad->OnAdLoaded = [&] { on.push_back(std::this_thread::get_id()); };
    ad->LoadAd(AdRequest()); // starts the network thread
    ASSERT_TRUE(net.threaded());
    net.UseMainThread();
    Frames(10);
    ASSERT_EQ(on.size(), 1u);
    EXPECT_EQ(on[0], std::this_thread::get_id());
}

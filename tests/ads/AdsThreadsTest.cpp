// The ad manager under callbacks from the network's own thread, with subscribers changing
// the lists from other threads at the same time. Run this file under ThreadSanitizer too.
#include "AdsFixture.h"

#include <atomic>
#include <thread>

using namespace qb;
using namespace qb::test;
using qb::ads::AdFormat;
using qb::ads::CloseMode;
using qb::ads::PrimaryAdNetwork;

namespace {
struct AdsThreads : AdsFixture {};

struct Counter {
    std::atomic<int> hits{0};
    void Hit() { ++hits; }
};
} // namespace

TEST_F(AdsThreads, ConcurrentChangesToACasListLoseNothing) {
    CasList<int> list;
    constexpr int kThreads = 8, kEach = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                list.Add(t * kEach + i);
            for (int i = 0; i < kEach; i += 2)
                EXPECT_TRUE(list.Remove(t * kEach + i));
        });
    for (auto& th : threads)
        th.join();
    auto snap = list.snapshot();
    ASSERT_EQ(snap->size(), size_t(kThreads * kEach / 2));
    for (int v : *snap)
        EXPECT_EQ(v % 2, 1);
}

TEST_F(AdsThreads, CallbacksOnTheNetworkThreadWhileOtherThreadsSubscribeAndUnsubscribe) {
    ads.primary().SetPacing(PrimaryAdNetwork::Pacing::RealTime);
    ads.primary().SetLatency(AdFormat::Interstitial, 0.001);
    Open();
    Counter steady;
    using H = MobileAdsManager::EventHandler;
    m->InterstitialClosed += H::Of(&steady, &Counter::Hit);

    std::atomic<bool> stop{false};
    constexpr int kRacers = 4;
    Counter racer[kRacers];
    std::vector<std::thread> racers;
    for (int r = 0; r < kRacers; ++r)
        racers.emplace_back([&, r] {
            while (!stop) {
                m->InterstitialClosed += H::Of(&racer[r], &Counter::Hit);
                m->RewardAdClosed += H::Of(&racer[r], &Counter::Hit);
                std::this_thread::yield();
                m->InterstitialClosed -= H::Of(&racer[r], &Counter::Hit);
                m->RewardAdClosed -= H::Of(&racer[r], &Counter::Hit);
            }
        });

    constexpr int kShows = 40;
    for (int i = 0; i < kShows; ++i) {
        // The next interstitial loads on the network thread; frames keep running meanwhile.
        for (int f = 0; f < 2000 && !m->IsInterstitialReady(); ++f) {
            engine.StepFrame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_TRUE(m->IsInterstitialReady()) << "show " << i;
        m->ShowInterstitialAds("");
        ASSERT_TRUE(ads.presenter().Close(CloseMode::Now));
        for (int f = 0; f < 2000 && steady.hits == i; ++f) {
            engine.StepFrame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_EQ(steady.hits, i + 1) << "each close is told exactly once";
    }
    stop = true;
    for (auto& t : racers)
        t.join();
    // Every racer took out what it put in, and the manager its own handler after each close.
    EXPECT_EQ(m->InterstitialClosed.size(), 1u);
    EXPECT_TRUE(m->RewardAdClosed.empty());
}

TEST_F(AdsThreads, DestroyingTheManagerWhileItsCallbacksRunIsSafe) {
    ads.primary().SetPacing(PrimaryAdNetwork::Pacing::RealTime);
    for (auto f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded})
        ads.primary().SetLatency(f, 0);
    Application::PinLocalClock(kAfterGrace);
    for (int i = 0; i < 30; ++i) {
        MobileAdsManager::ResetForNewRun();
        MobileAdsManager* mgr = MobileAdsManager::Instance();
        if (i % 3 == 1)
            std::this_thread::sleep_for(std::chrono::microseconds(100 * i));
        engine.DestroyImmediate(&mgr->gameObject());
    }
    // Nothing of the destroyed managers may run from now on; give stray callbacks a chance.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Frames(2);
    SUCCEED();
}

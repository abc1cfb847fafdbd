#pragma once
// PrimaryAdNetwork: a faithful local simulation of the game's primary ad network.
//
// Same shape as a real mobile ad SDK: it is initialised once with a completion callback;
// banner, interstitial and rewarded ad objects (PrimaryAds.h) are created for ad-unit ids
// and loaded with requests; every callback arrives ON THE NETWORK'S OWN THREAD, never on
// the game's main thread — code handing callbacks to it must be thread-safe.
//
// Simulation: each format has a fill rate and a latency (FormatSim). A load is answered
// after the latency with loaded or failed-to-load; malformed unit ids fail at once with a
// message. Shows go through the FullScreenPresenter (the on-screen ad card).
//
// Clock ("pacing"): with Frames pacing (the default, used by headless runs and tests) the
// network's clock is the engine's unscaled time, handed over at every frame start by the
// platform system; AdvanceTo delivers every callback due by then and returns when they have
// run, and no callback runs between frames, so a seeded run is reproducible. With RealTime pacing
// the clock is the wall clock and callbacks arrive whenever they fall due, as on a device.
//
// Delivery: where the build has no threads (the browser), or after UseMainThread(), there is
// no network thread: AdvanceTo runs the due callbacks on the main thread at the frame start,
// and OnNetworkThread() is true while one of them runs.
#include "engine/core/Threads.h"
#include "platform/ads/AdTypes.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qb::ads {

class FullScreenPresenter;
class BannerView;

/// What the screen shows of one banner (for the strip drawer and scripts).
struct BannerSnapshot {
    AdPosition position;
    AdSize size;
    bool loaded;
    bool visible;
    float widthPx, heightPx;
};

class PrimaryAdNetwork {
public:
    /// Account prefix of every id of this network: "<prefix><16 digits>~<10 digits>" for the
    /// application, "<prefix><16 digits>/<10 digits>" for an ad unit.
    static constexpr std::string_view kAccountPrefix = "sim-pub-";
    enum class Pacing { Frames, RealTime };

    PrimaryAdNetwork(FullScreenPresenter& presenter, uint64_t seed);
    ~PrimaryAdNetwork(); ///< stops the network thread; pending callbacks are dropped
    PrimaryAdNetwork(const PrimaryAdNetwork&) = delete;
    PrimaryAdNetwork& operator=(const PrimaryAdNetwork&) = delete;

    // --- The SDK's own calls ---------------------------------------------------------------
    /// Starts the network; `onComplete` runs on the network thread when it is ready.
    void Initialize(std::function<void()> onComplete);
    bool IsInitialized() const { return initialized_; }
    static bool IsAppIdShaped(std::string_view id);
    static bool IsUnitIdShaped(std::string_view id);

    // --- Simulation settings (any thread) ----------------------------------------------------
    void SetFill(AdFormat f, double fill);
    void SetLatency(AdFormat f, double seconds);
    FormatSim Sim(AdFormat f) const;
    /// Makes rewarded shows fail with this message ("" = shows work, the default).
    void SetRewardedShowError(std::string message);
    std::string RewardedShowError() const;
    void SetReward(Reward r);
    Reward reward() const;
    /// Screen facts for banner sizes (pixels, dots per inch); set every frame.
    void SetScreen(int width, int height, float dpi);
    float BannerHeightPx(AdSize size) const;
    float BannerWidthPx(AdSize size) const;
    /// Banners that exist (not destroyed), oldest first.
    std::vector<BannerSnapshot> Banners() const;
    /// Loads started per format since the network was made (tests count requests with it).
    int LoadsStarted(AdFormat f) const;

    // --- Clock and thread --------------------------------------------------------------------
    void SetPacing(Pacing p);
    Pacing pacing() const;
    /// Frames pacing: moves the clock to `seconds` and returns once every callback due by
    /// then has run. RealTime pacing: waits for callbacks already due. Main thread only.
    void AdvanceTo(double seconds);
    double Now() const;
    bool OnNetworkThread() const;
    /// Delivers callbacks on the main thread from now on (stops the network thread if it
    /// runs; what is queued stays queued). The only mode where the build has no threads.
    void UseMainThread();
    bool threaded() const { return threaded_; }

    // --- For the ad objects ------------------------------------------------------------------
    /// Runs `fn` on the network thread `delay` seconds from now on the network's clock.
    void Post(double delay, std::function<void()> fn);
    /// Decides one load's fill for format `f` (seeded, so runs repeat).
    bool DrawFill(AdFormat f);
    FullScreenPresenter& presenter() { return presenter_; }
    void Track(const std::shared_ptr<BannerView>& banner);

private:
    struct Key {
        double due;
        uint64_t seq;
        bool operator<(const Key& o) const { return due < o.due || (due == o.due && seq < o.seq); }
    };
    void Run();
    void DeliverDue(std::unique_lock<std::mutex>& lock);
    double NowLocked() const;

    FullScreenPresenter& presenter_;
    std::atomic<bool> initialized_{false};
    bool initStarted_ = false;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::map<Key, std::function<void()>> queue_;
    uint64_t seq_ = 0;
    uint64_t requestGen_ = 0, idleGen_ = 0;
    bool stop_ = false;
    Pacing pacing_ = Pacing::Frames;
    double frameNow_ = 0;
    double realBase_ = 0;
    std::chrono::steady_clock::time_point realStart_;
    std::thread worker_;
    std::atomic<std::thread::id> workerId_{};
    bool threaded_ = kHasThreads;
    int inlineDepth_ = 0; ///< main-thread delivery: callbacks running right now

    FormatSim sims_[3];
    std::string rewardedShowError_;
    Reward reward_;
    int loads_[3] = {0, 0, 0};
    std::mt19937_64 rng_;
    int screenW_ = 1280, screenH_ = 720;
    float dpi_ = 160;
    std::vector<std::weak_ptr<BannerView>> banners_;
};

} // namespace qb::ads

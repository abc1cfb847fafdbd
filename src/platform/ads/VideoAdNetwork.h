#pragma once
// VideoAdNetwork: a local simulation of the game's video ad network.
//
// Initialised once with a game id (7 decimal digits). It has named placements — "video"
// (skippable after 5 s) and "rewardedVideo" (not skippable) — that each load after a
// latency when the simulation fills them, answers IsReady per placement, shows a placement
// through the ad card, and tells every registered listener: ready, start, error and finish
// (placement and ShowResult). A placement that has shown loads again by itself.
//
// Main thread only: listeners are called from the platform system's frame start.
// A listener must unregister itself before it is destroyed.
#include "platform/ads/AdTypes.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qb::ads {

class FullScreenPresenter;

class IVideoAdsListener {
public:
    virtual ~IVideoAdsListener() = default;
    virtual void OnVideoAdsReady(const std::string& placementId) = 0;
    virtual void OnVideoAdsDidError(const std::string& message) = 0;
    virtual void OnVideoAdsDidStart(const std::string& placementId) = 0;
    virtual void OnVideoAdsDidFinish(const std::string& placementId, ShowResult result) = 0;
};

class VideoAdNetwork {
public:
    static constexpr const char* kVideo = "video";
    static constexpr const char* kRewardedVideo = "rewardedVideo";

    explicit VideoAdNetwork(FullScreenPresenter& presenter);

    // --- The SDK's own calls ---------------------------------------------------------------
    /// Starts the network with the game id; placements begin loading. A malformed id is
    /// reported to the listeners as an error and leaves the network uninitialised.
    void Initialize(const std::string& gameId, bool testMode = false);
    bool isInitialized() const { return initialized_; }
    const std::string& gameId() const { return gameId_; }
    bool IsReady(const std::string& placementId) const;
    /// Shows a placement; an unready or unknown one ends at once with error and Failed.
    void Show(const std::string& placementId);
    void AddListener(IVideoAdsListener* listener);
    void RemoveListener(IVideoAdsListener* listener);
    size_t ListenerCount() const { return listeners_.size(); }

    // --- Simulation settings -------------------------------------------------------------------
    /// Whether loads of a placement fill ("" = every placement).
    void SetFill(const std::string& placementId, bool fill);
    void SetLatency(double seconds) { latency_ = seconds < 0 ? 0 : seconds; }
    double latency() const { return latency_; }
    /// Forces the result of the next shows' finish (std::nullopt: by how long it was watched).
    void ForceResult(std::optional<ShowResult> r) { forced_ = r; }
    std::optional<ShowResult> forcedResult() const { return forced_; }
    int ShowsStarted() const { return shows_; }

    // --- Frame step (platform system) ------------------------------------------------------------
    void Tick(double now);

private:
    struct Placement {
        bool fill = true;
        bool ready = false;
        bool loading = false;
        double readyAt = 0;
        bool skippable = true;
    };
    void Load(const std::string& id);
    void Queue(std::function<void(IVideoAdsListener&)> fn);

    FullScreenPresenter& presenter_;
    bool initialized_ = false;
    std::string gameId_;
    std::map<std::string, Placement> placements_;
    std::vector<IVideoAdsListener*> listeners_;
    std::deque<std::function<void(IVideoAdsListener&)>> events_;
    double now_ = 0;
    double latency_ = 1.0;
    std::optional<ShowResult> forced_;
    int shows_ = 0;
};

} // namespace qb::ads

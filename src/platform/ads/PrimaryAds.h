#pragma once
// The primary network's ad objects: BannerView, InterstitialAd, RewardedAd.
//
// Make them with std::make_shared (pending callbacks hold them weakly) and hand them their
// callbacks BEFORE the first LoadAd; callbacks run on the network thread. Destroy() ends
// an object: no callback of it runs afterwards, and when called from another thread it
// waits for a callback of it that is running right now, so the callbacks' owner may be
// freed once Destroy returns. An object without Destroy simply stops mattering once the
// last shared pointer to it is gone.
#include "platform/ads/AdTypes.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace qb::ads {

class PrimaryAdNetwork;

namespace detail {
/// What every ad object shares: its unit, its network and the callback gate.
class AdCore {
public:
    AdCore(PrimaryAdNetwork& network, std::string unitId)
        : network(network), unitId(std::move(unitId)) {}
    /// Runs a callback on the network thread unless the object was destroyed.
    void Deliver(const std::function<void()>& fn);
    void MarkDestroyed();
    bool destroyed() const { return destroyed_; }

    PrimaryAdNetwork& network;
    const std::string unitId;
    std::atomic<int> state{0};
    std::atomic<uint64_t> loadSerial{0};

private:
    std::atomic<bool> destroyed_{false};
    std::mutex delivering_;
};
} // namespace detail

/// A banner strip. It is shown by default once loaded; Hide keeps it loaded but off screen.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    BannerView(PrimaryAdNetwork& network, std::string unitId, AdSize size, AdPosition position);
    std::function<void()> OnAdLoaded;
    std::function<void(const std::string& message)> OnAdFailedToLoad;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();

    bool IsLoaded() const;
    bool IsDestroyed() const { return core_.destroyed(); }
    /// On screen: loaded, not hidden, not destroyed.
    bool IsVisible() const;
    float GetHeightInPixels() const;
    float GetWidthInPixels() const;
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    const std::string& unitId() const { return core_.unitId; }

    /// The object's shared state, for the network's own code.
    detail::AdCore& core() { return core_; }

private:
    detail::AdCore core_;
    AdSize size_;
    AdPosition position_;
    std::atomic<bool> shown_{true};
};

/// A full-screen ad shown between screens. One object shows once.
class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
public:
    InterstitialAd(PrimaryAdNetwork& network, std::string unitId);
    std::function<void()> OnAdLoaded;
    std::function<void(const std::string& message)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void()> OnAdClosed;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    /// Puts the ad on screen if it has loaded; otherwise only logs a warning.
    void Show();
    void Destroy();
    bool IsDestroyed() const { return core_.destroyed(); }
    const std::string& unitId() const { return core_.unitId; }

    /// The object's shared state, for the network's own code.
    detail::AdCore& core() { return core_; }

private:
    detail::AdCore core_;
    std::atomic<bool> test_{false};
};

/// A full-screen ad that pays a reward when watched to the end. One object shows once.
class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
public:
    RewardedAd(PrimaryAdNetwork& network, std::string unitId);
    std::function<void()> OnAdLoaded;
    std::function<void(const std::string& message)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void(const std::string& message)> OnAdFailedToShow;
    std::function<void(const Reward& reward)> OnUserEarnedReward;
    std::function<void()> OnAdClosed;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    /// Puts the ad on screen; reports failed-to-show when it cannot.
    void Show();
    void Destroy();
    bool IsDestroyed() const { return core_.destroyed(); }
    const std::string& unitId() const { return core_.unitId; }

    /// The object's shared state, for the network's own code.
    detail::AdCore& core() { return core_; }

private:
    detail::AdCore core_;
    std::atomic<bool> test_{false};
};

} // namespace qb::ads

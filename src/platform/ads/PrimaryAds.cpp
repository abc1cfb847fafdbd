/*
 * Gives the primary network's banner, interstitial and rewarded ads their load, show and destroy
 * steps. Each load goes through StartLoad, which settles the outcome at once and posts it to the
 * network for later delivery. Full-screen ads then go to the presenter, whose close callback posts
 * the end of the show back to the network. The ad callbacks all pass through AdCore::Deliver,
 * where one mutex and the destroyed flag decide whether they still run. The atomic state in AdCore
 * links the steps: Show works only from Loaded.
 */
#include "platform/ads/PrimaryAds.h"

#include "engine/core/Log.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/ads/PrimaryAdNetwork.h"

namespace qb::ads {

namespace {
// Stored as a plain int in AdCore, which starts at 0, so Idle must stay the first value. A failed
// load goes back to Idle.
enum State : int { Idle, Loading, Loaded, Showing, Used };

/// Common load: after the format's latency the object reports loaded or failed-to-load.
/// A later LoadAd supersedes an earlier one still in flight.
template <class Ad>
void StartLoad(const std::shared_ptr<Ad>& self, detail::AdCore& core, AdFormat format,
               std::function<void()> Ad::*loaded,
               std::function<void(const std::string&)> Ad::*failed) {
    // A destroyed object starts no load, and neither its state nor its serial changes.
    if (core.destroyed())
        return;
    PrimaryAdNetwork& net = core.network;
    std::string error;
    // The outcome is fixed here, before the latency runs, so fill settings changed during the wait
    // do not affect this load. A malformed id skips the fill draw altogether.
    if (!PrimaryAdNetwork::IsUnitIdShaped(core.unitId))
        error = "Invalid ad unit id '" + core.unitId + "'.";
    else if (!net.DrawFill(format))
        error = net.Sim(format).noFillMessage;
    // The serial is how a newer load cancels an older one. Two quick calls get serials 1 and 2;
    // when the first delivery arrives it holds 1, finds 2 in the core and returns without touching
    // the state.
    const uint64_t serial = ++core.loadSerial;
    core.state = Loading;
    const double delay = net.Sim(format).latency;
    // The pending task must not keep the ad alive. Once locked, the pointer holds the object, and
    // the mutex inside it, until the delivery is over.
    std::weak_ptr<Ad> weak = self;
    net.Post(delay, [weak, serial, error, loaded, failed] {
        auto ad = weak.lock();
        if (!ad)
            return;
        ad->core().Deliver([&] {
            if (ad->core().loadSerial != serial)
                return;
            if (error.empty()) {
                // Set before the callback, so a handler that calls IsLoaded or Show from
                // OnAdLoaded already finds the ad loaded.
                ad->core().state = Loaded;
                if (auto& fn = (*ad).*loaded)
                    fn();
            } else {
                ad->core().state = Idle;
                if (auto& fn = (*ad).*failed)
                    fn(error);
            }
        });
    });
}
} // namespace

// ---- AdCore ----------------------------------------------------------------------------------

void detail::AdCore::Deliver(const std::function<void()>& fn) {
    // The flag is tested under the lock. Tested before it, Destroy could return between the test
    // and the call, and the callback would then run on an owner that may be gone. The mutex is not
    // recursive, so a callback must not lead straight into another Deliver of the same object.
    std::lock_guard lock(delivering_);
    if (!destroyed_)
        fn();
}

void detail::AdCore::MarkDestroyed() {
    // The flag goes up before the wait: a delivery that takes the lock afterwards sees it and does
    // nothing, so only a callback already running has to be waited for.
    destroyed_ = true;
    // From another thread: wait out a callback of this object that runs right now. On the
    // network thread the caller may be that very callback, so it must not wait.
    if (!network.OnNetworkThread())
        std::lock_guard lock(delivering_);
}

// ---- BannerView ------------------------------------------------------------------------------

BannerView::BannerView(PrimaryAdNetwork& network, std::string unitId, AdSize size,
                       AdPosition position)
    : core_(network, std::move(unitId)), size_(size), position_(position) {}

void BannerView::LoadAd(const AdRequest&) {
    auto self = shared_from_this();
    // Only banners register with the network; the full-screen formats reach the screen through the
    // presenter in their Show. This runs on each LoadAd, so a reload passes the same banner again.
    core_.network.Track(self);
    StartLoad<BannerView>(self, core_, AdFormat::Banner, &BannerView::OnAdLoaded,
                          &BannerView::OnAdFailedToLoad);
}

void BannerView::Show() {
    shown_ = true;
}
void BannerView::Hide() {
    shown_ = false;
}
void BannerView::Destroy() {
    core_.MarkDestroyed();
}
bool BannerView::IsLoaded() const {
    return core_.state == Loaded;
}
bool BannerView::IsVisible() const {
    // Destroy leaves the state as it was, hence the separate destroyed test. A reload sets the
    // state to Loading, so a visible banner disappears until the new load succeeds.
    return !core_.destroyed() && shown_ && core_.state == Loaded;
}
float BannerView::GetHeightInPixels() const {
    return core_.network.BannerHeightPx(size_);
}
float BannerView::GetWidthInPixels() const {
    return core_.network.BannerWidthPx(size_);
}

// ---- InterstitialAd --------------------------------------------------------------------------

InterstitialAd::InterstitialAd(PrimaryAdNetwork& network, std::string unitId)
    : core_(network, std::move(unitId)) {}

void InterstitialAd::LoadAd(const AdRequest& request) {
    // Remembered because the request is gone by the time Show picks the title.
    test_ = request.isTestRequest();
    StartLoad<InterstitialAd>(shared_from_this(), core_, AdFormat::Interstitial,
                              &InterstitialAd::OnAdLoaded, &InterstitialAd::OnAdFailedToLoad);
}

bool InterstitialAd::IsLoaded() const {
    return !core_.destroyed() && core_.state == Loaded;
}

void InterstitialAd::Show() {
    if (!IsLoaded()) {
        Log::Warning("Interstitial: Show called before the ad loaded; nothing shown");
        return;
    }
    PrimaryAdNetwork& net = core_.network;
    // The callbacks below can run long after Show returns, so they hold the ad weakly. The network
    // is captured by reference and must outlive the ad on screen.
    std::weak_ptr<InterstitialAd> weak = shared_from_this();
    FullScreenAdDef ad;
    ad.kind = FullScreenKind::Interstitial;
    ad.title = test_ ? "Test ad" : "Advertisement";
    ad.closeAfter = 3;
    ad.length = 5;
    ad.onClosed = [weak, &net](bool) {
        // The close is passed on to the network instead of being handled inside the presenter's
        // call, so OnAdClosed is delivered like the other callbacks.
        net.Post(0, [weak] {
            if (auto ad = weak.lock())
                ad->core_.Deliver([&] {
                    // Used is not Loaded, so another Show only logs the warning until a new load
                    // succeeds.
                    ad->core_.state = Used;
                    if (ad->OnAdClosed)
                        ad->OnAdClosed();
                });
        });
    };
    // A refusal leaves the state at Loaded, so the same ad can be shown later.
    if (!net.presenter().Begin(std::move(ad))) {
        Log::Warning("Interstitial: another ad is on screen; nothing shown");
        return;
    }
    core_.state = Showing;
    // Posted, not delivered here: Show may be called from OnAdLoaded, which runs with the delivery
    // mutex held, and a direct Deliver would lock it a second time.
    net.Post(0, [weak] {
        if (auto ad = weak.lock())
            ad->core_.Deliver([&] {
                if (ad->OnAdOpening)
                    ad->OnAdOpening();
            });
    });
}

void InterstitialAd::Destroy() {
    core_.MarkDestroyed();
}

// ---- RewardedAd ------------------------------------------------------------------------------

RewardedAd::RewardedAd(PrimaryAdNetwork& network, std::string unitId)
    : core_(network, std::move(unitId)) {}

void RewardedAd::LoadAd(const AdRequest& request) {
    test_ = request.isTestRequest();
    StartLoad<RewardedAd>(shared_from_this(), core_, AdFormat::Rewarded, &RewardedAd::OnAdLoaded,
                          &RewardedAd::OnAdFailedToLoad);
}

bool RewardedAd::IsLoaded() const {
    return !core_.destroyed() && core_.state == Loaded;
}

void RewardedAd::Show() {
    PrimaryAdNetwork& net = core_.network;
    std::weak_ptr<RewardedAd> weak = shared_from_this();
    // Reports a failure through the network, never inside Show itself. The message is copied into
    // the task because the caller's string is gone by then. On a destroyed ad, Deliver drops the
    // report.
    auto failShow = [&](std::string message) {
        net.Post(0, [weak, message] {
            if (auto ad = weak.lock())
                ad->core_.Deliver([&] {
                    if (ad->OnAdFailedToShow)
                        ad->OnAdFailedToShow(message);
                });
        });
    };
    if (!IsLoaded()) {
        failShow("The ad is not ready to be shown.");
        return;
    }
    // An empty string means the show may go ahead. This failure spends the ad, whereas a busy
    // presenter further down leaves it Loaded for another try.
    if (std::string error = net.RewardedShowError(); !error.empty()) {
        core_.state = Used; // a failed show uses the ad up
        failShow(error);
        return;
    }
    FullScreenAdDef ad;
    ad.kind = FullScreenKind::Rewarded;
    ad.title = test_ ? "Test ad" : "Advertisement";
    ad.closeAfter = 3;
    ad.length = 15;
    ad.onClosed = [weak, &net](bool completed) {
        // Copied when the ad closes, so the amount reported does not depend on settings changed
        // before the posted task runs.
        const Reward reward = net.reward();
        net.Post(0, [weak, completed, reward] {
            if (auto ad = weak.lock())
                ad->core_.Deliver([&] {
                    // The reward is reported before the close, as the game relies on.
                    if (completed && ad->OnUserEarnedReward)
                        ad->OnUserEarnedReward(reward);
                    ad->core_.state = Used;
                    if (ad->OnAdClosed)
                        ad->OnAdClosed();
                });
        });
    };
    if (!net.presenter().Begin(std::move(ad))) {
        failShow("Another ad is already showing.");
        return;
    }
    core_.state = Showing;
    net.Post(0, [weak] {
        if (auto ad = weak.lock())
            ad->core_.Deliver([&] {
                if (ad->OnAdOpening)
                    ad->OnAdOpening();
            });
    });
}

void RewardedAd::Destroy() {
    core_.MarkDestroyed();
}

} // namespace qb::ads

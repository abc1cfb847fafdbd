/*
 * Simulates a video ad network whose placements load, show and load again, driven by Tick. Load
 * only notes a due time; Tick compares it with the clock and makes filled placements ready.
 * Whatever listeners should hear is put in one queue, which Tick empties in order, so no listener
 * is called from inside Show or Initialize. Show hands the video to the presenter, and the close
 * callback queues the result and starts the next load.
 */
#include "platform/ads/VideoAdNetwork.h"

#include "engine/core/Log.h"
#include "platform/ads/FullScreenAd.h"

#include <algorithm>

namespace qb::ads {

VideoAdNetwork::VideoAdNetwork(FullScreenPresenter& presenter) : presenter_(presenter) {
    // These lines also create the two entries in the map. Placement names are checked against it,
    // so other names count as unknown.
    placements_[kVideo].skippable = true;
    placements_[kRewardedVideo].skippable = false;
}

void VideoAdNetwork::Initialize(const std::string& gameId, bool) {
    if (initialized_) {
        Log::Warning("VideoAds: already initialised; the second Initialize is ignored");
        return;
    }
    // "1234567" passes; "123456" and "12a4567" do not. After a failure initialized_ stays false,
    // so Initialize can be called again with a corrected id.
    const bool shaped = gameId.size() == 7 && std::all_of(gameId.begin(), gameId.end(), [](char c) {
                            return c >= '0' && c <= '9';
                        });
    if (!shaped) {
        Queue([](IVideoAdsListener& l) {
            l.OnVideoAdsDidError("Invalid game id: expected 7 digits.");
        });
        return;
    }
    initialized_ = true;
    gameId_ = gameId;
    for (auto& [id, p] : placements_)
        Load(id);
}

bool VideoAdNetwork::IsReady(const std::string& placementId) const {
    // Uses find because operator[] would add an entry for an unknown name.
    auto it = placements_.find(placementId);
    return initialized_ && it != placements_.end() && it->second.ready;
}

void VideoAdNetwork::Show(const std::string& placementId) {
    ++shows_;
    // Listeners get two events, the error and then a finish with Failed, so code that waits for
    // the finish is released in either case.
    auto fail = [&](const std::string& message) {
        Queue([message](IVideoAdsListener& l) { l.OnVideoAdsDidError(message); });
        Queue([placementId](IVideoAdsListener& l) {
            l.OnVideoAdsDidFinish(placementId, ShowResult::Failed);
        });
    };
    auto it = placements_.find(placementId);
    if (!initialized_ || it == placements_.end() || !it->second.ready) {
        fail("Placement '" + placementId + "' is not ready.");
        return;
    }
    FullScreenAdDef ad;
    ad.kind = FullScreenKind::Video;
    ad.title = "Video ad";
    ad.skippable = it->second.skippable;
    // A skippable video can be closed after 5 of its 15 seconds. For the other kind both values
    // are 15, so it can be closed only at its end.
    ad.closeAfter = ad.skippable ? 5 : 15;
    ad.length = 15;
    // Runs when the ad closes, so a result forced while the video is on screen still counts. It
    // captures this, so the network must outlive the ad.
    ad.onClosed = [this, placementId](bool completed) {
        const ShowResult result = forced_     ? *forced_
                                  : completed ? ShowResult::Finished
                                              : ShowResult::Skipped;
        if (result == ShowResult::Failed)
            Queue([](IVideoAdsListener& l) { l.OnVideoAdsDidError("Video playback failed."); });
        Queue([placementId, result](IVideoAdsListener& l) {
            l.OnVideoAdsDidFinish(placementId, result);
        });
        Load(placementId); // the placement fetches its next video
    };
    if (!presenter_.Begin(std::move(ad))) {
        fail("Another ad is already showing.");
        return;
    }
    // Cleared only once the presenter has accepted the ad; a refused show keeps the fetched video.
    it->second.ready = false;
    Queue([placementId](IVideoAdsListener& l) { l.OnVideoAdsDidStart(placementId); });
}

void VideoAdNetwork::AddListener(IVideoAdsListener* listener) {
    // A listener added twice would hear each event twice, so nulls and repeats are dropped.
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void VideoAdNetwork::RemoveListener(IVideoAdsListener* listener) {
    std::erase(listeners_, listener);
}

void VideoAdNetwork::SetFill(const std::string& placementId, bool fill) {
    for (auto& [id, p] : placements_) {
        if (!placementId.empty() && id != placementId)
            continue;
        p.fill = fill;
        // A load already under way is left running; Tick reads the fill setting when it ends. A
        // load that ends unfilled is not retried until fill is switched on again here.
        if (!fill)
            p.ready = false; // the fetched video expired
        else if (initialized_ && !p.ready && !p.loading)
            Load(id);
    }
}

void VideoAdNetwork::Load(const std::string& id) {
    Placement& p = placements_[id];
    p.loading = true;
    // Counts from the time of the last Tick. With now_ at 10 and a latency of 1, the placement is
    // due at the first Tick at 11 or later. A later latency change does not move it.
    p.readyAt = now_ + latency_;
}

void VideoAdNetwork::Queue(std::function<void(IVideoAdsListener&)> fn) {
    events_.push_back(std::move(fn));
}

void VideoAdNetwork::Tick(double now) {
    now_ = now;
    for (auto& [id, p] : placements_) {
        if (!p.loading || now < p.readyAt)
            continue;
        p.loading = false;
        if (p.fill) {
            p.ready = true;
            Queue([id = id](IVideoAdsListener& l) { l.OnVideoAdsReady(id); });
        }
    }
    // Events queued by a listener run in this same pass; a listener removed meanwhile is skipped.
    while (!events_.empty()) {
        auto fn = std::move(events_.front());
        events_.pop_front();
        // Listeners may add or remove themselves while being called, which would upset a loop over
        // the live vector. One added during an event hears only the events after it. With no
        // listeners, the event is dropped.
        const auto snapshot = listeners_;
        for (IVideoAdsListener* l : snapshot)
            if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end())
                fn(*l);
    }
}

} // namespace qb::ads

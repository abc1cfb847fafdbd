/*
 * Holds at most one full-screen presentation and derives its progress from the frame time given to
 * SetNow, so nothing advances between two such calls. Begin fills the slot and Close empties it.
 * Both change state under the mutex but call out after releasing it, because the mutex is not
 * recursive and a handler may call the presenter again.
 */
#include "platform/ads/FullScreenAd.h"

#include "platform/ads/AdTypes.h"

namespace qb::ads {

const char* ToString(FullScreenKind k) {
    switch (k) {
    case FullScreenKind::Interstitial:
        return "interstitial";
    case FullScreenKind::Rewarded:
        return "rewarded";
    case FullScreenKind::Video:
        return "video";
    }
    return "?";
}

const char* ToString(ShowResult r) {
    switch (r) {
    case ShowResult::Failed:
        return "Failed";
    case ShowResult::Skipped:
        return "Skipped";
    case ShowResult::Finished:
        return "Finished";
    }
    return "?";
}

// Matches the exact spelling that ToString gives, case included; `out` is untouched when nothing
// matches.
bool ParseShowResult(const std::string& s, ShowResult& out) {
    for (ShowResult r : {ShowResult::Failed, ShowResult::Skipped, ShowResult::Finished})
        if (s == ToString(r)) {
            out = r;
            return true;
        }
    return false;
}

bool FullScreenPresenter::Begin(FullScreenAdDef ad) {
    {
        std::lock_guard lock(mutex_);
        if (current_)
            return false;
        current_ = std::move(ad);
        startedAt_ = now_;
        ++serial_;
    }
    if (onBegin)
        onBegin();
    return true;
}

bool FullScreenPresenter::Close(CloseMode mode) {
    std::function<void(bool)> done;
    bool completed = false;
    {
        std::lock_guard lock(mutex_);
        if (!current_)
            return false;
        const double elapsed = now_ - startedAt_;
        // With closeAfter 3 and length 5, Button is refused at 2 seconds, closes as not completed
        // at 4 and as completed from 5 on. Now differs only in skipping the refusal.
        if (mode == CloseMode::Button && elapsed < current_->closeAfter)
            return false;
        completed =
            mode == CloseMode::Completed ||
            ((mode == CloseMode::Button || mode == CloseMode::Now) && elapsed >= current_->length);
        // Moved out before the reset destroys the definition, so the handler can still run after
        // unlocking.
        done = std::move(current_->onClosed);
        current_.reset();
    }
    // Outside the lock: the network may begin the next show from its close handler.
    if (done)
        done(completed);
    return true;
}

bool FullScreenPresenter::IsShowing() const {
    std::lock_guard lock(mutex_);
    return current_.has_value();
}

std::optional<FullScreenSnapshot> FullScreenPresenter::Current() const {
    std::lock_guard lock(mutex_);
    if (!current_)
        return std::nullopt;
    const double elapsed = now_ - startedAt_;
    // Clamped to exactly 0 from `length` on, which lets `complete` below test for 0 and agree with
    // the threshold in Close.
    const double remaining = elapsed >= current_->length ? 0 : current_->length - elapsed;
    return FullScreenSnapshot{
        current_->kind, current_->title, elapsed, remaining, elapsed >= current_->closeAfter,
        remaining == 0, serial_};
}

void FullScreenPresenter::SetNow(double seconds) {
    std::lock_guard lock(mutex_);
    now_ = seconds;
}

double FullScreenPresenter::Now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

int FullScreenPresenter::ShownCount() const {
    std::lock_guard lock(mutex_);
    return serial_;
}

} // namespace qb::ads

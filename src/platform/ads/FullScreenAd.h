#pragma once
// FullScreenPresenter: the one full-screen ad on screen (interstitial, rewarded or video).
//
// A network begins a presentation when the game shows an ad; the ad card (drawn by
// AdCard, which also swallows all input under it) reads the presentation's snapshot.
// The presentation ends through Close — from the card's close/skip control, or from a
// scenario — and then tells its network, which reports the close through its callbacks.
// Times are the engine's unscaled seconds, so a paused game (time scale 0) still counts
// the ad down. Thread-safe: networks may begin a show from their own thread.
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace qb::ads {

enum class FullScreenKind { Interstitial, Rewarded, Video };
const char* ToString(FullScreenKind k);

/// How a presentation is closed.
enum class CloseMode {
    Button,    ///< the card's control: refused until it is shown (closeAfter seconds)
    Now,       ///< at once (scenarios); watched to the end if `length` has passed
    Completed, ///< as if watched to the end
    Early,     ///< as if closed before the end
};

struct FullScreenAdDef {
    FullScreenKind kind = FullScreenKind::Interstitial;
    std::string title;     ///< the card's heading ("Test ad", advertiser name)
    double closeAfter = 3; ///< seconds until the close or skip control appears
    double length = 5;     ///< seconds of ad content; closing later counts as completed
    bool skippable = true; ///< video: the control before the end is "Skip"
    /// Runs once when the presentation ends; `completed` says whether it was watched to the end.
    std::function<void(bool completed)> onClosed;
};

/// What the card shows right now.
struct FullScreenSnapshot {
    FullScreenKind kind;
    std::string title;
    double elapsed;   ///< seconds since the show began
    double remaining; ///< seconds of content left (0 once complete)
    bool canClose;    ///< the control is visible
    bool complete;    ///< watched to the end
    int serial;       ///< number of the presentation, 1 for the first of the run
};

class FullScreenPresenter {
public:
    /// Starts a presentation; false (nothing changes) if one is already on screen.
    bool Begin(FullScreenAdDef ad);
    /// Ends the presentation; false if none is showing or the control is not available yet.
    bool Close(CloseMode mode);
    bool IsShowing() const;
    std::optional<FullScreenSnapshot> Current() const;
    /// The frame's unscaled time; the platform system sets it at every frame start.
    void SetNow(double seconds);
    double Now() const;
    /// Presentations begun so far (tests and scripts count shows with it).
    int ShownCount() const;
    /// Runs after a presentation began (outside the lock; the platform puts the card up).
    std::function<void()> onBegin;

private:
    mutable std::mutex mutex_;
    std::optional<FullScreenAdDef> current_;
    double startedAt_ = 0;
    double now_ = 0;
    int serial_ = 0;
};

} // namespace qb::ads

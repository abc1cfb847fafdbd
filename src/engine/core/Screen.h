#pragma once
// Screen and application facts the game reads, owned by the Engine. The desktop front end
// (or a phone port) writes them; headless runs use the EngineDef's size.
#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <string>

namespace qb {

struct ScreenState {
    int width = 1280;
    int height = 720;
    Rect safeArea{0, 0, 1280, 720};
    float dpi = 96;
    /// Seconds of inactivity before the device may dim; kNeverSleep keeps it awake.
    int sleepTimeout = -2;
    /// The player's interface size: multiplies the scale of every canvas that scales with
    /// the screen (1 as designed; a game offers a range such as 0.75-1.5). Layout reruns
    /// each frame, so a change shows in the next frame.
    float uiScale = 1;
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;
};

struct ApplicationState {
    std::string productName;
    std::string identifier;
    std::string platform = "desktop";
    bool isFocused = true;
    bool isPaused = false;
    bool quitRequested = false;
    /// Opens a URL with the system's opener; set by the front end. Headless: logged only.
    std::function<bool(const std::string&)> openUrl;
    /// Switches the desktop window between full screen and a window; set by the desktop
    /// front end (none headless, on a phone or in the browser). Returns whether it worked.
    std::function<bool(bool)> setFullScreen;
    /// The window fills the screen now; written by the front end that owns the window
    /// (false where there is none).
    bool fullScreen = false;
    /// The full-screen key (the desktop's F11, a script's `fullscreen-key`) asks for the
    /// window full screen (true) or back in a window through this when it is set: the game
    /// keeps the choice as a stored setting and switches through setFullScreen. Unset, the
    /// front end switches the window itself.
    std::function<void(bool)> fullScreenKey;
    /// Puts text on the system clipboard; set by the desktop front end (none headless).
    std::function<bool(const std::string&)> setClipboard;
    /// Starts or stops a recording of the run (the desktop's F9, a script's `record-key`);
    /// set by the front end when it can record.
    std::function<void()> toggleRecording;
    /// Whether the pointer or a touch is over a user-interface element; set by the UI module.
    std::function<bool()> isPointerOverUi;
    /// Local wall clock. Scripts may pin it (`clock 2021-08-20 19:00`); it then runs on
    /// from the pinned instant with real time.
    bool clockPinned = false;
    int64_t pinnedEpoch = 0;     ///< seconds, as if UTC, of the pinned local instant
    double pinnedAtUnscaled = 0; ///< engine unscaled time when pinned
};

/// Local calendar time as the game reads it.
struct LocalDateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

/// Static facade over the current engine's screen.
struct Screen {
    static int width();
    static int height();
    static Rect safeArea();
    static int sleepTimeout();
    static void SetSleepTimeout(int t);
};

/// Static facade over the current engine's application facts.
struct Application {
    static std::string productName();
    static std::string identifier();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static void Quit();
    /// Hands a URL to the platform's opener; returns false if there is none or it refused.
    static bool OpenURL(const std::string& url);
    /// The pointer-over-UI test of the UI module (false when no UI module answers).
    static bool IsPointerOverUI();
    /// Local date and time now (the pinned clock when a script pinned it).
    static LocalDateTime LocalNow();
    /// Pins the local clock to a calendar instant (scripts and tests).
    static void PinLocalClock(const LocalDateTime& t);
};

} // namespace qb

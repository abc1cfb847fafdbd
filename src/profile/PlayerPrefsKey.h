#pragma once
// PlayerPrefsKey: the one place that knows how the player's profile is stored.
//
// Class-level only. Stored keys persist across runs; run-wide members (scene routing,
// advertising flags, safe area) start fresh with every application start
// (ResetRunState) and keep their values across scene changes.
#include "engine/core/Math.h"
#include "profile/StoredValue.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// Listener of a change of the chosen dog; takes the new dog index.
using OnPlayerChangeDelegate = std::function<void(int index)>;

class PlayerPrefsKey {
public:
    PlayerPrefsKey() = delete;

    // --- Coins -----------------------------------------------------------------------
    /// "GameCoins", default 200.
    static int GetGameCoins();
    /// Adds a signed amount; the balance never goes below 0.
    static void AddGameCoins(int Coins);

    // --- Level and experience ---------------------------------------------------------
    /// "PlayerLevel" (default 1); written unclamped (the level-up clamps to 1..50).
    static const StoredValue<int> PlayerLevel;
    /// "PlayerCurrentExp" (default 1.0): experience toward the next level.
    static const StoredValue<float> PlayerCurrentExp;
    /// Experience needed to leave the current level (entry 50 is the top level's full bar).
    /// A stored level outside 1..50 reads the nearest end of the table.
    static float MaxExp();
    /// PlayerLevel × 15 + 85: 100 at level 1, 835 at level 50 (a stored level outside 1..50
    /// reads the nearest end).
    static int MaxHealth();
    /// "PlayerCurrentExp / MaxExp" in shortest number form ("35 / 80").
    static std::string ExperienceTextString();

    // --- Volumes (0..1, not clamped) -------------------------------------------------
    static const StoredValue<float> MusicValue;
    static const StoredValue<float> SoundValue;

    // --- Dog choice ----------------------------------------------------------------------
    /// Stores "CurrentDog" = _id, then tells every listener, in subscription order.
    static void PlayerChange(int _id);
    /// Subscribes a listener; returns a token for UnsubscribePlayerChange.
    static int SubscribePlayerChange(OnPlayerChangeDelegate listener);
    static void UnsubscribePlayerChange(int token);
    /// Calls every listener with `index` (the movement controller does this when the dog
    /// reappears).
    static void NotifyPlayerChange(int index);
    static size_t PlayerChangeListenerCount();

    // --- Pointer test ----------------------------------------------------------------------
    /// True over a UI element, or for 0.5 s of game time after the cross-promotion window closed.
    static bool IsMouseOverInterface();

    // --- Vitals kept in the store -----------------------------------------------------------
    static const StoredValue<int> HappyValue;  ///< 0..100, default 80
    static const StoredValue<int> HungerValue; ///< 0..100, default 80
    static const StoredValue<int> SleepValue;  ///< 0..100, default 80
    static int GetStrengthValue();
    static int GetStrength();
    /// Stores min(value, 100); no lower bound.
    static void SetStrengthValue(int value);
    static std::string getStrengthTime();
    /// Stores "month-seconds" of the local time (15 July 11:19:02 → "7-1336742").
    static void SetStrengthTime();
    static int timeChangeToSecond(int day, int hour, int minute, int second);
    /// 100-ns ticks to seconds; 0 for negative counts.
    static float TimeTicksToSecond(int64_t ticks);

    // --- Run-wide members ------------------------------------------------------------------
    static std::string _sceneToLoad;   ///< scene "LoadScreen" loads next ("GameScene")
    static std::string _previousScene; ///< scene to return to from the portal scene ("")
    static std::array<int, 50> PlayerLevelExp;
    static qb::Rect SafeArea;
    static float MoreCloseTime;
    static int IsShowLoadAds;
    static bool IsShowAdsBefore;
    static bool isShowFullAds;
    static bool isFirstShowRewardAds;

    /// Restores every run-wide member to its initial value (application start; tests).
    static void ResetRunState();

    // --- First run ---------------------------------------------------------------------------
    /// A new profile owns dog 0 and has it chosen; an existing profile is left alone.
    static void InitializeFirstRun();

private:
    static std::vector<std::pair<int, OnPlayerChangeDelegate>> onPlayerChangeDelegate;
    static int nextListenerToken;
};

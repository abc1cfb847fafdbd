#pragma once
// Game time. Owned by the Engine; read through the static facade anywhere on the main thread.
#include <cstdint>

namespace qb {

struct TimeState {
    float deltaTime = 0;          ///< scaled seconds of this frame (fixed step inside FixedUpdate)
    float unscaledDeltaTime = 0;  ///< real seconds of this frame, clamped to maximumDeltaTime
    float fixedDeltaTime = 0.02f; ///< physics step in seconds
    float timeScale = 1;          ///< 0 freezes scaled time, physics and scaled timers
    double time = 0;              ///< scaled seconds since start
    double unscaledTime = 0;      ///< real seconds since start
    double fixedTime = 0;         ///< scaled time of the current physics step
    float maximumDeltaTime = 1.0f / 3.0f; ///< a slower frame counts as this long
    int maxStepsPerFrame = 8;             ///< catch-up limit; leftover time is dropped
    int64_t frameCount = 0;
    bool inFixedStep = false;
    int targetFrameRate = 30; ///< frames per second the game asks for; -1: as fast as possible
};

/// Static facade over the current engine's TimeState.
struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float timeScale();
    static void SetTimeScale(float s);
    static float time();
    static float unscaledTime();
    static int64_t frameCount();
};

} // namespace qb

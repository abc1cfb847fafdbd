#pragma once
// Animation: plays one default AnimationClip on its object (a ride, a swinging sign).
//
// Time advances in AnimationSystem after Update (see AnimationSystem.h) by frame time ×
// `speed`. A looping clip wraps; a non-looping clip stops at its end, holding the last
// pose, and isPlaying() turns false in that frame. Setting the time (Rewind,
// SetNormalizedTime) poses the object at the next evaluation, or at once with Sample().
#include "engine/animation/AnimationClip.h"
#include "engine/core/Component.h"

#include <memory>
#include <string>

namespace qb {

class Animation : public Component {
public:
    // --- Fields set in content ----------------------------------------------------------------
    /// Resource path of the default clip ("Clips/FerrisWheel").
    std::string clip;
    /// Start playing from the beginning whenever the component becomes enabled.
    bool playAutomatically = true;
    /// Playback rate: 1 normal, 2 twice as fast; negative counts as 0.
    float speed = 1;

    // --- Playback -----------------------------------------------------------------------------
    /// Plays the default clip from its current time (from the start if it had ended).
    void Play();
    /// Stops and rewinds to the start (the pose stays where it was).
    void Stop();
    /// Moves to the start without changing whether it plays.
    void Rewind() { SetNormalizedTime(0); }
    /// Moves to a fraction of the clip (0 start, 1 end; clamped).
    void SetNormalizedTime(float t);
    float normalizedTime() const;
    void SetTime(float seconds);
    float time() const { return float(time_); }
    bool isPlaying() const { return playing_; }
    /// Poses the object at the current time now.
    void Sample();
    /// Length of the default clip in seconds (0 without a clip).
    float length() const;
    /// The default clip (loaded on first use), or nullptr.
    const AnimationClip* defaultClip() const;
    /// Uses a clip made in code; `clip` is then ignored until it names another path.
    void SetClip(std::shared_ptr<AnimationClip> c);

    // --- Engine -------------------------------------------------------------------------------
    void Advance(float dt);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool EnsureClip() const;
    mutable std::shared_ptr<AnimationClip> clip_;
    mutable std::string loadedPath_;
    mutable bool explicitClip_ = false;
    double time_ = 0; ///< double, so a clip ends on the frame its length is reached
    bool playing_ = false;
    bool poseDirty_ = false;
};

} // namespace qb

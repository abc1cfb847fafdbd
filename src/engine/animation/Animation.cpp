/*
 * Keeps a playback time for one clip and poses the object from it. EnsureClip resolves the clip on
 * demand and notices a changed `clip` path. Play and SetTime only mark poseDirty_; Advance moves
 * the time, then calls Sample, which clears the mark. While enabled, the component is registered
 * with AnimationSystem, which drives Advance.
 */
#include "engine/animation/Animation.h"

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

#include <algorithm>
#include <cmath>

namespace qb {

// clang-format off
QB_REFLECT(Animation, qb::Component,
    QB_FIELD(clip) QB_FIELD(playAutomatically) QB_FIELD(speed) QB_OP(Play) QB_OP(Stop)
    QB_OP(Rewind) QB_OP(Sample));
// clang-format on

bool Animation::EnsureClip() const {
    if (explicitClip_) {
        // loadedPath_ holds the path `clip` had when SetClip ran, so a different path now ends the
        // use of the explicit clip.
        if (clip == loadedPath_)
            return clip_ != nullptr;
        explicitClip_ = false;
    }
    if (clip.empty()) {
        clip_.reset();
        loadedPath_.clear();
        return false;
    }
    if (loadedPath_ == clip)
        return clip_ != nullptr;
    // Noted before loading, so a path that fails is not tried again until `clip` changes.
    loadedPath_ = clip;
    clip_ = AnimationClip::Load(clip);
    return clip_ != nullptr;
}

void Animation::SetClip(std::shared_ptr<AnimationClip> c) {
    clip_ = std::move(c);
    explicitClip_ = clip_ != nullptr;
    loadedPath_ = clip;
    time_ = 0;
}

const AnimationClip* Animation::defaultClip() const {
    return EnsureClip() ? clip_.get() : nullptr;
}

float Animation::length() const {
    return EnsureClip() ? clip_->length : 0.0f;
}

void Animation::Play() {
    if (!EnsureClip()) {
        Log::Warning("Animation on '" + name() + "' has no clip to play");
        return;
    }
    if (!playing_ && time_ >= clip_->length)
        time_ = 0;
    playing_ = true;
    poseDirty_ = true;
}

// Leaves poseDirty_ alone, so stopping does not by itself pose the object.
void Animation::Stop() {
    playing_ = false;
    time_ = 0;
}

void Animation::SetNormalizedTime(float t) {
    SetTime(t * length());
}

void Animation::SetTime(float seconds) {
    // Infinity and NaN go to the start, not to the end.
    time_ = std::clamp(std::isfinite(seconds) ? double(seconds) : 0.0, 0.0, double(length()));
    poseDirty_ = true;
}

float Animation::normalizedTime() const {
    const float len = length();
    return len > 0 ? float(time_ / len) : 0.0f;
}

void Animation::Sample() {
    if (EnsureClip())
        clip_->SampleAt(transform(), float(time_));
    poseDirty_ = false;
}

void Animation::Advance(float dt) {
    if (!EnsureClip())
        return;
    if (playing_) {
        time_ += double(std::max(0.0f, dt)) * std::max(0.0f, speed);
        if (clip_->loop) {
            // Keeps the overshoot: with length 8, a time of 9.5 becomes 1.5.
            time_ = std::fmod(time_, double(clip_->length));
        } else if (time_ >= clip_->length) {
            time_ = clip_->length;
            playing_ = false;
        }
        // Also set on the ending frame, so the last pose is still applied.
        poseDirty_ = true;
    }
    if (poseDirty_)
        Sample();
}

void Animation::Awake() {
    EnsureClip();
}

void Animation::OnEnable() {
    if (auto* sys = gameObject().engine().GetSystem<AnimationSystem>())
        sys->Add(this);
    if (playAutomatically && EnsureClip()) {
        time_ = 0;
        Play();
    }
}

// playing_ and time_ survive, so without playAutomatically a playing clip resumes where it was.
void Animation::OnDisable() {
    if (auto* sys = gameObject().engine().GetSystem<AnimationSystem>())
        sys->Remove(this);
}

} // namespace qb

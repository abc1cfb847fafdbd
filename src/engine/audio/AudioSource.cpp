/*
 * Plays clips by keeping one main voice and a list of one-shot voices, which Process() moves
 * forward block by block. Process() turns pitch and clip rate into a step, and MixVoice resamples
 * one voice, moves its playhead and reports whether it goes on; voices that have ended are dropped
 * and release their clip. Pausing is one flag shared by the main voice and the one-shots. OnEnable
 * registers the source with the AudioSystem and OnDisable stops and unregisters it, so playheads
 * are not kept across a disable.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

#include <algorithm>
#include <cmath>

namespace qb {

// clang-format off
QB_REFLECT(AudioSource, qb::Component,
    QB_FIELD(clip) QB_FIELD(outputAudioMixerGroup) QB_FIELD(playOnAwake) QB_FIELD(loop)
    QB_FIELD(mute) QB_FIELD(volume) QB_FIELD(pitch) QB_OP(Play) QB_OP(Stop) QB_OP(Pause)
    QB_OP(UnPause) QB_OP(PlayOneShot));
// clang-format on

// ---- Mixing -----------------------------------------------------------------------------------

bool MixVoice(const AudioClip& clip, double& position, double step, bool loop, float gain,
              float* mix, int frames) {
    const int64_t n = clip.samples();
    if (n <= 0)
        return false;
    const double len = double(n);
    const int ch = clip.channels();
    const float* d = clip.data().data();
    if (mix && gain != 0.0f) {
        // Sample positions step along by addition (a wrap is a subtraction): the block's
        // end position below is computed exactly, so the error cannot build up.
        double p = position;
        // With step 0.5, successive output frames read clip positions 0, 0.5, 1 and so on, so each
        // clip frame spans two output frames.
        for (int k = 0; k < frames; ++k, p += step) {
            if (p >= len) {
                if (!loop)
                    break;
                p = std::fmod(p, len);
            }
            const int64_t i = std::min(int64_t(p), n - 1);
            const float f = float(p - double(i));
            // The last clip frame blends into the first when looping and into silence otherwise.
            // With n = 4 and p = 3.25, i is 3 and f is 0.25: a loop gives 0.75 of frame 3 plus
            // 0.25 of frame 0, a single pass just the 0.75.
            const int64_t j = i + 1 < n ? i + 1 : (loop ? 0 : -1);
            const float* a = d + i * ch;
            const float* b = j >= 0 ? d + j * ch : nullptr;
            const float l0 = a[0], r0 = ch > 1 ? a[1] : a[0];
            const float l1 = b ? b[0] : 0.0f, r1 = b ? (ch > 1 ? b[1] : b[0]) : 0.0f;
            mix[2 * k] += gain * (l0 + (l1 - l0) * f);
            mix[2 * k + 1] += gain * (r0 + (r1 - r0) * f);
        }
    }
    // The playhead moves by the same arithmetic whether or not anything was mixed.
    position += double(frames) * step;
    if (loop) {
        // One block may cover several passes of a short clip: in a clip of 100 frames, a playhead
        // at 340 wraps to 40.
        position = std::fmod(position, len);
        return true;
    }
    // The small tolerance absorbs rounding from adding up blocks, which could otherwise leave the
    // playhead a hair short of the end and keep the voice playing for one more block.
    if (position >= len - 1e-6) {
        position = len;
        return false;
    }
    return true;
}

// ---- Playback
// ------------------------------------------------------------------------------------

bool AudioSource::CanPlay(const char* what) const {
    if (isActiveAndEnabled())
        return true;
    Log::Warning(std::string("AudioSource on '") + name() + "' is disabled or inactive; " + what +
                 " ignored");
    return false;
}

// Clearing the pause also releases one-shots that were held. With a null or empty clip the old
// main voice is still cut off, but nothing new starts.
void AudioSource::Play() {
    if (!CanPlay("Play"))
        return;
    paused_ = false;
    // The voice holds its own reference to the clip, so a later change of the `clip` field shows
    // up as a difference between the two.
    main_ = Voice{clip, 0.0, 1.0f};
    mainPlaying_ = clip && clip->samples() > 0;
    if (mainPlaying_ && !loop)
        if (auto* audio = gameObject().engine().GetSystem<AudioSystem>())
            audio->NoteStarted(*clip);
}

void AudioSource::Stop() {
    mainPlaying_ = false;
    main_ = Voice{};
    oneShots_.clear();
    paused_ = false;
}

void AudioSource::Pause() {
    // Pausing an idle source does nothing; otherwise the flag would hold back a one-shot started
    // later.
    if (isPlaying())
        paused_ = true;
}

void AudioSource::UnPause() {
    paused_ = false;
}

// On a paused source the one-shot is queued at its start and waits for UnPause() or Play().
void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot || oneShot->samples() <= 0 || !CanPlay("PlayOneShot"))
        return;
    // This must come before the push, which moves the pointer out of `oneShot`.
    if (auto* audio = gameObject().engine().GetSystem<AudioSystem>())
        audio->NoteStarted(*oneShot);
    oneShots_.push_back(Voice{std::move(oneShot), 0.0,
                              std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 1.0f});
}

bool AudioSource::isPlaying() const {
    if (paused_)
        return false;
    // Comparing the clips makes a swapped clip count as stopped at once, before Process() has
    // dropped the old voice.
    return (mainPlaying_ && main_.clip == clip) || !oneShots_.empty();
}

float AudioSource::time() const {
    if (!mainPlaying_ || !main_.clip || main_.clip != clip)
        return 0.0f;
    return float(main_.position / main_.clip->frequency());
}

int AudioSource::timeSamples() const {
    if (!mainPlaying_ || !main_.clip || main_.clip != clip)
        return 0;
    return int(main_.position);
}

void AudioSource::SetTime(float seconds) {
    if (!mainPlaying_ || !main_.clip || !std::isfinite(seconds))
        return;
    // The end itself is a legal position: on the next Process() a single pass finishes there,
    // while a loop wraps to the start.
    main_.position =
        std::clamp(double(seconds) * main_.clip->frequency(), 0.0, double(main_.clip->samples()));
}

void AudioSource::Process(float* mix, int frames, int outRate, float gain) {
    if (paused_ || frames <= 0 || outRate <= 0)
        return;
    // A NaN or infinite pitch falls back to normal speed, but such a volume falls back to silence.
    // Pitch 0 gives step 0, so the voice stays in place without ending.
    const float p = std::isfinite(pitch) ? std::clamp(pitch, 0.0f, 3.0f) : 1.0f;
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    const float g = mute ? 0.0f : v * gain;
    if (mainPlaying_ && main_.clip != clip) {
        // The clip was swapped under a playing source: the old one stops.
        mainPlaying_ = false;
        main_ = Voice{};
    }
    if (mainPlaying_) {
        // Clip frames per output frame: a 44100 Hz clip at pitch 1.5 on a 48000 Hz output steps
        // 66150 / 48000 = 1.378125.
        const double step = double(p) * main_.clip->frequency() / outRate;
        mainPlaying_ = MixVoice(*main_.clip, main_.position, step, loop, g, mix, frames);
        if (!mainPlaying_)
            main_ = Voice{};
    }
    for (auto& o : oneShots_) {
        const double step = double(p) * o.clip->frequency() / outRate;
        // Finished one-shots are marked by dropping their clip and erased after the loop, so the
        // vector does not change while it is walked.
        if (!MixVoice(*o.clip, o.position, step, false, g * o.volumeScale, mix, frames))
            o.clip.reset();
    }
    std::erase_if(oneShots_, [](const Voice& o) { return !o.clip; });
}

// ---- Lifecycle
// -----------------------------------------------------------------------------------

void AudioSource::OnEnable() {
    if (auto* sys = gameObject().engine().GetSystem<AudioSystem>())
        sys->Add(this);
    if (playOnAwake && clip)
        Play();
}

void AudioSource::OnDisable() {
    Stop();
    if (auto* sys = gameObject().engine().GetSystem<AudioSystem>())
        sys->Remove(this);
}

} // namespace qb

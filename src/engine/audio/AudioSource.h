#pragma once
// AudioSource: plays clips on its object — one main clip and any number of one-shots.
//
// - Play() starts `clip` from the beginning (cutting off the main clip if it was playing;
//   one-shots go on). Assigning another `clip` while it plays stops the main clip.
// - PlayOneShot(clip, scale) plays a clip once over whatever plays, at volume × scale; it
//   never replaces `clip`. Stop() silences the main clip and every one-shot.
// - Pause() holds everything where it is; UnPause() goes on from there.
// - `mute` silences the source but its playheads keep moving, as if heard.
// - `loop` is read as the main clip plays: switching it off lets the current pass finish.
// - isPlaying(): the main clip or a one-shot is playing (false while paused).
// - Playheads advance in AudioSystem at the end of each frame (see AudioOutput.h), by real
//   time × pitch: a clip of length L plays for exactly L ÷ pitch seconds.
// - Disabling the component or deactivating its object stops it; becoming enabled plays
//   `clip` from the start if playOnAwake. Play() on a disabled source logs and does nothing.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace qb {

class AudioSource : public Component {
public:
    // --- Fields set in content ----------------------------------------------------------------
    std::shared_ptr<AudioClip> clip;
    /// Group the source is heard through (its dB chain scales the volume); null: straight out.
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;
    bool playOnAwake = true;
    bool loop = false;
    bool mute = false;
    /// 0..1 (values outside are clamped when mixed).
    float volume = 1;
    /// Playback rate and pitch: 1 normal, 2 an octave up and twice as fast; 0..3.
    float pitch = 1;

    // --- Playback -----------------------------------------------------------------------------
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    /// Playhead of the main clip in seconds (0 when it does not play).
    float time() const;
    /// Moves the main clip's playhead (clamped to the clip).
    void SetTime(float seconds);
    /// Playhead of the main clip in frames of the clip.
    int timeSamples() const;
    int oneShotCount() const { return int(oneShots_.size()); }

    // --- Engine -----------------------------------------------------------------------------
    /// Advances every voice by `frames` output frames at `outRate`; when `mix` is given, adds
    /// them to it (interleaved stereo) at `gain` (mixer chain × listener).
    void Process(float* mix, int frames, int outRate, float gain);
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        double position = 0; ///< in frames of the clip
        float volumeScale = 1;
    };
    bool CanPlay(const char* what) const;
    Voice main_;
    bool mainPlaying_ = false;
    bool paused_ = false;
    std::vector<Voice> oneShots_;
};

/// Adds one voice to an interleaved stereo mix and advances it: `frames` output frames,
/// stepping `step` clip frames per output frame (pitch × clip rate ÷ output rate), at `gain`.
/// Mono clips feed both sides; from two channels on, channel 0 is left and 1 right.
/// Samples between clip frames are interpolated linearly. Returns false once a non-looping
/// voice has passed its end (`position` then equals the clip's length).
bool MixVoice(const AudioClip& clip, double& position, double step, bool loop, float gain,
              float* mix, int frames);

} // namespace qb

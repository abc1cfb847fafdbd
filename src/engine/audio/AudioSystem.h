#pragma once
// AudioSystem: advances and mixes every playing AudioSource once per frame.
//
// Runs in the engine's OnEndOfFrame hook (after LateUpdate and end-of-frame routines), so
// sounds started anywhere in a frame are heard from that frame. Time is the frame's real
// (unscaled) time: a time scale of 0 pauses the game, not its music. How frames of time
// become output frames, and how a device receives them, is described in AudioOutput.h.
#include "engine/audio/AudioOutput.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qb {

class AudioClip;

class AudioSource;
class AudioListener;

class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;
    void OnEndOfFrame() override;

    /// Replaces the output (the desktop front end installs its device). Never null.
    void SetOutput(std::unique_ptr<AudioOutput> out);
    AudioOutput& output() { return *output_; }

    /// Advances every playing source by `frames` output frames; when `out` is given, first
    /// fills it with their mix (interleaved stereo, 2 × frames floats, clipped to -1..1).
    void Render(float* out, int frames);
    /// Overall gain after the mixer groups (1 normal).
    float masterVolume = 1;

    /// An enabled listener on an active object, or nullptr.
    AudioListener* activeListener() const;

    void Add(AudioSource* s);
    void Remove(AudioSource* s);
    void Add(AudioListener* l);
    void Remove(AudioListener* l);
    int sourceCount() const { return int(sources_.size()); }

    // --- What started playing (for on-screen captions) ---------------------------------
    /// One clip that a source began (Play of a clip that does not loop, or PlayOneShot).
    struct Started {
        uint64_t serial = 0;  ///< counts up from 1 over the run
        std::string clipPath; ///< the clip's resource path ("" for clips made in code)
        std::string clipName;
    };
    /// Sources call it as a clip begins.
    void NoteStarted(const AudioClip& clip);
    /// The clips begun after `serial` (oldest first; the last 64 are kept). Pass the last
    /// serial seen, starting from 0.
    std::vector<Started> StartedSince(uint64_t serial) const;

private:
    Engine& engine_;
    std::unique_ptr<AudioOutput> output_;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<Ref<AudioListener>> listeners_;
    std::vector<float> buffer_;
    double carry_ = 0; ///< output frames owed to the next frame (fraction of one)
    bool iterating_ = false;
    std::vector<Started> started_; ///< newest last, at most 64
    uint64_t nextSerial_ = 1;
    bool warnedNoListener_ = false;
};

} // namespace qb

#pragma once
// AudioOutput: where the engine's mixed sound goes — a sound device, or nowhere.
//
// The AudioSystem owns playback. Once per engine frame (end of frame, main thread) it
// turns that frame's real time into a whole number of output frames at sampleRate()
// (carrying the remainder to the next frame, so no time is lost), advances every playing
// source by exactly that many frames, and — if wantsSamples() — mixes them into one block
// of interleaved stereo float (L, R, L, R, …; clipped to -1..1) handed to Submit().
// Playheads therefore move identically with a device or without one: headless runs and
// tests see "is playing" change at exactly the frame a listener would hear the sound end.
//
// A device (the desktop front end's SDL output) implements this interface, e.g.:
//   sampleRate()   the rate the device was opened at (SDL_AudioSpec.freq, AUDIO_F32, 2 ch);
//   wantsSamples() true;
//   Submit(...)    SDL_QueueAudio(dev, data, frames * 2 * sizeof(float)); if the queue has
//                  grown past a few frames' worth (a stall), SDL_ClearQueuedAudio first.
// and is installed with engine.GetSystem<AudioSystem>()->SetOutput(std::make_unique<…>()).
// Submit runs on the main thread; the data is valid during the call only.
#include <cstdint>

namespace qb {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    /// Output frames per second (48000 typical).
    virtual int sampleRate() const = 0;
    /// False for outputs that discard sound: the system then only advances playheads.
    virtual bool wantsSamples() const = 0;
    /// One engine frame's mix: `frames` frames of interleaved stereo float.
    virtual void Submit(const float* interleavedStereo, int frames) = 0;
};

/// The output of headless runs and tests: no device, same timing.
class NullAudioOutput : public AudioOutput {
public:
    explicit NullAudioOutput(int rate = 48000) : rate_(rate) {}
    int sampleRate() const override { return rate_; }
    bool wantsSamples() const override { return false; }
    void Submit(const float*, int frames) override { framesSubmitted_ += frames; }
    /// Output frames the system has advanced through so far.
    int64_t framesSubmitted() const { return framesSubmitted_; }

private:
    int rate_;
    int64_t framesSubmitted_ = 0;
};

} // namespace qb

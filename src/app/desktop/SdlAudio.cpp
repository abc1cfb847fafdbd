/*
 * Plays the engine's sound through SDL's default device by queueing rather than by callback.
 * OpenSdlAudio opens the device and hands it to an output object, which starts it, queues each
 * submitted block and closes it when destroyed.
 */
#include "app/desktop/SdlAudio.h"

#include "engine/audio/AudioOutput.h"

#include <SDL.h>

namespace qb::desktop {

namespace {

class SdlAudioOutput : public AudioOutput {
public:
    SdlAudioOutput(SDL_AudioDeviceID dev, int rate) : dev_(dev), rate_(rate) {
        // SDL opens a device paused; 0 starts it.
        SDL_PauseAudioDevice(dev_, 0);
    }
    ~SdlAudioOutput() override { SDL_CloseAudioDevice(dev_); }
    int sampleRate() const override { return rate_; }
    bool wantsSamples() const override { return true; }
    void Submit(const float* data, int frames) override {
        if (frames <= 0)
            return;
        // Two floats per frame: 480 frames make 3840 bytes, so a backlog above 15360 is dropped.
        const Uint32 bytes = Uint32(frames) * 2 * sizeof(float);
        // More than ~4 frames queued means the game stalled: drop the backlog rather than
        // let the sound lag behind the picture for ever.
        if (SDL_GetQueuedAudioSize(dev_) > bytes * 4)
            SDL_ClearQueuedAudio(dev_);
        SDL_QueueAudio(dev_, data, bytes);
    }

private:
    SDL_AudioDeviceID dev_;
    int rate_;
};

} // namespace

std::unique_ptr<AudioOutput> OpenSdlAudio(std::string& error) {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    // Only the rate may differ from the request, so have.freq is passed on; Submit relies on
    // stereo floats.
    SDL_AudioDeviceID dev =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (dev == 0) {
        error = SDL_GetError();
        return nullptr;
    }
    return std::make_unique<SdlAudioOutput>(dev, have.freq);
}

} // namespace qb::desktop

/*
 * Turns each engine frame's real time into a whole number of output frames, has the registered
 * sources mix or just advance by that many, and passes the block to the output. Sources and
 * listeners join and leave through Add and Remove; Render locks each source reference before use
 * and compacts both lists once its loop is over. Separately, a short log of started clips is
 * filled by NoteStarted and polled by serial through StartedSince.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/RefList.h"

#include <algorithm>
#include <cmath>

namespace qb {

// Late: sounds started anywhere in the frame are mixed with it.
QB_ENGINE_SYSTEM(AudioSystem, 950);

AudioSystem::AudioSystem(Engine& engine)
    : engine_(engine), output_(std::make_unique<NullAudioOutput>()) {}
void AudioSystem::NoteStarted(const AudioClip& clip) {
    // Dropping the oldest entry leaves serials untouched: after 70 starts the log holds 7 to 70,
    // so StartedSince(68) returns 69 and 70, and a caller last at 3 misses 4 to 6.
    if (started_.size() >= 64)
        started_.erase(started_.begin());
    started_.push_back({nextSerial_++, clip.resourcePath(), clip.name()});
}

std::vector<AudioSystem::Started> AudioSystem::StartedSince(uint64_t serial) const {
    std::vector<Started> out;
    for (const Started& s : started_)
        if (s.serial > serial)
            out.push_back(s);
    return out;
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::SetOutput(std::unique_ptr<AudioOutput> out) {
    // A null argument installs the silent output, so other methods can use output_ unchecked. The
    // carry is a fraction of a frame at the old rate and means nothing at the new one.
    output_ = out ? std::move(out) : std::make_unique<NullAudioOutput>();
    carry_ = 0;
    warnedNoListener_ = false;
}

void AudioSystem::Add(AudioSource* s) {
    AddRef(sources_, s);
}
void AudioSystem::Remove(AudioSource* s) {
    RemoveRef(sources_, s, iterating_);
}
void AudioSystem::Add(AudioListener* l) {
    AddRef(listeners_, l);
}
void AudioSystem::Remove(AudioListener* l) {
    RemoveRef(listeners_, l, iterating_);
}

// With several usable listeners, the first in the list wins.
AudioListener* AudioSystem::activeListener() const {
    for (auto& r : listeners_)
        if (AudioListener* l = r.Get(); l && l->isActiveAndEnabled())
            return l;
    return nullptr;
}

void AudioSystem::Render(float* out, int frames) {
    if (frames <= 0)
        return;
    const int rate = output_->sampleRate();
    float listenerGain = 0;
    if (out) {
        std::fill(out, out + size_t(frames) * 2, 0.0f);
        // Without a listener the gain is 0, yet the sources are still processed below so their
        // playheads keep moving.
        listenerGain = activeListener() ? std::max(0.0f, masterVolume) : 0.0f;
        if (listenerGain == 0 && !activeListener() && !warnedNoListener_) {
            warnedNoListener_ = true;
            Log::Warning(
                "AudioSystem: no enabled AudioListener in the loaded scenes; nothing is heard");
        }
    }
    iterating_ = true;
    for (size_t i = 0; i < sources_.size(); ++i) {
        auto s = sources_[i].Lock();
        if (!s)
            continue;
        float gain = listenerGain;
        if (out && s->outputAudioMixerGroup)
            gain *= s->outputAudioMixerGroup->Gain();
        s->Process(out, frames, rate, gain);
    }
    iterating_ = false;
    CompactRefs(sources_);
    CompactRefs(listeners_);
    // Clipping waits until the sources are summed: two at 0.8 add up to 1.6 and come out as 1.0.
    if (out)
        for (size_t i = 0; i < size_t(frames) * 2; ++i)
            out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioSystem::OnEndOfFrame() {
    const int rate = output_->sampleRate();
    if (rate <= 0)
        return;
    // At 48000 Hz a frame of 0.0101 s makes 484.8: 484 go out and 0.8 stays. The next such frame
    // reaches 485.6, so 485 go out and 0.6 stays.
    carry_ += double(engine_.time().unscaledDeltaTime) * rate;
    const double whole = std::floor(carry_);
    carry_ -= whole;
    const int frames = int(whole);
    if (frames <= 0)
        return;
    if (output_->wantsSamples()) {
        buffer_.resize(size_t(frames) * 2);
        Render(buffer_.data(), frames);
        output_->Submit(buffer_.data(), frames);
    } else {
        Render(nullptr, frames);
        // The null block still reports its length, which is how NullAudioOutput counts frames.
        output_->Submit(nullptr, frames);
    }
}

} // namespace qb

#pragma once
// Helpers for audio tests: clips made in code and an output that keeps what it is given.
#include "TestEngine.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"

#include <cmath>
#include <numbers>

namespace qb::test {

/// A mono clip of `seconds` at `rate` whose every sample is `value` (easy to sum by ear).
inline std::shared_ptr<AudioClip> Constant(float seconds, float value, int rate = 48000,
                                           const char* name = "dc") {
    auto c = AudioClip::Create(name, int(std::lround(seconds * rate)), 1, rate);
    std::vector<float> d(size_t(c->samples()), value);
    c->SetData(d.data(), d.size(), 0);
    return c;
}

/// A mono sine of `hz` at amplitude `amp`.
inline std::shared_ptr<AudioClip> Sine(float seconds, float hz, float amp, int rate = 48000) {
    auto c = AudioClip::Create("sine", int(std::lround(seconds * rate)), 1, rate);
    std::vector<float> d(size_t(c->samples()));
    for (size_t i = 0; i < d.size(); ++i)
        d[i] = amp * float(std::sin(2 * std::numbers::pi * hz * double(i) / rate));
    c->SetData(d.data(), d.size(), 0);
    return c;
}

/// An output "device" that records every block it is handed.
class CaptureOutput : public AudioOutput {
public:
    explicit CaptureOutput(int rate = 48000) : rate_(rate) {}
    int sampleRate() const override { return rate_; }
    bool wantsSamples() const override { return true; }
    void Submit(const float* data, int frames) override {
        last.assign(data, data + size_t(frames) * 2);
        all.insert(all.end(), data, data + size_t(frames) * 2);
    }
    std::vector<float> last; ///< the latest engine frame's block
    std::vector<float> all;  ///< everything since the start

private:
    int rate_;
};

struct AudioFixture : EngineFixture {
    AudioSystem& audio() { return *engine.GetSystem<AudioSystem>(); }
    /// Installs a capturing output and a listener; returns the output.
    CaptureOutput* Capture(int rate = 48000) {
        auto out = std::make_unique<CaptureOutput>(rate);
        CaptureOutput* p = out.get();
        audio().SetOutput(std::move(out));
        Make("Ears")->AddComponent<AudioListener>();
        return p;
    }
    AudioSource* Source(const std::string& name = "Speaker") {
        auto* s = Make(name)->AddComponent<AudioSource>();
        return s;
    }
};

} // namespace qb::test

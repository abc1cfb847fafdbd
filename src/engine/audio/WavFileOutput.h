#pragma once
// WavFileOutput: writes everything the mixer outputs to a WAV file (16-bit stereo PCM), so
// a run with no sound card can still be listened to — and a test can check what was heard.
// Optionally passes every block on to another output too (the desktop's device), so a
// captured run sounds the same as ever.
//
// The file is written as blocks arrive and finished (its sizes filled in) when the output
// is destroyed; a file that cannot be opened is reported once and the run goes on silent.
#include "engine/audio/AudioOutput.h"

#include <cstdio>
#include <memory>
#include <string>

namespace qb {

class WavFileOutput : public AudioOutput {
public:
    /// `inner` (optional) also receives every block; its rate is used when given.
    explicit WavFileOutput(const std::string& path, std::unique_ptr<AudioOutput> inner = nullptr,
                           int rate = 48000);
    ~WavFileOutput() override;
    WavFileOutput(const WavFileOutput&) = delete;
    WavFileOutput& operator=(const WavFileOutput&) = delete;

    int sampleRate() const override { return inner_ ? inner_->sampleRate() : rate_; }
    bool wantsSamples() const override { return true; }
    void Submit(const float* interleavedStereo, int frames) override;

    /// False when the file could not be opened or written.
    bool ok() const { return file_ != nullptr; }
    /// Frames written so far.
    int64_t framesWritten() const { return frames_; }

private:
    void WriteHeader();
    std::FILE* file_ = nullptr;
    std::unique_ptr<AudioOutput> inner_;
    int rate_;
    int64_t frames_ = 0;
};

} // namespace qb

/*
 * Records the mix as 16-bit stereo PCM while passing it on to an optional inner output. The
 * constructor writes a header with zero sizes to reserve its space, Submit appends samples and
 * counts frames, and the destructor rewrites the header from that count. A null file_ marks a
 * failed capture; the inner output still receives its blocks.
 */
#include "engine/audio/WavFileOutput.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace qb {

namespace {

// Bytes go out low first whatever the host's order: 0x1234 is written as 34 12.
void Put16(std::FILE* f, uint16_t v) {
    const unsigned char b[2] = {uint8_t(v & 0xff), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, f);
}
void Put32(std::FILE* f, uint32_t v) {
    const unsigned char b[4] = {uint8_t(v & 0xff), uint8_t((v >> 8) & 0xff),
                                uint8_t((v >> 16) & 0xff), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
}

} // namespace

WavFileOutput::WavFileOutput(const std::string& path, std::unique_ptr<AudioOutput> inner, int rate)
    : inner_(std::move(inner)), rate_(rate) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        Log::Error("Audio capture: cannot write " + path);
        return;
    }
    WriteHeader();
}

WavFileOutput::~WavFileOutput() {
    if (!file_)
        return;
    std::fseek(file_, 0, SEEK_SET);
    WriteHeader(); // now with the sizes
    std::fclose(file_);
}

void WavFileOutput::WriteHeader() {
    const uint32_t rate = uint32_t(sampleRate());
    // A stereo frame takes 4 bytes, so 48000 frames give 192000 data bytes and a RIFF size of
    // 192036. The cap keeps 36 + data within 32 bits.
    const uint32_t data = uint32_t(std::min<int64_t>(frames_ * 4, 0xFFFFFFF0ll - 36));
    std::fwrite("RIFF", 1, 4, file_);
    Put32(file_, 36 + data);
    std::fwrite("WAVEfmt ", 1, 8, file_);
    Put32(file_, 16);
    Put16(file_, 1); // PCM
    Put16(file_, 2); // stereo
    Put32(file_, rate);
    Put32(file_, rate * 4);
    Put16(file_, 4);
    Put16(file_, 16);
    std::fwrite("data", 1, 4, file_);
    Put32(file_, data);
}

void WavFileOutput::Submit(const float* samples, int frames) {
    if (inner_)
        inner_->Submit(samples, frames);
    if (!file_ || frames <= 0)
        return;
    std::vector<int16_t> pcm(size_t(frames) * 2);
    for (size_t i = 0; i < pcm.size(); ++i) {
        // A null block is recorded as silence, keeping the file's timing. The clamp keeps the
        // result within int16_t: 1.0 becomes 32767 and -1.0 becomes -32767.
        const float s = std::clamp(samples ? samples[i] : 0.0f, -1.0f, 1.0f);
        pcm[i] = int16_t(std::lround(s * 32767.0f));
    }
    // Little-endian hosts only (every target of the game); the header is written portably.
    if (std::fwrite(pcm.data(), sizeof(int16_t), pcm.size(), file_) != pcm.size()) {
        Log::Error("Audio capture: the file could not be written (disk full?)");
        std::fclose(file_);
        // From here on ok() is false, and the destructor will not touch the closed file.
        file_ = nullptr;
        return;
    }
    frames_ += frames;
}

} // namespace qb

// Audio capture to a WAV file: what the mixer outputs is what the file holds.
#include "engine/audio/WavFileOutput.h"
#include "AudioTestUtil.h"

#include <cmath>
#include <fstream>
#include <iterator>

namespace qb::test {
namespace {

using AudioCapture = AudioFixture;

// Puts a little-endian number together byte by byte, whatever the host's byte order. Each byte is
// widened to uint32_t first, so that shifting by 24 cannot overflow a signed int. There is no
// bounds check: the caller makes sure of the 44 header bytes first.
uint32_t Read32(const std::vector<unsigned char>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

/// Root mean square of the left channel over [from, to) seconds of a 16-bit stereo file.
double Rms(const std::vector<unsigned char>& wav, double from, double to) {
    // Seconds become frame numbers at a fixed 48000 Hz, which the test checks against the header
    // before it uses this.
    const size_t first = size_t(from * 48000), last = size_t(to * 48000);
    double sum = 0;
    size_t n = 0;
    // Samples start after the 44-byte header and a frame takes 4 bytes, the left sample in its
    // first two. The size test ends the loop at the end of a short file, and n counts only the
    // frames really read.
    for (size_t f = first; f < last && 44 + f * 4 + 1 < wav.size(); ++f, ++n) {
        // The cast to int16_t brings back the sign of the low-byte-first pair.
        const int16_t s = int16_t(wav[44 + f * 4] | wav[44 + f * 4 + 1] << 8);
        sum += double(s) * s;
    }
    return n ? std::sqrt(sum / double(n)) / 32767.0 : 0;
}

// The timeline is silence to 0.5 s, the clip to 1.0 s, then silence to 1.5 s. The measured windows
// stay 0.05 s away from each change.
TEST_F(AudioCapture, TheFileHoldsWhatTheMixerPlayedAndAPlayerCanOpenIt) {
    const std::string path = testing::TempDir() + "/qb-capture.wav";
    audio().SetOutput(std::make_unique<WavFileOutput>(path));
    Make("Ears")->AddComponent<AudioListener>();
    Frames(15); // half a second of silence
    AudioSource* s = Source();
    s->clip = Constant(0.5f, 0.25f);
    s->Play();
    Frames(30);                                             // the half-second clip, then silence
    // The file may be read only after this swap, as its header sizes depend on the final length.
    audio().SetOutput(std::make_unique<NullAudioOutput>()); // finishes the file
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> wav((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Read32(wav, 24), 48000u);
    EXPECT_EQ(Read32(wav, 40), 45u * 1600u * 4u) << "45 frames of 1/30 s, 4 bytes a frame";
    // The size at byte 4 leaves out the first 8 bytes of the file, so it is the data size plus the
    // other 36 header bytes.
    EXPECT_EQ(Read32(wav, 4), 36 + Read32(wav, 40));
    EXPECT_LT(Rms(wav, 0.05, 0.45), 0.001) << "silence before the sound";
    EXPECT_NEAR(Rms(wav, 0.55, 0.95), 0.25, 0.01) << "the clip, at its level";
    EXPECT_LT(Rms(wav, 1.05, 1.45), 0.001) << "silence after it";
}

TEST_F(AudioCapture, AFileThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
    // Attached before the output is built, because the failure is already known when the
    // constructor returns.
    LogCapture log(engine.log());
    auto out = std::make_unique<WavFileOutput>(testing::TempDir() + "/no-such-dir-qb/x.wav");
    EXPECT_FALSE(out->ok());
    audio().SetOutput(std::move(out));
    AudioSource* s = Source();
    s->clip = Constant(0.2f, 0.5f);
    s->Play();
    Frames(3);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_TRUE(log.Contains("Audio capture: cannot write"));
}

} // namespace
} // namespace qb::test

// The mix handed to an output device: waveforms, resampling, gains, clipping, listeners.
#include "AudioTestUtil.h"

namespace qb::test {
namespace {

using AudioMix = AudioFixture;

TEST_F(AudioMix, KnownSineComesOutSampleForSampleOnBothSides) {
    CaptureOutput* out = Capture();
    AudioSource* s = Source();
    s->clip = Sine(1.0f, 1000, 0.5f);
    s->volume = 0.8f;
    s->Play();
    Frames(3);
    // At 30 frames per second each engine frame yields 48000/30 = 1600 sample frames of two
    // values.
    ASSERT_EQ(out->all.size(), size_t(3 * 1600 * 2)) << "1/30 s of 48 kHz per frame";
    for (size_t k = 0; k < 4800; ++k) {
        // Source volume times clip amplitude gives a peak of 0.4. The phase runs on over all three
        // engine frames, so a gap or repeat at a block boundary would show.
        const float want =
            0.8f * 0.5f * float(std::sin(2 * std::numbers::pi * 1000.0 * double(k) / 48000.0));
        ASSERT_NEAR(out->all[2 * k], want, 1e-5f) << "frame " << k;
        ASSERT_EQ(out->all[2 * k], out->all[2 * k + 1]) << "a mono clip feeds both sides";
    }
}

TEST_F(AudioMix, PitchAndClipRateResample) {
    struct Case {
        float pitch;
        int clipRate;
        float heardHz;   ///< a 1 kHz sine recorded at clipRate, played at pitch
        float tolerance; ///< linear interpolation errs by up to A(2πf/rate)²/8
    };
    // The playhead moves pitch × clipRate / 48000 clip frames per output frame. Pitch 2 and the 96
    // kHz clip both give 2, which lands on stored samples and needs almost no tolerance. The other
    // two give 0.5 and interpolate: at 24 kHz the bound is 0.5 × (2π × 1000/24000)² / 8, about
    // 0.0043, below the 0.01 allowed.
    for (Case c : {Case{2.0f, 48000, 2000, 1e-5f}, Case{0.5f, 48000, 500, 1.5e-3f},
                   Case{1.0f, 24000, 1000, 1e-2f}, Case{1.0f, 96000, 1000, 1e-5f}}) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " at " << c.clipRate << " Hz");
        CaptureOutput* out = Capture();
        AudioSource* s = Source();
        s->clip = Sine(1.0f, 1000, 0.5f, c.clipRate);
        s->pitch = c.pitch;
        s->Play();
        Frames(1);
        for (size_t k = 0; k < 1600; ++k) {
            const float want =
                0.5f * float(std::sin(2 * std::numbers::pi * c.heardHz * double(k) / 48000.0));
            ASSERT_NEAR(out->last[2 * k], want, c.tolerance) << "frame " << k;
        }
        // The source outlives its case, so it has to be silenced before the next one is captured.
        s->Stop();
    }
}

TEST_F(AudioMix, StereoClipsKeepTheirSidesAndLoudMixesClip) {
    CaptureOutput* out = Capture();
    auto stereo = AudioClip::Create("stereo", 4800, 2, 48000);
    std::vector<float> d(9600);
    for (size_t i = 0; i < 4800; ++i) {
        d[2 * i] = 0.25f;
        d[2 * i + 1] = -0.5f;
    }
    stereo->SetData(d.data(), d.size(), 0);
    AudioSource* s = Source();
    s->clip = stereo;
    s->Play();
    Frames(1);
    // Samples are interleaved: 20 and 21 are the left and right values of frame 10.
    EXPECT_NEAR(out->last[20], 0.25f, 1e-6f);
    EXPECT_NEAR(out->last[21], -0.5f, 1e-6f);

    s->PlayOneShot(Constant(1.0f, 0.9f));
    s->PlayOneShot(Constant(1.0f, 0.9f));
    Frames(1);
    // The left side sums to 0.25 + 0.9 + 0.9 = 2.05 and the right to -0.5 + 1.8 = 1.3, so both end
    // at 1. The stereo clip is 4800 frames long, three engine frames, and is still playing here.
    EXPECT_EQ(out->last[20], 1.0f) << "clipped to full scale";
    EXPECT_NEAR(out->last[21], 1.0f, 1e-6f);
}

TEST_F(AudioMix, WithoutAListenerNothingIsHeardButTimeRuns) {
    auto owned = std::make_unique<CaptureOutput>();
    // The pointer is taken before ownership moves to the audio system and stays usable while that
    // output is installed.
    CaptureOutput* out = owned.get();
    audio().SetOutput(std::move(owned));
    AudioSource* s = Source();
    s->clip = Constant(1.0f, 0.5f);
    s->Play();
    Frames(15);
    for (float v : out->all)
        ASSERT_EQ(v, 0.0f);
    EXPECT_NEAR(s->time(), 0.5f, 1e-4f);
    // Fifteen frames pass without a listener, yet the warning is logged once.
    EXPECT_EQ(capture.Count("no enabled AudioListener"), 1);

    auto* ears = Make("Ears")->AddComponent<AudioListener>();
    Frames(1);
    EXPECT_NEAR(out->last[0], 0.5f, 1e-6f);
    ears->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(out->last[0], 0.0f);
}

TEST(AudioMixVoice, PlayheadMovesTheSameWhetherOrNotItIsMixed) {
    auto clip = Sine(0.1f, 440, 0.5f, 44100);
    double mixed = 0, silent = 0;
    std::vector<float> buf(2 * 512);
    bool a = true, b = true;
    for (int block = 0; block < 20 && (a || b); ++block) {
        std::fill(buf.begin(), buf.end(), 0.0f);
        // Each output frame advances 1.194 clip frames, so a block of 512 covers about 611 and the
        // 4410-frame clip ends in the eighth block. The limit of 20 merely stops a voice that
        // never finishes.
        a = MixVoice(*clip, mixed, 1.3 * 44100 / 48000, false, 1.0f, buf.data(), 512);
        b = MixVoice(*clip, silent, 1.3 * 44100 / 48000, false, 1.0f, nullptr, 512);
        ASSERT_EQ(a, b);
        // Exact equality is intended: a silent voice must follow the same arithmetic, or it would
        // drift from where a heard one would be.
        ASSERT_EQ(mixed, silent);
    }
    EXPECT_FALSE(a);
    // The last step overshoots the end, and the playhead is held at the clip's frame count.
    EXPECT_EQ(mixed, double(clip->samples()));
}

TEST_F(AudioMix, NullOutputAdvancesTheSameFramesADeviceWould) {
    auto* null = dynamic_cast<NullAudioOutput*>(&audio().output());
    ASSERT_TRUE(null) << "headless engines start with the null output";
    EXPECT_FALSE(null->wantsSamples());
    Frames(90);
    // 90 engine frames at 30 per second are 3 s, counted in sample frames and not in single
    // values.
    EXPECT_EQ(null->framesSubmitted(), 3 * 48000);
}

} // namespace
} // namespace qb::test

// Audio sources: how long they play, one-shots, mute, pause, loops and lifecycle.
#include "AudioTestUtil.h"

namespace qb::test {
namespace {

using AudioSourcePlayback = AudioFixture;

// A source plays for clip seconds divided by pitch, so 2 s at pitch 3 lasts 0.667 s, or 20 frames
// at 30 a second, and frame 19 is the last that ends with it still playing. Half a second at pitch
// 0.5 fills 30 frames, as a plain second does.
TEST_F(AudioSourcePlayback, IsPlayingForExactlyTheClipLengthOverPitch) {
    struct Case {
        float seconds;
        float pitch;
        int clipRate;
        int lastPlayingFrame; ///< at 30 frames per second
    };
    // The 44100 and 22050 Hz rows show that the clip's own sample rate changes neither the length
    // nor the pitch.
    for (Case c :
         {Case{1.0f, 1.0f, 48000, 29}, Case{1.0f, 2.0f, 48000, 14}, Case{1.0f, 1.0f, 44100, 29},
          Case{0.5f, 0.5f, 22050, 29}, Case{2.0f, 3.0f, 48000, 19}}) {
        SCOPED_TRACE(testing::Message()
                     << c.seconds << " s at pitch " << c.pitch << ", " << c.clipRate << " Hz");
        AudioSource* s = Source();
        s->clip = Constant(c.seconds, 0.1f, c.clipRate);
        s->pitch = c.pitch;
        s->Play();
        EXPECT_TRUE(s->isPlaying());
        Frames(c.lastPlayingFrame);
        EXPECT_TRUE(s->isPlaying());
        // The playhead counts seconds of the clip, not of the game: 19 frames at pitch 3 put it at
        // 1.9 s of the 2 s clip.
        EXPECT_NEAR(s->time(), c.lastPlayingFrame / 30.0f * c.pitch, 1e-4f);
        Frames(1);
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(s->time(), 0.0f);
    }
}

// Each clip holds one constant value and each level is a sum of powers of two, so a block's sample
// tells which sounds are in the mix. Blocks are interleaved stereo, so index 100 is the left
// sample of frame 50.
TEST_F(AudioSourcePlayback, OneShotsOverlapWhilePlayCutsTheMainClipOff) {
    CaptureOutput* out = Capture();
    AudioSource* s = Source();
    s->clip = Constant(1.0f, 0.25f);
    s->Play();
    Frames(10);
    // The second argument scales the one-shot: 0.5 at scale 0.5 adds 0.25 to the clip's 0.25.
    s->PlayOneShot(Constant(1.0f, 0.5f), 0.5f);
    Frames(1);
    EXPECT_NEAR(out->last[100], 0.25f + 0.25f, 1e-6f) << "the one-shot sounds over the clip";
    EXPECT_NEAR(s->time(), 11 / 30.0f, 1e-4f) << "and does not restart it";
    s->PlayOneShot(Constant(1.0f, 0.125f));
    Frames(1);
    EXPECT_EQ(s->oneShotCount(), 2);
    EXPECT_NEAR(out->last[100], 0.25f + 0.25f + 0.125f, 1e-6f);

    s->clip = Constant(1.0f, 0.0625f);
    s->Play();
    Frames(1);
    EXPECT_NEAR(s->time(), 1 / 30.0f, 1e-4f) << "Play starts the new clip from the beginning";
    EXPECT_NEAR(out->last[100], 0.0625f + 0.25f + 0.125f, 1e-6f)
        << "the old clip is gone, the one-shots are not";

    Frames(26); // the first one-shot, heard since frame 11, has one frame left
    EXPECT_EQ(s->oneShotCount(), 2);
    // This is frame 40, the thirtieth for the first one-shot. The second, heard since frame 12,
    // would last through frame 41 and the new clip through frame 42, so Stop still has both kinds
    // of sound to cut off.
    Frames(1);
    EXPECT_EQ(s->oneShotCount(), 1);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotCount(), 0);
    Frames(1);
    EXPECT_EQ(out->last[100], 0.0f);
}

TEST_F(AudioSourcePlayback, OneShotAloneCountsAsPlaying) {
    AudioSource* s = Source();
    s->PlayOneShot(Constant(0.5f, 0.1f));
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FALSE(s->clip) << "a one-shot never becomes the source's clip";
    // Half a second is 15 frames. No capturing output is installed here, yet the one-shot still
    // runs out.
    Frames(15);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourcePlayback, MuteSilencesButKeepsThePlayheadMoving) {
    CaptureOutput* out = Capture();
    AudioSource* s = Source();
    s->clip = Constant(2.0f, 0.5f);
    s->mute = true;
    s->Play();
    Frames(15);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5f, 1e-4f);
    // Looks at everything submitted since the start, not only the latest block, so a single
    // audible sample during the muted half second fails.
    for (float v : out->all)
        ASSERT_EQ(v, 0.0f);
    s->mute = false;
    Frames(1);
    EXPECT_NEAR(s->time(), 16 / 30.0f, 1e-4f) << "heard again from where it got to";
    // The very first sample after unmuting is already at full level, so there is no fade-in.
    EXPECT_NEAR(out->last[0], 0.5f, 1e-6f);
}

TEST_F(AudioSourcePlayback, PauseHoldsThePlayheadAndUnPauseGoesOn) {
    AudioSource* s = Source();
    s->clip = Constant(1.0f, 0.1f);
    s->Play();
    s->PlayOneShot(Constant(1.0f, 0.1f));
    Frames(6);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    // Sixty frames are two seconds, twice the clip's length, so a playhead that ran on while
    // paused would have reached the end.
    Frames(60);
    EXPECT_NEAR(s->time(), 0.2f, 1e-4f);
    EXPECT_EQ(s->oneShotCount(), 1);
    s->UnPause();
    // Six frames before the pause and 23 after make 29 of 30. The one-shot began together with the
    // clip and was held with it, so the next frame ends both and isPlaying turns false.
    Frames(23);
    EXPECT_TRUE(s->isPlaying()) << "one frame of the second left";
    Frames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourcePlayback, LoopRepeatsUntilSwitchedOffThenFinishesThePass) {
    AudioSource* s = Source();
    s->clip = Constant(1.0f, 0.1f);
    s->loop = true;
    s->Play();
    Frames(75); // two and a half passes
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5f, 1e-3f);
    // Half a pass, 15 frames, remains. Switching loop off does not cut it short: the source plays
    // 14 more frames and ends on the fifteenth.
    s->loop = false;
    Frames(14);
    EXPECT_TRUE(s->isPlaying());
    Frames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourcePlayback, ReplacingTheClipStopsTheOldOne) {
    AudioSource* s = Source();
    s->clip = Constant(1.0f, 0.1f);
    s->Play();
    Frames(3);
    // Assigning the clip is enough to end playback: both checks come before another frame runs,
    // and Play is not called again.
    s->clip = Constant(1.0f, 0.2f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
}

TEST_F(AudioSourcePlayback, LifecycleStopsAndStartsSources) {
    GameObject* go = Make("Sounds");
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = Constant(1.0f, 0.1f);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(capture.Contains("is disabled or inactive; Play ignored"));

    // Activation starts the clip by itself because playOnAwake is on unless a test turns it off.
    // The ignored Play above is not what starts it.
    go->SetActive(true); // playOnAwake
    EXPECT_TRUE(s->isPlaying());
    Frames(3);
    go->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    // Cleared while the object is inactive, so the next activation must leave the source silent
    // until Play is called.
    s->playOnAwake = false;
    go->SetActive(true);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying()) << "disabling the component stops it";
}

} // namespace
} // namespace qb::test

// The single-clip Animation component: sampling, playback, rewind, content files.
#include "TestEngine.h"

#include "engine/animation/Animation.h"
#include "engine/core/Scene.h"

namespace qb::test {
namespace {

// The seat rises to 4 at 2 s and is back at 4 s. The empty path addresses the animated object
// itself. The scale keys run only from 1 s to 3 s, which leaves time on both sides to check that
// the end values are held.
constexpr const char* kSwing = R"({ "length": 4, "curves": [
    { "path": "Seat", "property": "position", "keys": [ [0, [0, 0, 0]], [2, [0, 4, 0]], [4, [0, 0, 0]] ] },
    { "path": "", "property": "rotation", "keys": [ [0, [0, 0, 0]], [4, [0, 360, 0]] ] },
    { "path": "Seat", "property": "scale", "keys": [ [1, [1, 1, 1]], [3, [3, 1, 1]] ] } ] })";

// A parse failure is recorded without ending the test, and null comes back, so a test that reads
// the clip's members must check it first.
std::shared_ptr<AnimationClip> Clip(const char* json, bool loop = false) {
    std::string error;
    auto c = AnimationClip::Parse(json, "Clips/Test", error);
    EXPECT_TRUE(c) << error;
    if (c)
        c->loop = loop;
    return c;
}

TEST(AnimationClip, CurvesInterpolateLinearlyAndHoldTheirEnds) {
    auto clip = Clip(kSwing);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->length, 4.0f);
    const ClipCurve& seat = clip->curves[0];
    const ClipCurve& scale = clip->curves[2];
    struct Case {
        float t;
        float seatY, scaleX;
    };
    // At 0.5 s the seat is at 0.5 / 2 * 4 = 1 while the scale still holds its first key; at 2 s
    // the scale is halfway from 1 to 3. Times 9 and -1 lie outside the clip and must give the last
    // and first keys.
    for (Case c : {Case{0, 0, 1}, Case{0.5f, 1, 1}, Case{1, 2, 1}, Case{2, 4, 2}, Case{3, 2, 3},
                   Case{4, 0, 3}, Case{9, 0, 3}, Case{-1, 0, 1}}) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(seat.Evaluate(c.t).y, c.seatY, 1e-5f);
        EXPECT_NEAR(scale.Evaluate(c.t).x, c.scaleX, 1e-5f);
    }
    // Rotation keys are Euler degrees interpolated per component: 0 → 360 turns once.
    EXPECT_NEAR(clip->curves[1].Evaluate(1).y, 90.0f, 1e-4f);
}

using AnimationPlayback = EngineFixture;

TEST_F(AnimationPlayback, PlaysOnceForItsLengthAndRewindsToANormalisedTime) {
    GameObject* ride = Make("Ride");
    GameObject* seat = Make("Seat", ride);
    auto* anim = ride->AddComponent<Animation>();
    // Cleared before the clip is set, so that playback starts only with the explicit Play below.
    anim->playAutomatically = false;
    anim->SetClip(Clip(kSwing));
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(anim->length(), 4.0f);

    anim->SetNormalizedTime(0);
    anim->Play();
    Frames(30); // 1 s of 4
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_NEAR(anim->normalizedTime(), 0.25f, 1e-5f);
    EXPECT_NEAR(seat->transform().localPosition().y, 2.0f, 1e-4f);
    // A quaternion stores half the angle, so a 90 degree turn about y has the y component
    // sin(45°), about 0.707.
    EXPECT_NEAR(ride->transform().rotation().y, std::sin(glm::radians(45.0f)), 1e-4f)
        << "turned 90 degrees";

    // 30 + 89 = 119 frames at 30 a second are 3.97 s; the 120th reaches the length and ends
    // playback.
    Frames(89);
    EXPECT_TRUE(anim->isPlaying()) << "one frame short of 4 s";
    Frames(1);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(seat->transform().localPosition().y, 0.0f, 1e-4f) << "holds the last pose";

    // Half of 4 s is the seat's peak. Sample writes that pose at once, with no frame run and no
    // playback.
    anim->SetNormalizedTime(0.5f);
    anim->Sample();
    EXPECT_NEAR(seat->transform().localPosition().y, 4.0f, 1e-4f);
    EXPECT_FALSE(anim->isPlaying()) << "setting the time does not start it";
    anim->Rewind();
    anim->Play();
    // 15 frames from the start are 0.5 s, a quarter of the way up to 4.
    Frames(15);
    EXPECT_NEAR(seat->transform().localPosition().y, 1.0f, 1e-4f);
    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(anim->time(), 0.0f);
}

TEST_F(AnimationPlayback, LoopingClipWrapsAndPlayAfterTheEndStartsOver) {
    GameObject* ride = Make("Ride");
    GameObject* seat = Make("Seat", ride);
    auto* anim = ride->AddComponent<Animation>();
    anim->playAutomatically = false;
    anim->SetClip(Clip(kSwing, true));
    anim->Play();
    // 5 s wraps to 5 - 4 = 1 s, where the seat is halfway up.
    Frames(150); // 5 s: one pass and a quarter
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_NEAR(anim->time(), 1.0f, 1e-3f);
    EXPECT_NEAR(seat->transform().localPosition().y, 2.0f, 1e-3f);

    anim->SetClip(Clip(kSwing, false));
    anim->Play();
    // 125 frames are 4.17 s, longer than the whole clip, so it has ended wherever playback began.
    Frames(125);
    EXPECT_FALSE(anim->isPlaying());
    // The time must be back at 0 as soon as Play returns; no frame runs before the check.
    anim->Play();
    EXPECT_EQ(anim->time(), 0.0f) << "a finished clip starts from the beginning";
    EXPECT_TRUE(anim->isPlaying());
}

// The first four documents have no length either, yet the error must still name the fault in the
// curves. The last has a valid curve, which leaves the length as its fault.
TEST(AnimationClipFile, MalformedClipsAreRejected) {
    struct Case {
        const char* json;
        const char* message;
    };
    for (
        Case c :
        {Case{R"({ "curves": [] })",
              "at /curves: expected an array \"curves\" with at least one curve"},
         Case{R"({ "curves": [ { "property": "colour", "keys": [ [0, [0, 0, 0]] ] } ] })",
              "at /curves/0/property: expected \"position\", \"rotation\" or \"scale\""},
         Case{
             R"({ "curves": [ { "property": "position", "keys": [ [1, [0, 0, 0]], [0.5, [0, 1, 0]] ] } ] })",
             "at /curves/0/keys/1/0: key times must rise"},
         Case{R"({ "curves": [ { "property": "position", "keys": [ [0, [0, 0]] ] } ] })",
              "at /curves/0/keys/0/1: expected an array of 3 numbers"},
         Case{R"({ "curves": [ { "property": "position", "keys": [ [0, [0, 0, 0]] ] } ] })",
              "at /length: expected a clip length above 0"}}) {
        SCOPED_TRACE(c.json);
        std::string error;
        EXPECT_FALSE(AnimationClip::Parse(c.json, "Clips/Bad", error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

struct AnimationContent : EngineFixture {
    AnimationContent() : EngineFixture(EngineDef{.contentRoot = QB_TEST_DATA "/animation"}) {}
};

TEST_F(AnimationContent, DefaultClipComesFromItsResourcePathAndPlaysAutomatically) {
    ASSERT_TRUE(engine.scenes().LoadSceneNow("Pack"));
    auto* anim = engine.FindByPath("Swing")->GetComponent<Animation>();
    EXPECT_EQ(anim->length(), 4.0f);
    EXPECT_TRUE(anim->isPlaying());
    // 60 frames are 2 s, the seat's peak, reached without a call to Play.
    Frames(60);
    EXPECT_NEAR(engine.FindByPath("Swing/Seat")->transform().localPosition().y, 4.0f, 1e-3f);

    GameObject* other = Make("Other");
    auto* bad = other->AddComponent<Animation>();
    bad->clip = "Clips/Backwards";
    // A clip that fails to load counts as length 0, and by the time length returns the failure has
    // been logged.
    EXPECT_EQ(bad->length(), 0.0f);
    EXPECT_EQ(capture.Count("Backwards.json: at /curves/0/keys/1/0: key times must rise"), 1);
    bad->Play();
    EXPECT_FALSE(bad->isPlaying());
    // Play on the failed clip must not log the file's error a second time.
    EXPECT_EQ(capture.Count("Backwards.json"), 1) << "reported once";
}

} // namespace
} // namespace qb::test

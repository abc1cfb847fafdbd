// The mixer: decibels to gain, exposed parameters, group chains, content files.
#include "AudioTestUtil.h"

#include "engine/core/Content.h"
#include "engine/core/Scene.h"

namespace qb::test {
namespace {

// Gain is 10^(dB/20), so -20 dB gives 0.1. Values above 20 dB are held there, which is why 35
// gives 10 as well. At -80 dB and below the gain is exactly 0, while -79.9 still follows the
// formula.
TEST(AudioMixer, DecibelsMapToGain) {
    struct Case {
        float db, gain;
    };
    for (Case c :
         {Case{0, 1}, Case{-6.0206f, 0.5f}, Case{-20, 0.1f}, Case{-40, 0.01f}, Case{6.0206f, 2},
          Case{20, 10}, Case{35, 10}, Case{-79.9f, 1.0116e-4f}, Case{-80, 0}, Case{-120, 0}}) {
        SCOPED_TRACE(c.db);
        // The tolerance is relative, as the gains span five orders of magnitude; the small
        // constant covers rows that expect 0.
        EXPECT_NEAR(AudioMixer::DbToGain(c.db), c.gain, c.gain * 1e-3f + 1e-9f);
    }
    EXPECT_EQ(AudioMixer::DbToGain(-80), 0.0f) << "-80 dB is silence, not just quiet";
    EXPECT_NEAR(AudioMixer::GainToDb(0.5f), -6.0206f, 1e-3f);
    // The logarithm of 0 has no finite value, so the floor is returned.
    EXPECT_EQ(AudioMixer::GainToDb(0), -80.0f);
}

// Builds Master with the children Music and Sound, and Effects below Sound. Effects has no exposed
// parameter, so its gain can change here only through Sound or Master. No volumes are given, and
// the tests rely on every group starting at 0 dB.
std::shared_ptr<AudioMixer> GameMixer() {
    std::string error;
    auto m = AudioMixer::Parse(R"({ "master": { "children": [ { "name": "Music" },
                                   { "name": "Sound", "children": [ { "name": "Effects" } ] } ] },
                                   "exposed": { "MusicVolume": "Music", "SoundVolume": "Sound", "MasterVolume": "Master" } })",
                               "Mixers/Game", error);
    // A failed parse is recorded but does not stop the test, so the result may then be null.
    EXPECT_TRUE(m) << error;
    return m;
}

using AudioMixerGroups = AudioFixture;

TEST_F(AudioMixerGroups, ExposedParametersMoveTheirGroupsVolume) {
    auto mixer = GameMixer();
    auto effects = mixer->FindGroup("Effects");
    ASSERT_TRUE(effects);
    EXPECT_EQ(effects->Gain(), 1.0f);
    EXPECT_TRUE(mixer->SetFloat("SoundVolume", -6.0206f));
    EXPECT_NEAR(effects->Gain(), 0.5f, 1e-4f) << "a child follows its parent";
    EXPECT_TRUE(mixer->SetFloat("MasterVolume", -6.0206f));
    // Sound and Master each contribute 0.5, hence 0.25 for Effects. Music has only Master above it
    // and gets 0.5.
    EXPECT_NEAR(effects->Gain(), 0.25f, 1e-4f) << "gains multiply down the chain";
    EXPECT_NEAR(mixer->FindGroup("Music")->Gain(), 0.5f, 1e-4f);
    float db = 0;
    EXPECT_TRUE(mixer->GetFloat("SoundVolume", db));
    EXPECT_NEAR(db, -6.0206f, 1e-4f);

    // A settings slider at 0 writes the minimum attenuation: the branch goes silent.
    EXPECT_TRUE(mixer->SetFloat("SoundVolume", -80));
    // A zero anywhere in the chain makes the product zero, whatever Effects has set itself.
    EXPECT_EQ(effects->Gain(), 0.0f);
    EXPECT_GT(mixer->FindGroup("Music")->Gain(), 0.0f);
    // An out-of-range value still counts as success: it is clamped to 20 dB, and reading it back
    // returns the clamped value.
    EXPECT_TRUE(mixer->SetFloat("MusicVolume", 50));
    EXPECT_TRUE(mixer->GetFloat("MusicVolume", db));
    EXPECT_EQ(db, 20.0f) << "clamped to the ceiling";
    // Clearing drops the override, and the parameter reads the group's own volume again, which is
    // 0 dB here.
    EXPECT_TRUE(mixer->ClearFloat("SoundVolume"));
    EXPECT_TRUE(mixer->GetFloat("SoundVolume", db));
    EXPECT_EQ(db, 0.0f);

    EXPECT_FALSE(mixer->SetFloat("musicVolume", 0)) << "names are exact";
    EXPECT_FALSE(mixer->SetFloat("musicVolume", 0));
    // Two failed calls with the same name log one message, so a caller repeating the mistake every
    // frame does not flood the log.
    EXPECT_EQ(capture.Count("no exposed parameter 'musicVolume'"), 1);
    // NaN compares false with any limit, so clamping by comparison might let it through; it is
    // refused instead.
    EXPECT_FALSE(mixer->SetFloat("MusicVolume", std::nanf("")));
    EXPECT_FALSE(mixer->GetFloat("Nothing", db));
}

TEST_F(AudioMixerGroups, SourcesAreHeardThroughTheirGroupsGain) {
    CaptureOutput* out = Capture();
    auto mixer = GameMixer();
    AudioSource* music = Source("Music");
    music->clip = Constant(1.0f, 0.5f);
    music->volume = 0.5f;
    music->outputAudioMixerGroup = mixer->FindGroup("Music");
    AudioSource* bark = Source("Bark");
    bark->clip = Constant(1.0f, 0.25f);
    bark->outputAudioMixerGroup = mixer->FindGroup("Effects");
    music->Play();
    bark->Play();
    mixer->SetFloat("MusicVolume", -6.0206f);
    mixer->SetFloat("SoundVolume", -80);
    Frames(1);
    // Music gives 0.5 (clip) × 0.5 (volume) × 0.5 (group) = 0.125. Bark passes through Effects,
    // whose parent Sound is at -80 dB, and adds 0.
    EXPECT_NEAR(out->last[10], 0.5f * 0.5f * 0.5f, 1e-5f)
        << "volume × group gain; the muted branch adds nothing";
    EXPECT_NEAR(out->last[11], 0.125f, 1e-5f);
    mixer->SetFloat("SoundVolume", 0);
    Frames(1);
    // With Sound back at 0 dB Bark adds its full 0.25. It kept playing while muted, so it needs no
    // new Play call.
    EXPECT_NEAR(out->last[10], 0.125f + 0.25f, 1e-5f);
    EXPECT_TRUE(bark->isPlaying()) << "silence by the mixer does not stop a source";
}

// A message gives the path of the offending value inside the JSON, so an author can find it in a
// large file. The duplicate case points at the second "A", since the first was fine when it was
// read.
TEST(AudioMixerFile, MalformedMixersAreRejected) {
    struct Case {
        const char* json;
        const char* message;
    };
    for (Case c :
         {Case{R"({ "exposed": {} })", "expected a \"master\" group"},
          Case{R"({ "master": { "children": [ { "volume": 0 } ] } })",
               "at /master/children/0: expected a \"name\""},
          Case{R"({ "master": { "children": [ { "name": "A" }, { "name": "A" } ] } })",
               "at /master/children/1/name: the group name 'A' is used twice"},
          Case{R"({ "master": { "volume": -100 } })",
               "at /master/volume: expected a volume from -80 to 20 dB"},
          Case{R"({ "master": {}, "exposed": { "Music": "Musik" } })",
               "at /exposed/Music: no group named 'Musik'"},
          Case{R"({ "master": { "colour": 1 } })", "at /master/colour: unknown key 'colour'"}}) {
        SCOPED_TRACE(c.json);
        std::string error;
        EXPECT_FALSE(AudioMixer::Parse(c.json, "Mixers/Bad", error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

struct AudioMixerContent : AudioFixture {
    AudioMixerContent() : AudioFixture() {}
};

// A group field reads as the mixer's path, a colon and the group's name. Without the colon part it
// means the master group, as the Music object shows.
TEST(AudioMixerContentFile, GroupFieldsNameTheMixerAndTheGroup) {
    Engine engine(EngineDef{.contentRoot = QB_TEST_DATA "/audio"});
    LogCapture capture(engine.log());
    engine.scenes().CreateScene("Test");
    auto parsed = ParseContentText("inline", R"({ "objects": [
        { "name": "Manager", "components": [ { "type": "AudioSource", "clip": null,
                                               "outputAudioMixerGroup": "Mixers/Game:Effects", "volume": 0.5 } ] },
        { "name": "Music", "components": [ { "type": "AudioSource", "outputAudioMixerGroup": "Mixers/Game" } ] } ] })");
    ASSERT_TRUE(BuildScene(engine, *engine.scenes().activeScene(), *parsed));
    auto* s = engine.FindByPath("Manager")->GetComponent<AudioSource>();
    ASSERT_TRUE(s->outputAudioMixerGroup);
    EXPECT_EQ(s->outputAudioMixerGroup->name(), "Effects");
    // Effects gets its gain from its parent: -6 dB on Sound is a factor of about 0.501.
    EXPECT_NEAR(s->outputAudioMixerGroup->Gain(), AudioMixer::DbToGain(-6), 1e-5f)
        << "the file's -6 dB on Sound";
    // Turning the field back into text must give the form that was read, or saved content would
    // not load again.
    EXPECT_EQ(FieldTraits<std::shared_ptr<AudioMixerGroup>>::ToString(s->outputAudioMixerGroup),
              "Mixers/Game:Effects");
    auto* m = engine.FindByPath("Music")->GetComponent<AudioSource>();
    EXPECT_EQ(m->outputAudioMixerGroup->name(), "Master");
    // Both fields must reach the same mixer object, or a parameter set through one source would
    // leave the other unchanged.
    EXPECT_EQ(m->outputAudioMixerGroup->audioMixer(), s->outputAudioMixerGroup->audioMixer())
        << "one mixer asset";

    auto bad = ParseContentText("bad", R"({ "objects": [
        { "name": "X", "components": [ { "type": "AudioSource", "outputAudioMixerGroup": "Mixers/Game:Voices" } ] } ] })");
    // The mixer itself loads, so it is the unknown group name alone that rejects the content.
    EXPECT_FALSE(BuildScene(engine, *engine.scenes().activeScene(), *bad));
    EXPECT_TRUE(capture.Contains(
        "bad: at /objects/0/components/0/outputAudioMixerGroup: audio mixer 'Mixers/Game' "
        "has no group 'Voices'"));
}

} // namespace
} // namespace qb::test

// The sound service: one live manager across scene loads, the named jingles, the clip form
// cutting off the previous clip, music mute that keeps time, and the button click.
#include "TestEngine.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Script.h"
#include "engine/ui/Selectable.h"
#include "sound/AudioManager.h"
#include "sound/AudioManagerLoader.h"
#include "sound/ButtonSound.h"

namespace qb::test {
namespace {

// Drives the audio manager on a small object tree and judges it by what its three sources report:
// clip, play time, mute and one-shot count. MakeManager() builds a root with child sources and
// hands them to the manager; the tests then ask for sounds, step frames and read the sources. A
// step is a thirtieth of a second, so the time limits in the checks are frame counts in disguise.
// The live manager is shared through AudioManager::main, which the scene-load and loader tests
// rely on.
std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds) {
    // The length is passed as a sample count, cut to a whole number: 0.5 s gives 4000 samples at
    // 8000 a second.
    return AudioClip::Create(name, int(seconds * 8000), 1, 8000);
}

struct AudioManagerTest : EngineFixture {
    AudioManagerTest() : EngineFixture(EngineDef{.contentRoot = QB_TEST_DATA "/hud"}) {}

    /// A manager on a root object with its three sources, as the game's template has it.
    AudioManager* MakeManager(const std::string& name, bool withUiSource = true) {
        GameObject* root = Make(name);
        auto source = [&](const char* child) {
            auto* s = Make(child, root)->AddComponent<AudioSource>();
            // Keeps each source silent until the manager plays it; the scenario test expects the
            // button source not to be playing.
            s->playOnAwake = false;
            return s;
        };
        AudioSource* music = source("Music");
        AudioSource* ui = withUiSource ? source("Ui") : nullptr;
        AudioSource* button = source("Button");
        // The manager becomes AudioManager::main without a frame being stepped, as the first test
        // checks; its sources and clips are assigned only after it has been added.
        auto* m = root->AddComponent<AudioManager>();
        m->backgroundSource = music;
        m->uiSource = ui;
        m->buttonSource = button;
        button->clip = Clip("Click", 0.2f);
        // This jingle is requested as "Gold"; "Coins" counts as an unknown name, as a test below
        // shows.
        m->coinsClip = Clip("Gold", 0.5f);
        m->levelUpClip = Clip("LevelUp", 1.0f);
        return m;
    }
};

TEST_F(AudioManagerTest, TheFirstManagerSurvivesSceneLoadsAndLaterOnesRemoveThemselves) {
    AudioManager* first = MakeManager("Audio");
    EXPECT_EQ(AudioManager::main.Get(), first);
    EXPECT_TRUE(first->gameObject().dontDestroyOnLoad);
    first->PlayBackGroundMusic(Clip("Yard", 30));
    // Ten frames are about 0.33 s, clear of the 0.2 s limit below.
    Frames(10);
    const float before = first->backgroundSource->time();
    EXPECT_GT(before, 0.2f);

    // The next scene carries a manager of its own.
    ASSERT_TRUE(engine.scenes().LoadScene("Second"));
    Frames(2);
    EXPECT_EQ(AudioManager::main.Get(), first);
    EXPECT_EQ(engine.FindObjectsOfType<AudioManager>(true).size(), 1u);
    EXPECT_EQ(engine.FindByPath("LateAudioManager", true), nullptr);
    // Shows that the new scene did arrive, so the absent LateAudioManager was removed and not
    // merely never loaded.
    EXPECT_NE(engine.FindByPath("Floor"), nullptr);
    EXPECT_TRUE(first->backgroundSource->isPlaying()) << "the music goes on through the load";
    EXPECT_GT(first->backgroundSource->time(), before);

    // A manager added by code later goes the same way.
    AudioManager* late = MakeManager("AnotherAudio");
    Frames(1);
    EXPECT_TRUE(late->IsDestroyed());
    EXPECT_EQ(AudioManager::main.Get(), first);
}

TEST_F(AudioManagerTest, JinglesPlayOverTheClipAndAClipCutsOffTheLastOne) {
    AudioManager* m = MakeManager("Audio");
    AudioSource& ui = *m->uiSource;
    // Two seconds outlast the few frames stepped here, so the clip is still sounding when the
    // jingles join it.
    auto drop = Clip("Drop", 2);
    m->PlaySound(drop);
    Frames(3);
    m->PlaySound(std::string("Gold"));
    Frames(1);
    EXPECT_EQ(ui.clip, drop) << "a jingle never replaces the source's clip";
    EXPECT_EQ(ui.oneShotCount(), 1);
    // Four frames have passed, about 0.13 s. Had the jingle restarted the source, one frame would
    // show only 0.03 s and fail.
    EXPECT_GT(ui.time(), 0.05f) << "the clip sounds on together with the jingle";

    m->PlaySound(std::string("LevelUp"));
    m->PlaySound(std::string("LevelUp"));
    Frames(1);
    // The 0.5 s Gold jingle is still sounding two frames after its start, so it counts along with
    // the two LevelUps. Stepping many more frames before this check would lose it.
    EXPECT_EQ(ui.oneShotCount(), 3) << "each request is its own one-shot";

    auto shoot = Clip("Shoot", 2);
    m->PlaySound(shoot);
    Frames(1);
    EXPECT_EQ(ui.clip, shoot);
    // One frame after a restart is 0.03 s; a source that ran on from the first clip would stand at
    // six frames, 0.2 s.
    EXPECT_LT(ui.time(), 0.1f) << "the second clip starts from the beginning";
}

TEST_F(AudioManagerTest, UnknownJingleNamesWarnAndPlayNothing) {
    AudioManager* m = MakeManager("Audio");
    // Names match by exact case, and an empty name is as unknown as a wrong one.
    for (const char* name : {"gold", "GOLD", "Coins", ""}) {
        // Without this the warnings of earlier names would add up and the count of 1 would hold
        // for the first name only.
        capture.Clear();
        m->PlaySound(std::string(name));
        EXPECT_EQ(capture.Count("No This AudioClip"), 1) << name;
    }
    EXPECT_EQ(m->uiSource->oneShotCount(), 0);
    EXPECT_FALSE(m->uiSource->isPlaying());
}

TEST_F(AudioManagerTest, WithoutAnInterfaceSourceJinglesAndClipsAreSilentNoOps) {
    AudioManager* m = MakeManager("Audio", /*withUiSource=*/false);
    m->PlaySound(std::string("Gold"));
    m->PlaySound(std::string("nonsense"));
    m->PlaySound(Clip("Drop", 1));
    // Even "nonsense" gives no warning: without an interface source the name is not complained
    // about.
    EXPECT_FALSE(capture.Contains("No This AudioClip"));
}

TEST_F(AudioManagerTest, MutedMusicKeepsAdvancingAndIsHeardAgainFromWhereItIs) {
    AudioManager* m = MakeManager("Audio");
    AudioSource& music = *m->backgroundSource;
    m->PlayBackGroundMusic(Clip("Yard", 30));
    Frames(6);
    m->SetMusicMute(true);
    const float mutedAt = music.time();
    Frames(15);
    EXPECT_TRUE(music.mute);
    EXPECT_TRUE(music.isPlaying());
    // Fifteen frames are 0.5 s; the tolerance allows for one frame more or less.
    EXPECT_NEAR(music.time() - mutedAt, 15.0f / 30.0f, 0.05f);
    m->SetMusicMute(false);
    EXPECT_FALSE(music.mute);
    EXPECT_GT(music.time(), mutedAt + 0.4f) << "unmuting does not restart the music";

    m->SetMusicValue(0.25f);
    EXPECT_FLOAT_EQ(music.volume, 0.25f);
    m->PlayBackGroundMusic(Clip("Room", 30));
    Frames(1);
    EXPECT_EQ(music.clip->name(), "Room");
    EXPECT_LT(music.time(), 0.1f) << "new music starts from the beginning";
}

TEST_F(AudioManagerTest, ButtonsWithButtonSoundPlayTheClickFromTheStart) {
    AudioManager* m = MakeManager("Audio");
    GameObject* go = Make("Play");
    auto* button = go->AddComponent<Button>();
    go->AddComponent<ButtonSound>();
    Frames(1); // Start adds the listener
    EXPECT_TRUE(button->Press());
    Frames(2);
    AudioSource& click = *m->buttonSource;
    EXPECT_TRUE(click.isPlaying());
    // Two frames in, about 0.07 s, the 0.2 s click is still sounding. More frames here could let
    // it end before the second press.
    const float t = click.time();
    EXPECT_GT(t, 0.0f);
    EXPECT_TRUE(button->Press());
    Frames(1);
    // After a restart one frame gives 0.03 s, below t; a click that simply ran on would read 0.1
    // s.
    EXPECT_LT(click.time(), t) << "a second click restarts the sound";
}

} // namespace
} // namespace qb::test

namespace qb::test {
namespace {

TEST_F(AudioManagerTest, TheLoaderCreatesAManagerOnlyWhenNoneIsLive) {
    // The object is inactive while the loader is added, so managerTemplate is set before
    // activation sets the loader going.
    auto load = [&] {
        GameObject* go = Make("Loader");
        go->SetActive(false);
        go->AddComponent<AudioManagerLoader>()->managerTemplate = "Audio/TestManager";
        go->SetActive(true);
    };
    load();
    // Read with no frame in between: activating the loader must create the manager at once.
    AudioManager* made = AudioManager::main.Get();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().transform().parent(), nullptr)
        << "a root, so it can survive loads";
    EXPECT_TRUE(made->gameObject().dontDestroyOnLoad);
    // The second loader finds a live manager; the frame after it gives any surplus one time to
    // show up in the count.
    load();
    Frames(1);
    EXPECT_EQ(AudioManager::main.Get(), made);
    EXPECT_EQ(engine.FindObjectsOfType<AudioManager>(true).size(), 1u);
}

TEST_F(AudioManagerTest, ScenarioExpectationsReadTheManagersSources) {
    AudioManager* m = MakeManager("Audio");
    m->PlayBackGroundMusic(Clip("Yard", 30));
    m->PlaySound(std::string("LevelUp"));
    m->PlaySound(std::string("LevelUp"));
    Frames(1);
    ScriptContext ctx{engine};
    // Runs one line as a scenario would: split it into arguments, then pass them to the handler
    // registered under "audio". The line itself leaves out that word.
    auto expect = [&](const std::string& line) {
        ScriptArgs a;
        EXPECT_TRUE(ScriptCommands::Tokenize(line, a));
        return (*ScriptCommands::FindExpect("audio"))(ctx, a);
    };
    EXPECT_TRUE(expect("music playing == true"));
    EXPECT_TRUE(expect("music clip == Yard"));
    // Both one-second LevelUps are still sounding after the single frame.
    EXPECT_TRUE(expect("ui oneshots == 2"));
    EXPECT_TRUE(expect("button playing == false"));
    EXPECT_FALSE(expect("ui oneshots == 1"));
    // The context is shared by all the lines, so the message is read straight after the line that
    // failed.
    EXPECT_EQ(ctx.error, "audio ui oneshots is 2, expected == 1");
    // An unknown source, an unknown property and a missing comparison: each splits into arguments
    // without trouble, and it is the handler that must refuse it.
    for (const char* bad : {"radio playing == true", "music colour == red", "music playing"})
        EXPECT_FALSE(expect(bad)) << bad;
}

} // namespace
} // namespace qb::test

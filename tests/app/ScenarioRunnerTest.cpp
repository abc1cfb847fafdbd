// The scenario driver: commands, expectations and how a failure is reported.
#include "TestEngine.h"

#include "app/Scenario.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "profile/PlayerPrefsKey.h"

namespace qb::test {
namespace {

// One field of each kind the scripts read or write: whole number, float, text, vector and object
// reference. The starting values matter, since the expectations below are worked out from level 3
// and health 50.
struct Gauge : Component {
    int level = 3;
    float health = 50;
    std::string label = "dog";
    Vec3 spot{1, 2, 3};
    Ref<GameObject> panel;
    void Hurt(float amount) { health -= amount; }
};
// Scripts reach fields and methods by these reflected names. A field added to Gauge but not listed
// here would be reported as "has no field".
QB_REFLECT(Gauge, qb::Component,
           QB_FIELD(level) QB_FIELD(health) QB_FIELD(label) QB_FIELD(spot) QB_FIELD(panel)
               QB_OP(Hurt));

struct ScenarioTest : EngineFixture {
    ScenarioTest() {
        // The run state is static and outlives an engine, so it is cleared before each test rather
        // than inherited from the one before.
        PlayerPrefsKey::ResetRunState();
        GameObject* hud = Make("Canvas");
        GameObject* panel = Make("RevivePanel", hud);
        // The panel is switched off on purpose: scripts must be able to name an inactive object,
        // both through @Gauge.panel and by its path under Canvas.
        panel->SetActive(false);
        hud->AddComponent<Gauge>()->panel = panel;
    }
    // Each call makes a fresh runner, so its error and output belong to this script alone. The
    // engine is not renewed: fields and prefs changed by one script are still changed for the next
    // one in the same test. The runner is kept as a member so that a test can read error() and
    // output() after the run.
    bool Run(const std::string& script) {
        runner = std::make_unique<ScenarioRunner>(engine, nullptr);
        runner->LoadText("test.scn", script);
        return runner->RunToEnd();
    }
    std::unique_ptr<ScenarioRunner> runner;
};

TEST_F(ScenarioTest, CommandsSetCallWaitAndExpect) {
    // Health goes from 50 to 37.5 after Hurt 12.5. The vector is compared with a tolerance, so
    // 3.00001 matches a stored 3. Taking 100 coins from 60 leaves 0, not -40.
    EXPECT_TRUE(Run(R"(
# comments and blank lines are fine

set @Gauge level 7
expect @Gauge level == 7
call @Gauge Hurt 12.5
expect @Gauge health == 37.5
expect @Gauge health < 40
expect @Gauge label == "dog"
expect @Gauge spot == (1, 2, 3.00001)
expect active @Gauge.panel false
expect active Canvas/RevivePanel false
set prefs int GameCoins 60
expect prefs int GameCoins == 60
expect prefs absent CurrentDog
call PlayerPrefsKey::AddGameCoins -100
expect prefs int GameCoins == 0
set PlayerPrefsKey::_sceneToLoad "Yard"
expect PlayerPrefsKey::_sceneToLoad == "Yard"
expect PlayerPrefsKey::MaxHealth == 100
wait 1
print @Gauge health
)")) << runner->error();
    // Of all these commands only "wait 1" moves the game clock; the others are done without
    // passing time.
    EXPECT_NEAR(engine.time().time, 1.0, 1e-3);
    ASSERT_EQ(runner->output().size(), 1u);
    EXPECT_EQ(runner->output()[0], "@Gauge health = 37.5");
}

TEST_F(ScenarioTest, AFailureNamesTheFileTheLineAndTheValueSeen) {
    struct Case {
        const char* script;
        const char* message;
    };
    // All cases share one engine, so their order counts: the first expects to see level 3, and no
    // case before or after it manages to change that. Lines are counted from 1, and a message only
    // has to contain the given text.
    const Case cases[] = {
        {"wait 0.1\nexpect @Gauge level == 4\n",
         "test.scn:2: expect @Gauge level == 4\n  expected @Gauge level == 4, seen 3"},
        {"expect @Nobody level == 4", "no active component of type 'Nobody'"},
        {"expect @Gauge nothing == 4", "Gauge has no field 'nothing'"},
        {"set @Gauge level lots", "cannot set level to lots"},
        {"dance wildly", "unknown command 'dance'"},
        {"expect @Gauge level =~ 4", "unknown comparison '=~'"},
        {"expect scene Elsewhere", "expected scene Elsewhere, seen Test"},
        {"expect log \"never said\"", "none was written"},
        {"expect prefs absent X\nset prefs int X 1\nexpect prefs absent X", "test.scn:3"},
        {"call @Gauge Hurt", "expects 1 argument(s), got 0"},
        {"scene NoSuchScene", "no scene named 'NoSuchScene'"},
        {"set @Gauge label \"unclosed", "unclosed quote"},
        // Numbers a script cannot hold are errors naming the line, never an exception.
        {"wait 0.1\nseed o", "test.scn:2: seed o\n  'o' is not a whole number"},
        {"seed 99999999999999999999999",
         "test.scn:1: seed 99999999999999999999999\n  '99999999999999999999999' is not a whole"},
        {"frames 99999999999999999999", "test.scn:1: frames 99999999999999999999"},
        {"set prefs int GameCoins 99999999999", "not a whole number"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Run(c.script)) << c.script;
        EXPECT_NE(runner->error().find(c.message), std::string::npos)
            << c.script << "\n  got: " << runner->error();
    }
}

TEST_F(ScenarioTest, ModulesAddCommandsAndExpectations) {
    // Static, so that the handlers can use it without capturing anything. They are registered with
    // ScriptCommands rather than with a runner, and a captured local could be gone by the time one
    // is called.
    static int pokes = 0;
    ScriptCommands::Register("poke", [](ScriptContext& ctx, const ScriptArgs& a) {
        pokes += a.empty() ? 1 : std::stoi(a[0]);
        // A command asks for game time by setting the frames to run before the next line is read.
        ctx.framesToRun = 2;
        return true;
    });
    ScriptCommands::RegisterExpect("pokes", [](ScriptContext& ctx, const ScriptArgs& a) {
        // Fail records what was seen, and its result becomes the handler's own, so a mismatch ends
        // as a failed expectation.
        return std::to_string(pokes) == a.at(0) || ctx.Fail("pokes " + std::to_string(pokes));
    });
    const int64_t before = engine.time().frameCount;
    EXPECT_TRUE(Run("poke 3\npoke\nexpect pokes 4")) << runner->error();
    // Two pokes at 2 frames each make 4; the expectation itself runs none. The poke total is also
    // 4, but from 3 + 1.
    EXPECT_EQ(engine.time().frameCount - before, 4);
}

TEST_F(ScenarioTest, QuotedPathsWithBlanksWorkInEveryCommand) {
    GameObject* den = Make("Wolf Den");
    // Canvas has a Gauge too, at level 3. The 9 shows that a quoted path reaches this object's own
    // component.
    den->AddComponent<Gauge>()->level = 9;
    EXPECT_TRUE(Run(R"(
set "Wolf Den" level 4
expect "Wolf Den" level == 4
call "Wolf Den" Hurt 10
expect "Wolf Den" health == 40
print "Wolf Den" level
expect active "Wolf Den" true
set active "Wolf Den" off
expect active "Wolf Den" false
expect not active "Wolf Den" true
)")) << runner->error();
    ASSERT_EQ(runner->output().size(), 1u);
    // The printed line repeats the path as the script wrote it, quotes included.
    EXPECT_EQ(runner->output()[0], "\"Wolf Den\" level = 4");
    EXPECT_FALSE(den->activeSelf());
}

TEST_F(ScenarioTest, ObjectsAndComponentsAreSwitchedAndRead) {
    GameObject* lamp = Make("Lamp");
    auto* gauge = lamp->AddComponent<Gauge>();
    // Two Gauges exist here, one on Canvas and one on Lamp. "@Gauge" is read only when both are
    // enabled, so the check holds whichever is picked. Switching Lamp back on also shows that a
    // path finds an inactive object.
    EXPECT_TRUE(Run(R"(
expect enabled Lamp Gauge true
set enabled Lamp Gauge off
expect enabled Lamp Gauge false
expect not enabled Lamp Gauge true
set enabled Lamp Gauge on
expect enabled @Gauge true
set active Lamp off
expect active Lamp false
set active Lamp on
expect active Lamp true
)")) << runner->error();
    EXPECT_TRUE(gauge->enabled());
}

TEST_F(ScenarioTest, NotPassesOnAMismatchButNotOnAnError) {
    struct Case {
        const char* script;
        bool passes;
        const char* message;
    };
    // An expectation can hold, not hold, or be impossible to judge. "not" swaps the first two and
    // leaves the third a failure, so a misspelt type or comparison cannot pass unnoticed. A double
    // "not" cancels out: level is 3, so that case passes.
    const Case cases[] = {
        {"expect not @Gauge level == 4", true, ""},
        {"expect not @Gauge level == 3", false, "expected not: @Gauge level == 3; but it holds"},
        {"expect not @Nobody level == 4", false, "no active component of type 'Nobody'"},
        {"expect not scene Elsewhere", true, ""},
        {"expect not log \"never said\"", true, ""},
        {"expect not not @Gauge level == 3", true, ""},
        {"expect not prefs absent GameCoins", false, "but it holds"},
        {"expect not @Gauge level =~ 4", false, "unknown comparison"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.script), c.passes) << c.script << "\n  got: " << runner->error();
        if (!c.passes) {
            EXPECT_NE(runner->error().find(c.message), std::string::npos)
                << c.script << "\n  got: " << runner->error();
        }
    }
}

TEST_F(ScenarioTest, LogLinesAreCounted) {
    EXPECT_TRUE(Run(R"(
call @Gauge Hurt 1
expect log "barked" count 0
)")) << runner->error();
    Log::Info("barked at the gate");
    Log::Info("barked again");
    // The same runner is loaded again instead of calling Run, which would replace the one that was
    // there when the two lines were logged.
    runner->LoadText("more.scn", R"(
expect log "barked" count 2
expect log "barked" count >= 1
expect not log "barked" count 1
)");
    EXPECT_TRUE(runner->RunToEnd()) << runner->error();
    // A count with no comparison sign means exactly that many, as the "== 1" in the message shows.
    runner->LoadText("once.scn", "expect log \"barked\" count 1\n");
    EXPECT_FALSE(runner->RunToEnd());
    EXPECT_NE(runner->error().find("== 1, seen 2"), std::string::npos) << runner->error();
}

TEST_F(ScenarioTest, PrefsTellAbsentFromTheDefault) {
    // A missing key reads as 0, or as the value after "default", and also equals "absent". Once 0
    // is really stored, it is no longer absent and the default of 25 is ignored.
    EXPECT_TRUE(Run(R"(
expect prefs int GameCoins == 0
expect prefs int GameCoins == absent
expect prefs int GameCoins == 25 default 25
expect prefs string Name == "Rex" default "Rex"
set prefs int GameCoins 0
expect prefs int GameCoins != absent
expect prefs int GameCoins == 0 default 25
)")) << runner->error();
    EXPECT_FALSE(Run("expect prefs int Bones == 3"));
    EXPECT_NE(runner->error().find("seen 0 (not stored: the default)"), std::string::npos)
        << runner->error();
}

TEST_F(ScenarioTest, ValuesKeptOutsideComponentsCanBeExpected) {
    // These values differ from a full 1280-wide screen, so the script must be reading the live
    // state. The named sleep constant reads as the plain number -1.
    engine.screen().safeArea = {10, 20, 1260, 680};
    engine.screen().sleepTimeout = ScreenState::kNeverSleep;
    EXPECT_TRUE(Run(R"(
expect screen safeArea == (10, 20, 1260, 680)
expect screen sleepTimeout == -1
expect screen width == 1280
expect app targetFrameRate == 30
expect app timeScale == 1
expect not app paused == true
)")) << runner->error();
}

TEST_F(ScenarioTest, AnyAudioSourceCanBeHeard) {
    GameObject* car = Make("Parked Car");
    // The source sits on the child while the script names the parent, so the search has to go down
    // the hierarchy.
    GameObject* horn = Make("Horn", car);
    auto* source = horn->AddComponent<AudioSource>();
    source->clip = AudioClip::Create("beep", 22050, 1, 44100);
    EXPECT_TRUE(Run("expect not playing \"Parked Car\"\nexpect playing \"Parked Car\" false"))
        << runner->error();
    source->Play();
    EXPECT_TRUE(Run("expect playing \"Parked Car\"\nexpect playing \"Parked Car\" true"))
        << runner->error();
    // Canvas has no source at all, and that is an error rather than "not playing".
    EXPECT_FALSE(Run("expect playing Canvas"));
    EXPECT_NE(runner->error().find("has no audio source"), std::string::npos) << runner->error();
}

TEST_F(ScenarioTest, BadArgumentsAreClearErrorsNamingTheLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    // A number can be refused for its form or its size. 99999999999 does not fit a 32-bit int,
    // 1e99 is past the largest float, and "wait 1e30" is a readable number but too long a wait.
    // "seed -1" is refused instead of wrapping round to a huge unsigned value.
    const Case cases[] = {
        {"seed o", "test.scn:1: seed o\n  'o' is not a whole number"},
        {"seed 99999999999999999999999", "'99999999999999999999999' is not a whole number"},
        {"seed -1", "'-1' is not a whole number"},
        {"seed", "usage: seed N"},
        {"seed 1 2", "usage: seed N"},
        {"frames 1\nframes many", "test.scn:2: frames many\n  'many' is not a whole number"},
        {"frames 99999999999", "is not a whole number"},
        {"wait soon", "'soon' is not a number"},
        {"wait 1e30", "is too long"},
        {"set prefs int GameCoins lots", "'lots' is not a whole number"},
        {"set prefs float Volume 1e99", "'1e99' is not a number"},
        {"set active Canvas maybe", "'maybe' is not true, false, on or off"},
        {"set active Nowhere on", "no object at 'Nowhere'"},
        {"expect enabled Canvas NoSuchType true", "no component type 'NoSuchType'"},
        {"expect log \"x\" count lots", "'lots' is not a whole number"},
        {"expect prefs int GameCoins == 1 default lots", "'lots' is not a whole number"},
        {"prefs disk", "usage: prefs memory"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Run(c.script)) << c.script;
        EXPECT_NE(runner->error().find(c.message), std::string::npos)
            << c.script << "\n  got: " << runner->error();
    }
    // This is 2^64 - 1, the largest unsigned 64-bit number, so the seed's full range is accepted
    // right up to its end.
    EXPECT_TRUE(Run("seed 18446744073709551615")) << runner->error();
}

} // namespace
} // namespace qb::test

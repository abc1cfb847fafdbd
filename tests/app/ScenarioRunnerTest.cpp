// The scenario driver: commands, expectations and how a failure is reported.
#include "TestEngine.h"

#include "app/Scenario.h"
#include "profile/PlayerPrefsKey.h"

namespace qb::test {
namespace {

struct Gauge : Component {
    int level = 3;
    float health = 50;
    std::string label = "dog";
    Vec3 spot{1, 2, 3};
    Ref<GameObject> panel;
    void Hurt(float amount) { health -= amount; }
};
QB_REFLECT(Gauge, qb::Component,
           QB_FIELD(level) QB_FIELD(health) QB_FIELD(label) QB_FIELD(spot) QB_FIELD(panel)
               QB_OP(Hurt));

struct ScenarioTest : EngineFixture {
    ScenarioTest() {
        PlayerPrefsKey::ResetRunState();
        GameObject* hud = Make("Canvas");
        GameObject* panel = Make("RevivePanel", hud);
        panel->SetActive(false);
        hud->AddComponent<Gauge>()->panel = panel;
    }
    bool Run(const std::string& script) {
        runner = std::make_unique<ScenarioRunner>(engine, nullptr);
        runner->LoadText("test.scn", script);
        return runner->RunToEnd();
    }
    std::unique_ptr<ScenarioRunner> runner;
};

TEST_F(ScenarioTest, CommandsSetCallWaitAndExpect) {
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
    EXPECT_NEAR(engine.time().time, 1.0, 1e-3);
    ASSERT_EQ(runner->output().size(), 1u);
    EXPECT_EQ(runner->output()[0], "@Gauge health = 37.5");
}

TEST_F(ScenarioTest, AFailureNamesTheFileTheLineAndTheValueSeen) {
    struct Case {
        const char* script;
        const char* message;
    };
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
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Run(c.script)) << c.script;
        EXPECT_NE(runner->error().find(c.message), std::string::npos)
            << c.script << "\n  got: " << runner->error();
    }
}

TEST_F(ScenarioTest, ModulesAddCommandsAndExpectations) {
    static int pokes = 0;
    ScriptCommands::Register("poke", [](ScriptContext& ctx, const ScriptArgs& a) {
        pokes += a.empty() ? 1 : std::stoi(a[0]);
        ctx.framesToRun = 2;
        return true;
    });
    ScriptCommands::RegisterExpect("pokes", [](ScriptContext& ctx, const ScriptArgs& a) {
        return std::to_string(pokes) == a.at(0) || ctx.Fail("pokes " + std::to_string(pokes));
    });
    const int64_t before = engine.time().frameCount;
    EXPECT_TRUE(Run("poke 3\npoke\nexpect pokes 4")) << runner->error();
    EXPECT_EQ(engine.time().frameCount - before, 4);
}

} // namespace
} // namespace qb::test

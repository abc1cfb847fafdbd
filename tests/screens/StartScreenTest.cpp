// The start-up screen: safe area, screen kept awake, analytics key by product, first run,
// 30 frames per second and the first level after 3 s.
#include "TestEngine.h"

#include "platform/analytics/Analytics.h"
#include "profile/PlayerPrefsKey.h"
#include "screens/startup/StartScreen.h"

namespace qb::test {
namespace {

// Run state and analytics are reached through their classes, not through the engine, so they
// outlive one test's engine. Both are reset before each test; otherwise a session begun by one
// test would break the check that an unknown product starts none.
struct StartScreenTest : EngineFixture {
    StartScreenTest() {
        PlayerPrefsKey::ResetRunState();
        Analytics::ResetForNewRun();
    }
};

TEST_F(StartScreenTest, AwakeRecordsTheScreenAndStartsTheSession) {
    engine.screen().safeArea = {0, 40, 1280, 640};
    // Starts at 60 so that the 30 checked after one frame must have been set by the screen.
    engine.time().targetFrameRate = 60;
    auto* s = Make("Start")->AddComponent<StartScreen>();
    EXPECT_EQ(PlayerPrefsKey::SafeArea, (Rect{0, 40, 1280, 640}));
    EXPECT_EQ(Screen::sleepTimeout(), ScreenState::kNeverSleep);
    EXPECT_EQ(s->_androidApiKey, "QBAND000000000000001");
    EXPECT_EQ(s->_iosApiKey, "QBIOS000000000000001");
    EXPECT_TRUE(Analytics::SessionStarted());
    EXPECT_FALSE(capture.Contains("QBAND000000000000001")) << "the key is never logged in full";
    EXPECT_EQ(Settings::GetInt("StateDog_0"), 2);
    Frames(1);
    EXPECT_EQ(engine.time().targetFrameRate, 30);
}

TEST_F(StartScreenTest, AnUnknownProductStartsNoSession) {
    // The product name has to change before the component is added, because the key is already
    // chosen when AddComponent returns.
    engine.application().productName = "Some Other Game";
    auto* s = Make("Start")->AddComponent<StartScreen>();
    EXPECT_TRUE(s->_androidApiKey.empty());
    EXPECT_FALSE(Analytics::SessionStarted());
    EXPECT_TRUE(capture.Contains("no key for this product"));
}

TEST_F(StartScreenTest, TheFirstLevelOpensAfterThreeSeconds) {
    auto* s = Make("Start")->AddComponent<StartScreen>();
    s->FirstLevel = "GameScene";
    // 2.9 s and then 0.2 s more, 3.1 s in all, bracket the 3 s delay.
    engine.Advance(2.9f);
    EXPECT_EQ(engine.scenes().activeScene()->name(), "Test");
    engine.Advance(0.2f);
    EXPECT_EQ(engine.scenes().activeScene()->name(), "GameScene");
}

TEST_F(StartScreenTest, AnUnknownFirstLevelKeepsTheGameRunning) {
    auto* s = Make("Start")->AddComponent<StartScreen>();
    s->FirstLevel = "Nowhere";
    engine.Advance(3.5f);
    EXPECT_EQ(engine.scenes().activeScene()->name(), "Test");
    EXPECT_TRUE(capture.Contains("Nowhere"));
}

} // namespace
} // namespace qb::test

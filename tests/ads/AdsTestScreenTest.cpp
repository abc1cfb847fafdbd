// The ads test screen: build positions, a fresh profile after Clear, the promotion button
// watch; and the promotion window's close time.
#include "AdsFixture.h"
#include "ads/AdsTest.h"
#include "engine/core/Settings.h"

using namespace qb;
using namespace qb::test;

namespace {
struct AdsTestScreen : AdsFixture {
    AdsTest* screen = nullptr;
    GameObject* button = nullptr;
    void MakeScreen(bool withButton) {
        GameObject* go = Make("AdsTest");
        if (withButton) {
            // Starts inactive, so a test that later finds it active knows the screen's watch did
            // it. Without a button, crossBtn is set to null.
            button = Make("CrossButton");
            button->SetActive(false);
        }
        screen = go->AddComponent<AdsTest>();
        screen->crossBtn = button;
        Make("Promo")->AddComponent<ads::CrossPromotion>();
    }
};
} // namespace

TEST_F(AdsTestScreen, ButtonsLoadTheScenesAtBuildPositions) {
    const auto& build = engine.scenes().buildList();
    ASSERT_GE(build.size(), 3u);
    struct Case {
        void (*op)(AdsTest&);
        int index;
    };
    // The lambdas capture nothing, which lets them convert to the plain function pointer in Case.
    const Case cases[] = {{[](AdsTest& s) { s.TestScene(); }, 1},
                          {[](AdsTest& s) { s.AdsScene(); }, 2},
                          {[](AdsTest& s) { s.Back(); }, 0}};
    for (const Case& c : cases) {
        // The previous pass left another scene active, so each pass starts from a new one with its
        // own screen.
        engine.scenes().CreateScene("Test");
        MakeScreen(false);
        c.op(*screen);
        Frames(1);
        EXPECT_EQ(Active(), build[size_t(c.index)]);
    }
}

TEST_F(AdsTestScreen, ClearWipesTheProfileSoTheNextSceneStartsFresh) {
    PlayerPrefsKey::AddGameCoins(1000);
    Settings::SetInt("StateDog_0", 2);
    Settings::SetInt("StateDog_3", 2);
    Settings::SetInt("CurrentDog", 3);
    Settings::SetInt("GameSceneindex_0", 1);
    MakeScreen(false);
    screen->Clear();
    // The store is checked before any scene loads, since the start scene writes its defaults back
    // into it.
    EXPECT_EQ(engine.settings().size(), 0u);
    engine.scenes().LoadScene("StartScene");
    Frames(1);
    // The 1000 coins added above are gone and the balance is the starting 200.
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), 200);
    EXPECT_EQ(Settings::GetInt("StateDog_0"), 2) << "first-run defaults";
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(Settings::GetInt("CurrentDog", -1), 0);
    EXPECT_FALSE(Settings::HasKey("StateDog_3"));
    EXPECT_FALSE(Settings::HasKey("GameSceneindex_0"));
}

TEST_F(AdsTestScreen, ThePromotionButtonAppearsAboutASecondAfterTheLoadAndTheWatchThenEnds) {
    // With the promotion ready at 2.5 seconds, the button is still hidden at 2.4 and shown by 3.5.
    // The second of slack leaves room for a watch that looks at intervals rather than every frame.
    ads.promotion().SetLatency(2.5);
    MakeScreen(true);
    engine.Advance(2.4f);
    EXPECT_FALSE(button->activeSelf());
    engine.Advance(1.1f);
    EXPECT_TRUE(button->activeSelf());
    engine.Advance(1.2f);
    button->SetActive(false); // the watch has ended: nothing shows it again
    engine.Advance(5);
    EXPECT_FALSE(button->activeSelf());
}

TEST_F(AdsTestScreen, WithThePromotionNeverLoadingTheButtonStaysHidden) {
    ads.promotion().SetFill(false);
    MakeScreen(true);
    engine.Advance(20);
    EXPECT_FALSE(button->activeSelf());
}

TEST_F(AdsTestScreen, ThePromoWindowOpensAndItsCloseRecordsTheGameTime) {
    ads.promotion().SetLatency(0);
    Application::PinLocalClock(kAfterGrace);
    MakeScreen(false);
    Frames(2);
    screen->ShowPromoWindow(0);
    EXPECT_TRUE(ads.promotion().IsShowing());
    engine.Advance(2);
    ads.promotion().Close();
    EXPECT_NEAR(PlayerPrefsKey::MoreCloseTime, Time::time(), 1e-3);
    // Rules out a close time left at zero or taken when the window opened, as two seconds pass
    // while it is showing.
    EXPECT_GT(PlayerPrefsKey::MoreCloseTime, 1.5f);
    // The interface flag outlasts the close for a moment, and has dropped 0.6 seconds later.
    EXPECT_TRUE(PlayerPrefsKey::IsMouseOverInterface());
    engine.Advance(0.6f);
    EXPECT_FALSE(PlayerPrefsKey::IsMouseOverInterface());
}

// The HUD's resource "OutDoor/UI" as the game ships it: every reference set, the buttons
// bound to the right operations, the coin burst visible in the canvas, the music started.
#include "ExploreFixture.h"

#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/Settings.h"
#include "engine/ui/UiSystem.h"
#include "screens/explore/UiParticleView.h"
#include "sound/AudioManager.h"

namespace qb::test {
namespace {

// Unlike the tests that call Build, these take the HUD from the resource through Load, so a
// reference or binding missing in the shipped data fails here.
struct ExploreContentTest : ExploreFixture {
    ExploreContentTest() { Open(); }
    // Returns void because the ASSERT macros leave the function without a value. The HUD registers
    // itself in ExploreUI::main when created, and the test picks it up from there.
    void Load() {
        ASSERT_NE(engine.resources().Instantiate("OutDoor/UI"), nullptr);
        hud = ExploreUI::main.Get();
        ASSERT_NE(hud, nullptr);
        Frames(2);
    }
    // Clicks the object at a path through the UI system, so the button's own binding runs. A
    // missing object fails without a click and leaves the error text empty. The expectation
    // reports path and error; the returned flag lets the caller stop with ASSERT_TRUE.
    bool Click(const std::string& path) {
        GameObject* go = engine.FindByPath(path, true);
        std::string error;
        const bool ok = go && UiSystem::Get()->Click(*go, error);
        EXPECT_TRUE(ok) << path << ": " << error;
        return ok;
    }
};

TEST_F(ExploreContentTest, EveryReferenceOfTheHudIsSet) {
    Load();
    const TypeInfo* type = TypeRegistry::Find("ExploreUI");
    ASSERT_NE(type, nullptr);
    // Walks the registered fields, so a reference added to the reflection data is checked without
    // a change here. "player" is left out because Load creates no dog; the HUD looks for the
    // controller when it first needs it.
    for (const FieldInfo& f : type->fields)
        if (f.kind == FieldKind::Ref && f.name != "player") {
            EXPECT_NE(f.toString(*hud), "null") << f.name;
        }
    EXPECT_NE(hud->backgroundClip, nullptr);
    EXPECT_EQ(capture.Count("UI event"), 0) << "every binding found its operation";
    for (const LogEntry& e : capture.Entries())
        EXPECT_NE(e.level, LogLevel::Error) << e.text;
}

TEST_F(ExploreContentTest, TheHudBringsTheSoundServiceAndStartsTheMusic) {
    Load();
    AudioManager* audio = AudioManager::main.Get();
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->backgroundSource->isPlaying());
    EXPECT_EQ(audio->backgroundSource->clip, hud->backgroundClip);
    ASSERT_TRUE(Click("UI/MainPanel/PauseButton"));
    Frames(1);
    EXPECT_TRUE(audio->buttonSource->isPlaying()) << "buttons click";
}

TEST_F(ExploreContentTest, ThePausePanelStopsGameTimeUntilItCloses) {
    Load();
    ASSERT_TRUE(Click("UI/MainPanel/PauseButton"));
    // Whether an interstitial comes up is a matter of chance, so both outcomes must lead on to the
    // same checks.
    if (ads.presenter().IsShowing()) // the pause may show an interstitial
        ads.presenter().Close(ads::CloseMode::Now);
    EXPECT_TRUE(engine.FindByPath("UI/PausePanel"));
    EXPECT_EQ(engine.time().timeScale, 0);
    ASSERT_TRUE(Click("UI/PausePanel/Card/ResumeButton"));
    EXPECT_FALSE(engine.FindByPath("UI/PausePanel"));
    EXPECT_EQ(engine.time().timeScale, 1);
}

TEST_F(ExploreContentTest, TheVideoOfferPaysThroughItsYesButton) {
    Load();
    Frames(3);
    ASSERT_TRUE(Click("UI/MainPanel/CoinBox/AddCoinButton"));
    EXPECT_TRUE(Shown(hud->VideoPanel));
    ASSERT_TRUE(Click("UI/VideoPanel/Card/YesButton"));
    EXPECT_FALSE(Shown(hud->VideoPanel));
    FinishVideo(ads::ShowResult::Finished);
    // The starting balance of 200 plus 50 for the video.
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), 250);
    EXPECT_EQ(hud->coinText->text, "250");
}

TEST_F(ExploreContentTest, TheCoinBurstShowsInTheCanvas) {
    Load();
    // No experience is given, as this scene has no dog.
    hud->ShowCoinParticle(5, 0, "Destroy Car");
    Frames(3);
    auto* view = hud->coinParticle->GetComponent<UiParticleView>();
    ASSERT_NE(view, nullptr);
    // The view must draw as many particles as the system holds; the lower bound rules out a match
    // between two empty counts.
    EXPECT_GT(view->shownCount(), 10);
    EXPECT_EQ(view->shownCount(), hud->coinParticle->particleCount());
    engine.Advance(2.1f);
    EXPECT_FALSE(hud->coinParticle->gameObject().activeInHierarchy());
}

} // namespace
} // namespace qb::test

namespace qb::test {
namespace {

// Needs no ads, only a content root with test images, so it builds on the plain engine fixture.
struct ExplorePortraitTest : EngineFixture {
    ExplorePortraitTest() : EngineFixture(EngineDef{.contentRoot = QB_TEST_DATA "/hud"}) {}
    // The root stays inactive until the icon is assigned, so the HUD starts with it in place.
    // "CurrentDog" must be stored before this call, because the portrait is chosen during that
    // start.
    Image* StartHud() {
        GameObject* root = Make("HUD");
        root->SetActive(false);
        auto* hud = root->AddComponent<ExploreUI>();
        auto* icon = Make("Icon", root)->AddComponent<Image>();
        hud->playerIcon = icon;
        root->SetActive(true);
        Frames(1);
        return icon;
    }
};

TEST_F(ExplorePortraitTest, ThePortraitIsTheChosenDogs) {
    Settings::SetInt("CurrentDog", 3);
    EXPECT_EQ(StartHud()->sprite.path, "OutDoor/Player3");
}

TEST_F(ExplorePortraitTest, ADogWithoutAPortraitShowsNoneAndSaysSo) {
    // Dog 5 leads to the path "OutDoor/Player5", which the test content does not provide: the
    // sprite stays empty and the log names the path.
    Settings::SetInt("CurrentDog", 5);
    EXPECT_TRUE(StartHud()->sprite.empty());
    EXPECT_TRUE(capture.Contains("OutDoor/Player5"));
}

} // namespace
} // namespace qb::test

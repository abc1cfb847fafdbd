// The exploration HUD's displays, coins, reward burst, tips, context buttons and the way out.
#include "ExploreFixture.h"

#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "screens/explore/HudByName.h"
#include "sound/AudioManager.h"

#include <functional>

// Stand-ins for world components the HUD hands over to: only their registered names matter.
struct HudTestSpot : qb::Component {
    // The HUD reads this field by its registered name and picks the button from its text.
    std::string ActionName;
    int started = 0;
    void StartAction() { ++started; }
};
struct HudTestAttraction : qb::Component {
    int entered = 0;
    void Enter() { ++entered; }
};
struct HudTestVegetable : qb::Component {
    int bought = 0;
    // The HUD calls the operation by the string "Bug", so the name has to stay exactly as it is,
    // here and in the registration.
    void Bug() { ++bought; }
};
// Registration makes the members reachable by name. It stands outside the namespaces, and the
// warnings checked below print these type names.
QB_REFLECT(HudTestSpot, qb::Component, QB_FIELD(ActionName) QB_OP(StartAction));
QB_REFLECT(HudTestAttraction, qb::Component, QB_OP(Enter));
QB_REFLECT(HudTestVegetable, qb::Component, QB_OP(Bug));

namespace qb::test {
namespace {

struct ExploreUITest : ExploreFixture {
    ExploreUITest() { Open(); }
};

TEST_F(ExploreUITest, DataNamesDriveTheirOwnDisplayOnly) {
    Build();
    struct Case {
        const char* name;
        float current, max;
        std::string level;
        float health, exp;
    };
    // Sets a known start, health 1 and experience 0 / 80 = 0. Each row then lists all three
    // displays, and the ones it does not name keep the value from the row before, so the rows
    // depend on their order.
    hud->UpdateData("Health", 1, 1);
    hud->UpdateData("LevelExp", 0, 80);
    // Sliders get current / max: 30 / 120 = 0.25 and 40 / 80 = 0.5. -20 / 100 is held at 0, and a
    // maximum of 0 gives 0 instead of a division. The level is printed without its maximum or
    // trailing zeros. "Mana" and the lower-case "health" match no display and change nothing.
    for (const Case& c :
         {Case{"Level", 7, 50, "7", 1, 0}, Case{"Level", 2.5f, 50, "2.5", 1, 0},
          Case{"Health", 30, 120, "2.5", 0.25f, 0}, Case{"LevelExp", 40, 80, "2.5", 0.25f, 0.5f},
          Case{"Mana", 3, 4, "2.5", 0.25f, 0.5f}, Case{"health", 1, 1, "2.5", 0.25f, 0.5f},
          Case{"Health", -20, 100, "2.5", 0, 0.5f}, Case{"LevelExp", 5, 0, "2.5", 0, 0}}) {
        hud->UpdateData(c.name, c.current, c.max);
        EXPECT_EQ(hud->playerLevel->text, c.level) << c.name << " " << c.current;
        EXPECT_FLOAT_EQ(hud->healthSlider->value, c.health) << c.name << " " << c.current;
        EXPECT_FLOAT_EQ(hud->LevelExpSlider->value, c.exp) << c.name << " " << c.current;
    }
}

TEST_F(ExploreUITest, CreationRegistersTheHudAndShowsTheStoredCoins) {
    Settings::SetInt("GameCoins", 345);
    Build();
    EXPECT_EQ(ExploreUI::main.Get(), hud);
    EXPECT_EQ(hud->coinText->text, "345");
    // 345 - 400 would be -55; the balance stops at 0, and the next 25 count from 0.
    hud->AddCoins(-400);
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), 0) << "the balance never goes below 0";
    EXPECT_EQ(hud->coinText->text, "0");
    hud->AddCoins(25);
    EXPECT_EQ(hud->coinText->text, "25");
    // The dog shows itself on the HUD when its scene starts.
    EXPECT_EQ(hud->playerLevel->text, "1");
    EXPECT_FLOAT_EQ(hud->healthSlider->value, 1);
}

TEST_F(ExploreUITest, TheRewardBurstPaysShowsItsCaptionAndHidesOnItsOwnSchedule) {
    Build();
    // Brings the label up to date first, so that the comparison below shows the burst left it
    // alone: the balance moves from 200 to 205 while the label still reads 200.
    hud->UpdataCoinsLbl();
    const std::string label = hud->coinText->text;
    hud->ShowCoinParticle(5, 50, "Destroy Car");
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), 205);
    EXPECT_EQ(hud->coinText->text, label) << "the coin label waits for the next refresh";
    EXPECT_TRUE(hud->coinParticle->gameObject().activeSelf());
    EXPECT_TRUE(hud->coinParticle->isPlaying());
    EXPECT_TRUE(hud->tasklbl->gameObject().activeSelf());
    EXPECT_EQ(hud->tasklbl->text, "Destroy Car");
    EXPECT_EQ(hud->taskExplbl->text, "+50Exp");
    EXPECT_FLOAT_EQ(dog->CurrentExp, 51) << "1 stored + 50";

    // The burst is still there at 1.9 s and gone at 2.1 s. The caption outlasts it: visible at 2.1
    // s, gone by 3.1 s.
    engine.Advance(1.9f);
    EXPECT_TRUE(hud->coinParticle->gameObject().activeSelf());
    engine.Advance(0.2f);
    EXPECT_FALSE(hud->coinParticle->gameObject().activeSelf());
    EXPECT_TRUE(hud->tasklbl->gameObject().activeSelf());
    engine.Advance(1.0f);
    EXPECT_FALSE(hud->tasklbl->gameObject().activeSelf());

    // No experience: the caption keeps its last text, and the dog is still asked (for 0).
    hud->ShowCoinParticle(3, 0, "Pigeon");
    EXPECT_EQ(hud->tasklbl->text, "Pigeon");
    EXPECT_EQ(hud->taskExplbl->text, "+50Exp");
    EXPECT_FLOAT_EQ(dog->CurrentExp, 51);
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), 208);
    hud->UpdataCoinsLbl();
    EXPECT_EQ(hud->coinText->text, "208");
}

// Each reward runs its own hiding routine, and a later reward neither cancels nor extends an
// earlier one. At 2.1 s the first routine hides the burst although the second reward is only 0.6 s
// old.
TEST_F(ExploreUITest, OverlappingRewardsEachHideTheSharedObjectsOnTheirOwnClock) {
    Build();
    hud->ShowCoinParticle(1, 10, "First");
    engine.Advance(1.5f);
    hud->ShowCoinParticle(1, 10, "Second");
    engine.Advance(0.6f); // 2.1 s after the first
    EXPECT_FALSE(hud->coinParticle->gameObject().activeSelf()) << "the first routine hid it";
    // Switched on by hand, because the first routine has already hidden it and the second one's
    // effect could not be seen otherwise.
    hud->coinParticle->gameObject().SetActive(true);
    engine.Advance(1.5f); // 2.1 s after the second, 3.6 s after the first
    EXPECT_FALSE(hud->coinParticle->gameObject().activeSelf());
    // The first routine did this too: at 3.6 s the second reward is 2.1 s old, an age at which a
    // caption is still up.
    EXPECT_FALSE(hud->tasklbl->gameObject().activeSelf());
}

TEST_F(ExploreUITest, BannersShowForTwoSeconds) {
    Build();
    struct Case {
        std::function<void()> show;
        Ref<GameObject> tip;
    };
    // The lambdas use the local hud by reference and run inside the loop, while it is still alive.
    for (const Case& c : {Case{[&] { hud->ShowLevelUpTips(); }, hud->levelUpTips},
                          Case{[&] { hud->ShowNoMountTips(); }, hud->NoMountTips}}) {
        c.show();
        EXPECT_TRUE(Shown(c.tip));
        engine.Advance(1.9f);
        EXPECT_TRUE(Shown(c.tip));
        engine.Advance(0.2f);
        EXPECT_FALSE(Shown(c.tip));
    }
}

TEST_F(ExploreUITest, IndoorButtonsFollowTheSpotsActionName) {
    Build();
    auto* spot = Make("Bowl")->AddComponent<HudTestSpot>();
    struct Case {
        const char* action;
        Ref<GameObject> button;
    };
    for (const Case& c :
         {Case{"Eat", hud->EatButton}, Case{"Sleep", hud->SleepButton},
          Case{"Tennis", hud->HornButton}, Case{"PitchMachine", hud->PitchMachineButton}}) {
        // One spot serves all rows, since the action name is read anew at each call. "Tennis"
        // belongs to HornButton, which the names alone do not suggest.
        spot->ActionName = c.action;
        hud->ShowIndoorButton(spot);
        EXPECT_TRUE(Shown(c.button)) << c.action;
        EXPECT_EQ(hud->IndoorControl.Get(), spot);
        hud->HideInDoorButton();
        EXPECT_FALSE(Shown(c.button)) << c.action;
    }
    // An action without a button shows none of the four, and it is no error.
    spot->ActionName = "Dance";
    hud->ShowIndoorButton(spot);
    for (const Ref<GameObject>& b :
         {hud->EatButton, hud->SleepButton, hud->HornButton, hud->PitchMachineButton})
        EXPECT_FALSE(Shown(b));
    // Missing buttons are skipped.
    hud->HornButton.Reset();
    spot->ActionName = "Tennis";
    hud->ShowIndoorButton(spot);
    hud->HideInDoorButton();
}

TEST_F(ExploreUITest, IndoorActionsKeepOrHideTheButtonsAndAlwaysStartTheSpot) {
    Build();
    auto* spot = Make("Bed")->AddComponent<HudTestSpot>();
    // Placed behind the dog, so that facing it takes a real turn.
    spot->transform().SetPosition({0, 0, -5});
    spot->ActionName = "Eat";
    struct Case {
        int action;
        bool buttonsStay;
    };
    int starts = 0;
    // Only 0 and 1 hide the buttons; 2, 3 and the values outside that range, 7 and -1, leave them
    // up. The spot is started in all six rows, so its counter rises by one each time.
    for (Case c : {Case{2, true}, Case{3, true}, Case{0, false}, Case{1, false}, Case{7, true},
                   Case{-1, true}}) {
        hud->ShowIndoorButton(spot);
        hud->InDoorAction(c.action);
        EXPECT_EQ(Shown(hud->EatButton), c.buttonsStay) << c.action;
        EXPECT_EQ(spot->started, ++starts) << c.action;
        hud->HideInDoorButton();
    }
    // Eating turned the dog (at the origin) to face the spot behind it.
    EXPECT_NEAR(glm::dot(move->transform().forward(), Vec3(0, 0, -1)), 1, 1e-4);
    EXPECT_EQ(hud->player.Get(), move) << "the controller is found and remembered";
}

TEST_F(ExploreUITest, AttractionsHideThePanelsAndMuteTheMusicWhileTheyPlay) {
    GameObject* audio = Make("Audio");
    auto* music = Make("Music", audio)->AddComponent<AudioSource>();
    music->playOnAwake = false;
    auto* manager = audio->AddComponent<AudioManager>();
    manager->backgroundSource = music;
    Build();
    auto* ride = Make("Ride")->AddComponent<HudTestAttraction>();
    // Build leaves this panel visible, so it is hidden first to show that ShowEnterButton brings
    // it back.
    hud->MainPanel->SetActive(false);
    hud->ShowEnterButton(ride);
    EXPECT_TRUE(Shown(hud->EnterButton));
    EXPECT_TRUE(Shown(hud->MainPanel));
    EXPECT_TRUE(Shown(hud->InControlPanel));
    EXPECT_FALSE(music->mute);
    // Entering starts the ride, hides the button and both panels and mutes the music. The ride
    // undoes this at its end by offering the button again, so ShowEnterButton also has to restore
    // panels and sound.
    hud->ClickEnter();
    EXPECT_EQ(ride->entered, 1);
    EXPECT_FALSE(Shown(hud->EnterButton));
    EXPECT_FALSE(Shown(hud->MainPanel));
    EXPECT_FALSE(Shown(hud->InControlPanel));
    EXPECT_TRUE(music->mute);
    hud->ShowEnterButton(ride); // the attraction ends
    EXPECT_FALSE(music->mute);
    hud->HideEnterButton();
    EXPECT_FALSE(Shown(hud->EnterButton));
}

TEST_F(ExploreUITest, AHandOverToAComponentWithoutTheOperationWarnsAndTheHudGoesOn) {
    Build();
    auto* spot = Make("Statue")->AddComponent<HudTestVegetable>(); // no Enter, no ActionName
    // The link to the world component is by name, so a wrong component is noticed only at the
    // call. The HUD logs a warning and still does its own part: the main panel closes although
    // nothing was entered.
    hud->ShowEnterButton(spot);
    hud->ClickEnter();
    EXPECT_TRUE(capture.Contains("HudTestVegetable has no operation Enter"));
    EXPECT_FALSE(Shown(hud->MainPanel));
    hud->ShowIndoorButton(spot);
    EXPECT_TRUE(capture.Contains("HudTestVegetable has no field ActionName"));
    hud->InDoorAction(3);
    EXPECT_TRUE(capture.Contains("HudTestVegetable has no operation StartAction"));
    EXPECT_TRUE(hud::CallOp(spot, "Bug"));
    // Surplus arguments and a null component both make CallOp return false without running the
    // operation, so the count below is 1, from the first call alone.
    EXPECT_FALSE(hud::CallOp(spot, "Bug", {"extra"}));
    EXPECT_FALSE(hud::CallOp(nullptr, "Bug"));
    EXPECT_EQ(spot->bought, 1);
}

TEST_F(ExploreUITest, DriveMountAndVegetableButtonsShowOnRequest) {
    Build();
    hud->ShowDriveButton();
    EXPECT_TRUE(Shown(hud->DriveCarButton));
    hud->HideDriveButton();
    EXPECT_FALSE(Shown(hud->DriveCarButton));
    hud->SetMountButton(true);
    EXPECT_TRUE(Shown(hud->MountButton));
    hud->SetMountButton(false);
    EXPECT_FALSE(Shown(hud->MountButton));
    auto* carrot = Make("Carrot")->AddComponent<HudTestVegetable>();
    hud->SetVegBuyButton(true, 120, carrot);
    EXPECT_TRUE(Shown(hud->BuyVegButton));
    EXPECT_EQ(hud->VegPricelbl->text, "120");
    EXPECT_EQ(hud->veg.Get(), carrot);
    // Hiding the offer also forgets the vegetable and writes the price 0 into the label.
    hud->SetVegBuyButton(false, 0, nullptr);
    EXPECT_FALSE(Shown(hud->BuyVegButton));
    EXPECT_FALSE(hud->veg);
    // Without a buy button nothing is written or remembered.
    hud->BuyVegButton.Reset();
    // The label keeps the "0" from the call before instead of taking 9, and the carrot is not
    // remembered.
    hud->SetVegBuyButton(true, 9, carrot);
    EXPECT_EQ(hud->VegPricelbl->text, "0");
    EXPECT_FALSE(hud->veg);
}

TEST_F(ExploreUITest, BuyingAVegetablePaysItsLabelledPriceOrOpensAnOffer) {
    Build();
    auto* carrot = Make("Carrot")->AddComponent<HudTestVegetable>();
    hud->SetVegBuyButton(true, 120, carrot);
    struct Case {
        int coins;
        bool videoReady;
        // Balance after the click, followed by the purchases this row adds, 0 or 1. The carrot's
        // counter is never reset, so the test compares it with a running total.
        int coinsAfter;
        int bought;
        const char* panel;
    };
    int bought = 0;
    // 119 is one coin short, and then the availability of a video decides which panel opens. With
    // enough coins it makes no difference: 120 - 120 = 0 and 500 - 120 = 380.
    for (Case c :
         {Case{119, true, 119, 0, "VideoPanel"}, Case{119, false, 119, 0, "NoEnoughCoinPanel"},
          Case{120, true, 0, 1, nullptr}, Case{500, false, 380, 1, nullptr}}) {
        Settings::SetInt("GameCoins", c.coins);
        // While ads are held back no video counts as available.
        Application::PinLocalClock(c.videoReady ? kAfterGrace : kHeldBack);
        // Gives the networks a few frames to follow the new clock; the assertion stops the test if
        // availability is not what the row assumes.
        Frames(6);
        ASSERT_EQ(ExploreUI::IsVideoAvailable(), c.videoReady);
        // Closes what an earlier row opened, so a visible panel belongs to this click.
        hud->VideoPanel->SetActive(false);
        hud->NoEnoughCoinPanel->SetActive(false);
        hud->VegBuyClick();
        bought += c.bought;
        EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), c.coinsAfter) << c.coins;
        EXPECT_EQ(carrot->bought, bought) << c.coins;
        // The null check comes first because a std::string must not be built from a null pointer;
        // rows without a panel expect both to stay closed.
        EXPECT_EQ(Shown(hud->VideoPanel), c.panel && std::string(c.panel) == "VideoPanel");
        EXPECT_EQ(Shown(hud->NoEnoughCoinPanel),
                  c.panel && std::string(c.panel) == "NoEnoughCoinPanel");
        if (c.bought) {
            EXPECT_EQ(hud->coinText->text, std::to_string(c.coinsAfter));
        }
    }
}

TEST_F(ExploreUITest, AnUnreadablePriceOrAVanishedOfferBuysNothing) {
    Build();
    Settings::SetInt("GameCoins", 1000);
    auto* carrot = Make("Carrot")->AddComponent<HudTestVegetable>();
    hud->SetVegBuyButton(true, 10, carrot);
    // The price is read back from the label's text, so the test writes the text directly. Refused
    // are an empty text, a word, a number with something after it, a negative number and one too
    // large for a 32-bit int.
    for (const char* bad : {"", "ten", "12x", "-5", "99999999999"}) {
        hud->VegPricelbl->text = bad;
        capture.Clear();
        hud->VegBuyClick();
        EXPECT_TRUE(capture.Contains("is not a price")) << bad;
    }
    // A readable price again, so only the missing vegetable can stop the purchase. The frame after
    // Destroy lets the object go before the click, and the balance is still 1000 after all six
    // clicks.
    hud->VegPricelbl->text = "10";
    Destroy(&carrot->gameObject());
    Frames(1);
    hud->VegBuyClick();
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), 1000);
    EXPECT_TRUE(capture.Contains("no vegetable on offer"));
}

TEST_F(ExploreUITest, PauseAdsShowAnInterstitialAboutHalfTheTimeAndStayInTheScene) {
    Build();
    // A fixed seed makes the random choices the same in each run.
    Random::InitState(7);
    int shown = 0;
    const int trials = 40;
    for (int i = 0; i < trials; ++i) {
        // Lets the interstitial load again. Were it not ready, a pause without an ad would be
        // mistaken for a random no.
        Frames(3);
        ASSERT_TRUE(m->IsInterstitialReady()) << i;
        hud->ShowPauseAds();
        if (ads.presenter().IsShowing()) {
            ++shown;
            ads.presenter().Close(ads::CloseMode::Now);
            Frames(3);
        }
        EXPECT_EQ(Active(), "Test");
    }
    // With 40 trials the bounds are 10 and 30, both excluded, so 11 to 29 shown ads pass.
    EXPECT_GT(shown, trials / 4);
    EXPECT_LT(shown, trials * 3 / 4);
}

TEST_F(ExploreUITest, LeavingForTheMenuGoesThroughTheAdManager) {
    Build();
    hud->BackGameScene();
    ASSERT_TRUE(ads.presenter().IsShowing()) << "an interstitial first";
    // The scene change waits for the interstitial: frames pass and the scene stays until the ad is
    // closed.
    Frames(2);
    EXPECT_EQ(Active(), "Test");
    ads.presenter().Close(ads::CloseMode::Now);
    Frames(4);
    EXPECT_EQ(Active(), "GameScene");
}

TEST_F(ExploreUITest, RestartReloadsTheActiveSceneByName) {
    // Loaded before the HUD is built, so that the HUD belongs to this scene and goes with it on
    // restart. The name also differs from the fixture's "Test", which shows that the active scene
    // is the one reloaded.
    ASSERT_TRUE(engine.scenes().LoadSceneNow("GameScene"));
    Build(false);
    // The ad manager, the HUD and the menu's own coin screens listen to the video network.
    const size_t listening = ads.video().ListenerCount();
    hud->Restart();
    Frames(2);
    EXPECT_EQ(Active(), "GameScene");
    EXPECT_FALSE(ExploreUI::main) << "the old HUD went with the old scene";
    EXPECT_EQ(ads.video().ListenerCount(), listening - 1)
        << "the HUD no longer listens; the reloaded menu's screens listen again";
}

} // namespace
} // namespace qb::test

// Indoor spots, themed attractions and the vegetable shop: the control panel with and
// without canControl, other tags ignored, the attraction's auto-exit after its clip plus 1 s
// with everything restored, purchases only with the sled hitched, offers replaced, copies
// stacked on the sled.
#include "TestEngine.h"
#include "engine/animation/Animation.h"
#include "engine/core/Settings.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/ui/Graphic.h"
#include "engine/view/Camera.h"
#include "player/DogTestUtil.h"
#include "player/Player.h"
#include "profile/PlayerPrefsKey.h"
#include "screens/explore/ExploreUI.h"
#include "world/shop/VegetableItem.h"
#include "world/spots/InDoorControl.h"
#include "world/spots/ThemeEnterControl.h"
#include "world/vehicles/SledControl.h"

#include <gtest/gtest.h>

namespace {

using qb::GameObject;

// Puts a HUD beside the dog so that spots, attractions and baskets can show their offers on it. A
// test calls OnTriggerEnter with the dog's collider to raise an offer, then the HUD's click method
// to accept it, and reads the result from which HUD parts are active.
struct Spots : qb::test::DogFixture {
    void SetUp() override {
        DogFixture::SetUp();
        hud = Make("HUD")->AddComponent<ExploreUI>();
        // Each HUD field gets a plain object of its own, so switching one part on or off cannot
        // change another.
        for (auto* ref : {&hud->EatButton, &hud->EnterButton, &hud->InControlPanel, &hud->MainPanel,
                          &hud->BuyVegButton, &hud->NoMountTips})
            *ref = Make("Part");
        // The offers and the tip start hidden, so an active one later proves that something showed
        // it. The two panels stay on, as the control panel test expects.
        hud->EatButton->SetActive(false);
        hud->EnterButton->SetActive(false);
        hud->BuyVegButton->SetActive(false);
        hud->NoMountTips->SetActive(false);
        Frames(1);
    }
    qb::Collider& DogCollider() { return *dog->GetComponent<qb::CapsuleCollider>(); }
    ExploreUI* hud = nullptr;
};

// canControl decides whether the control panel stays up while the action plays. In both cases the
// offer goes away during the action and the panel is there at the end.
TEST_F(Spots, TheControlPanelHidesDuringAnActionUnlessTheSpotLetsThePlayerControl) {
    for (bool canControl : {false, true}) {
        SCOPED_TRACE(canControl);
        auto* spot = Make("Bowl")->AddComponent<InDoorControl>();
        // The action name selects the button: "Eat" is offered on EatButton.
        spot->ActionName = "Eat";
        spot->actionTime = 1;
        spot->canControl = canControl;
        spot->OnTriggerEnter(DogCollider());
        ASSERT_TRUE(hud->EatButton->activeSelf());
        hud->InDoorAction(0);
        EXPECT_TRUE(spot->IsPlay);
        EXPECT_FALSE(hud->EatButton->activeSelf());
        EXPECT_EQ(hud->InControlPanel->activeSelf(), canControl);
        // While it plays, entering does not offer the button again.
        spot->OnTriggerEnter(DogCollider());
        EXPECT_FALSE(hud->EatButton->activeSelf());
        // An action of 1 s lasts 30 frames at 30 a second; the extra frame carries it past its
        // end.
        Frames(31);
        EXPECT_FALSE(spot->IsPlay);
        EXPECT_TRUE(hud->InControlPanel->activeSelf());
        // The dog leaves this spot before the next pass makes another, so the old offer does not
        // carry over.
        spot->OnTriggerExit(DogCollider());
    }
}

// The ball has a collider but no Player tag. Neither button may appear, and the ride must not take
// hold of anything to move, so MoveSet stays null.
TEST_F(Spots, OnlyThePlayerIsOfferedASpotOrAnAttraction) {
    auto* spot = Make("Bed")->AddComponent<InDoorControl>();
    spot->ActionName = "Eat";
    auto* ride = Make("Ride")->AddComponent<ThemeEnterControl>();
    GameObject* ball = Make("Ball");
    auto* c = ball->AddComponent<qb::SphereCollider>();
    spot->OnTriggerEnter(*c);
    ride->OnTriggerEnter(*c);
    EXPECT_FALSE(hud->EatButton->activeSelf());
    EXPECT_FALSE(hud->EnterButton->activeSelf());
    EXPECT_EQ(ride->MoveSet.Get(), nullptr);
}

// Follows one ride from the offer at the gate, through the swap of camera, sound and dog movement,
// to the automatic exit that swaps them all back.
TEST_F(Spots, AnAutoExitAttractionLetsTheDogOutAfterItsClipAndOneSecond) {
    GameObject* cam = Make("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<qb::Camera>();
    GameObject* carousel = Make("Carousel");
    Make("Ride", carousel);
    auto* anim = carousel->AddComponent<qb::Animation>();
    anim->clip = "Clips/Carousel"; // one 10 s turn
    auto* ride = Make("Gate")->AddComponent<ThemeEnterControl>();
    ride->IsAutoExit = true;
    ride->AniSet = anim;
    ride->PlayCamera = Make("Ride Camera");
    // The ride's camera and music start off, so their later states come from entering and leaving.
    ride->PlayCamera->SetActive(false);
    ride->Sounds = Make("Music");
    ride->Sounds->SetActive(false);
    std::vector<bool> told;
    // The callback records true on entry and false on exit, so the vector shows the order as well
    // as the number of calls.
    ride->EnterCall = [&](bool in) { told.push_back(in); };
    Frames(1);
    ride->OnTriggerEnter(DogCollider());
    ASSERT_TRUE(hud->EnterButton->activeSelf());
    hud->ClickEnter();
    EXPECT_TRUE(ride->IsPlay);
    EXPECT_FALSE(cam->activeSelf());
    EXPECT_TRUE(ride->PlayCamera->activeSelf());
    EXPECT_TRUE(ride->Sounds->activeSelf());
    EXPECT_FALSE(move->enabled());
    EXPECT_FALSE(hud->EnterButton->activeSelf());
    // The exit is due after the 10 s clip plus 1 s, which is 330 frames. This stops at 327, and
    // the 6 frames below reach 333, so the check brackets the moment by 3 frames on each side.
    Frames(30 * 11 - 3);
    EXPECT_TRUE(ride->IsPlay);
    Frames(6);
    EXPECT_FALSE(ride->IsPlay);
    EXPECT_TRUE(cam->activeSelf());
    EXPECT_FALSE(ride->PlayCamera->activeSelf());
    EXPECT_FALSE(ride->Sounds->activeSelf());
    EXPECT_TRUE(move->enabled());
    // The dog never left the gate's trigger, so the offer comes back without a new entry.
    EXPECT_TRUE(hud->EnterButton->activeSelf());
    EXPECT_TRUE(anim->isPlaying()); // the ride goes on without the dog
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    ride->ExitCall(); // a second exit outside does nothing
    EXPECT_EQ(told.size(), 2u);
}

// ---- The vegetable shop -------------------------------------------------------------------

struct Shop : Spots {
    void SetUp() override {
        Spots::SetUp();
        hud->VegPricelbl = Make("Price")->AddComponent<qb::Text>();
        GameObject* go = Make("Sled");
        go->AddComponent<qb::Rigidbody>()->SetUseGravity(false);
        sled = go->AddComponent<SledControl>();
        sled->conJoint = go->AddComponent<qb::ConfigurableJoint>();
        // Bought copies become children of this object, so counting its children counts the load.
        sled->VegTrans = Make("Load", go);
        for (const char* name : {"Carrot", "Tomato"}) {
            auto* basket = Make(name)->AddComponent<VegetableItem>();
            basket->vegName = name;
            basket->vegObj = std::string("Toys/") + name;
            baskets.push_back(basket);
        }
        baskets[1]->prices = 4;
        baskets[1]->score = 6;
        Frames(1);
    }
    SledControl* sled = nullptr;
    std::vector<VegetableItem*> baskets;
};

// Takes the sled through three states: out of reach, in reach but unhitched, and hitched. The
// first two refuse with the tip, and only hitching it brings the offer.
TEST_F(Shop, ABasketIsOfferedOnlyWithTheSledHitched) {
    baskets[0]->VegetableBasketClicked();
    EXPECT_TRUE(hud->NoMountTips->activeSelf());
    EXPECT_FALSE(hud->BuyVegButton->activeSelf());
    EXPECT_TRUE(capture.Contains("click vegetable name = Carrot"));
    // In reach of the sled but not hitched: still refused.
    sled->OnTriggerEnter(DogCollider());
    // The tip is still up from the first refusal; hiding it makes the next check prove the second
    // one.
    hud->NoMountTips->SetActive(false);
    baskets[0]->VegetableBasketClicked();
    EXPECT_TRUE(hud->NoMountTips->activeSelf());
    // A refused basket must not keep a link to the sled; the link is set when the offer is
    // accepted for showing.
    EXPECT_EQ(baskets[0]->sled.Get(), nullptr);
    move->Mount();
    ASSERT_TRUE(sled->isEquip);
    baskets[0]->VegetableBasketClicked();
    EXPECT_TRUE(hud->BuyVegButton->activeSelf());
    // Carrot's price was never set in the fixture, so 3 is the default of VegetableItem.
    EXPECT_EQ(hud->VegPricelbl->text, "3");
    EXPECT_EQ(baskets[0]->sled.Get(), sled);
    // A second basket replaces the offer.
    baskets[1]->VegetableBasketClicked();
    EXPECT_EQ(hud->VegPricelbl->text, "4");
    EXPECT_EQ(hud->veg.Get(), baskets[1]);
}

// Two Tomatoes at 4 coins take 10 down to 2, and the third try fails because 2 is less than 4.
TEST_F(Shop, BuyingTakesTheCoinsAndStacksCopiesOnTheSled) {
    qb::Settings::SetInt("GameCoins", 10);
    sled->OnTriggerEnter(DogCollider());
    move->Mount();
    Player* vitals = Player::Instance.Get();
    ASSERT_TRUE(vitals);
    // The starting experience is kept so that the test checks the gain, not an absolute value.
    const float exp0 = vitals->CurrentExp;
    for (int i = 0; i < 2; ++i) {
        // Each purchase needs a new click on the basket, since buying closes the offer.
        baskets[1]->VegetableBasketClicked();
        hud->VegBuyClick();
        EXPECT_FALSE(hud->BuyVegButton->activeSelf());
    }
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), 2);
    // The gain is the basket's score once per purchase: 2 × 6 = 12.
    EXPECT_NEAR(vitals->CurrentExp - exp0, 12, 1e-3f);
    const auto& load = sled->VegTrans->transform().children();
    ASSERT_EQ(load.size(), 2u);
    for (qb::Transform* copy : load) {
        // Each copy sits at the load point's own origin, so further purchases land in the same
        // place and are not spread out.
        EXPECT_EQ(copy->localPosition(), qb::Vec3(0));
        EXPECT_EQ(copy->gameObject().name(), "Tomato");
    }
    // Too few coins: nothing is bought.
    baskets[1]->VegetableBasketClicked();
    hud->VegBuyClick();
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), 2);
    EXPECT_EQ(sled->VegTrans->transform().children().size(), 2u);
}

} // namespace

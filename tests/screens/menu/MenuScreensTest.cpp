// The main menu, the dog store, the banner-aware layout and the outdoor scene list, on
// small screens built in the test.
#include "ads/AdsFixture.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Settings.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "platform/ads/CrossPromotion.h"
#include "screens/common/OutdoorScenes.h"
#include "screens/layout/UIPosition.h"
#include "screens/menu/GameSceneUI.h"
#include "screens/scroll/UICenterOnChild.h"
#include "screens/store/PlayerStore.h"

namespace qb::test {
namespace {

// ---- Main menu --------------------------------------------------------------------------------

struct GameSceneUITest : AdsFixture {
    GameSceneUI* menu = nullptr;
    Slider* music = nullptr;
    Toggle* musicOn = nullptr;
    std::shared_ptr<AudioMixer> mixer;
    GameObject *left = nullptr, *right = nullptr, *play = nullptr, *buy = nullptr;
    Text* price = nullptr;

    /// A menu with the given prices (and as many page markers), created as content would be.
    void Build(std::vector<int> prices) {
        GameObject* root = Make("Menu");
        auto* s = Make("Music", root);
        music = s->AddComponent<Slider>();
        auto* t = Make("MusicToggle", root);
        musicOn = t->AddComponent<Toggle>();
        left = Make("Left", root);
        right = Make("Right", root);
        play = Make("Play", root);
        buy = Make("Buy", root);
        price = Make("Price", root)->AddComponent<Text>();
        std::string error;
        mixer = AudioMixer::Load("Audio/GameMixer", error);
        ASSERT_TRUE(mixer) << error;
        GameObject* host = Make("GameSceneUI", root);
        // The host stays inactive while its fields are filled, so the menu does not start up with
        // null references or an empty price list.
        host->SetActive(false);
        menu = host->AddComponent<GameSceneUI>();
        menu->musicSlider = Ref<Slider>(music);
        menu->musicToggle = Ref<Toggle>(musicOn);
        menu->leftBtn = Ref<GameObject>(left);
        menu->rightBtn = Ref<GameObject>(right);
        menu->playBtn = Ref<GameObject>(play);
        menu->unlockSceneBtn = Ref<GameObject>(buy);
        menu->priceText = Ref<Text>(price);
        menu->prices = prices;
        // The page count, the scene names and the markers all follow the length of prices, so one
        // page index is valid in each of these lists.
        menu->maxPage = int(prices.size());
        for (size_t i = 0; i < prices.size(); ++i) {
            menu->sceneNames.push_back("Scene" + std::to_string(i));
            menu->pageSelectObj.emplace_back(Make("Marker" + std::to_string(i), root));
        }
        menu->mixer = mixer;
        menu->musicMixerParameter = "MusicVolume";
        // Activation comes last, and the frame after it lets start-up finish before a test looks
        // at the result.
        host->SetActive(true);
        Frames(1);
    }
    float Db(const char* parameter) {
        // Starts at 1, a level none of the tests expects, so a failed read cannot pass for full
        // volume, which is 0.
        float db = 1;
        EXPECT_TRUE(mixer->GetFloat(parameter, db));
        return db;
    }
};

TEST_F(GameSceneUITest, FreeScenesUnlockThemselvesAndPaidOnesWaitToBeBought) {
    // Marks the first launch as already past. The menu writes this key itself on a first launch,
    // as the promotion test below checks.
    Settings::SetInt("FirstLoadMore", 1);
    Build({0, 300, 0, 500});
    // The lock key ends in the page number. Pages 0 and 2 cost 0, so start-up stores 1 for them;
    // pages 1 and 3 cost coins and get no key, because a missing key is what locked means here.
    EXPECT_EQ(Settings::GetInt("OutDoorLock0"), 1);
    EXPECT_EQ(Settings::GetInt("OutDoorLock2"), 1);
    EXPECT_FALSE(Settings::HasKey("OutDoorLock1"));
    EXPECT_FALSE(Settings::HasKey("OutDoorLock3"));
    // Buying the 300-coin scene with exactly 300 coins leaves 0 and unlocks it.
    auto* strip = Make("Strip")->AddComponent<UICenterOnChild>();
    // The buy and play handlers take their page from this strip, while ChangeCurrentPage redraws
    // the menu for the page it is given. Both are set to 1 so that the buttons and the purchase
    // concern the same scene.
    menu->centerChild = Ref<UICenterOnChild>(strip);
    strip->SetCurrentPageIndex(1);
    menu->ChangeCurrentPage(1);
    EXPECT_TRUE(buy->activeSelf());
    EXPECT_FALSE(play->activeSelf());
    EXPECT_EQ(price->text, "300");
    Settings::SetInt("GameCoins", 300);
    menu->BuyButtonClick();
    EXPECT_EQ(Settings::GetInt("GameCoins"), 0);
    EXPECT_EQ(Settings::GetInt("OutDoorLock1"), 1);
    EXPECT_TRUE(play->activeSelf());
    EXPECT_FALSE(buy->activeSelf());
    // The 500-coin one now costs more than there is: nothing changes.
    strip->SetCurrentPageIndex(3);
    menu->BuyButtonClick();
    EXPECT_EQ(Settings::GetInt("GameCoins"), 0);
    EXPECT_FALSE(Settings::HasKey("OutDoorLock3"));
    menu->PlayButtonClick();
    EXPECT_EQ(PlayerPrefsKey::_sceneToLoad, "Scene3") << "Play does not consult the lock";
}

TEST_F(GameSceneUITest, ArrowsHideAtTheEndsAndOneMarkerShows) {
    Settings::SetInt("FirstLoadMore", 1);
    Build({0, 100, 200, 300, 400});
    struct Case {
        int page;
        bool left, right;
    } cases[] = {{0, false, true}, {1, true, true}, {3, true, true}, {4, true, false}};
    // With five pages the left arrow hides on page 0 and the right one on page 4, the last index.
    // Pages 1 and 3 are the neighbours of the ends, where an off-by-one would show.
    for (const Case& c : cases) {
        menu->ChangeCurrentPage(c.page);
        EXPECT_EQ(left->activeSelf(), c.left) << "page " << c.page;
        EXPECT_EQ(right->activeSelf(), c.right) << "page " << c.page;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(menu->pageSelectObj[size_t(i)]->activeSelf(), i == c.page);
        EXPECT_EQ(price->text, std::to_string(c.page * 100));
    }
    // Page 3 was already drawn as locked when this key changes. Play appearing shows that
    // ChangeCurrentPage reads the lock anew and keeps no copy from start-up.
    Settings::SetInt("OutDoorLock3", 1);
    menu->ChangeCurrentPage(3);
    EXPECT_TRUE(play->activeSelf()) << "an unlocked page offers Play";
    EXPECT_FALSE(buy->activeSelf());
}

TEST_F(GameSceneUITest, MusicLevelsGoToTheMixerInDecibelsAndTheToggleFollows) {
    Settings::SetInt("FirstLoadMore", 1);
    // Stored before Build because start-up reads it. The levels expected below fit 80 times the
    // slider value minus 80: 0.25 gives 20 - 80 = -60, 0.5 gives -40, 0 gives -80 and 1 gives 0.
    Settings::SetFloat("MusicValue", 0.25f);
    Build({0});
    EXPECT_FLOAT_EQ(music->value, 0.25f);
    EXPECT_FLOAT_EQ(Db("MusicVolume"), -60) << "written at the start";
    music->SetValue(0.5f);
    EXPECT_FLOAT_EQ(Db("MusicVolume"), -40);
    EXPECT_FLOAT_EQ(Settings::GetFloat("MusicValue"), 0.5f);
    music->SetValue(0);
    EXPECT_FALSE(musicOn->isOn) << "a silent slider shows the toggle off";
    EXPECT_FLOAT_EQ(Db("MusicVolume"), -80);
    // The toggle does not bring back the earlier 0.5: on means 1 and off means 0, and the slider
    // and the stored setting follow it.
    musicOn->SetIsOn(true);
    EXPECT_FLOAT_EQ(music->value, 1) << "switching on moves the slider to full";
    EXPECT_FLOAT_EQ(Db("MusicVolume"), 0);
    EXPECT_FLOAT_EQ(Settings::GetFloat("MusicValue"), 1);
    musicOn->SetIsOn(false);
    EXPECT_FLOAT_EQ(music->value, 0);
    EXPECT_FLOAT_EQ(Settings::GetFloat("MusicValue"), 0);
}

TEST_F(GameSceneUITest, ThePromotionNeverShowsOnTheFirstLaunchAndOnceARun) {
    Open();
    ads.promotion().SetLatency(0);
    Make("Promo")->AddComponent<ads::CrossPromotion>();
    engine.Advance(1);
    // Asserted first, since without a loaded promotion the checks for a hidden window would pass
    // for the wrong reason.
    ASSERT_TRUE(ads::CrossPromotion::Instance()->IsPromotionLoaded());

    // FirstLoadMore is not set here, so this Build counts as the first launch: it stores the key
    // and shows nothing, and isShowFullAds stays false for the next menu.
    Build({0});
    EXPECT_EQ(Settings::GetInt("FirstLoadMore"), 1);
    EXPECT_FALSE(ads::CrossPromotion::Instance()->IsShowing()) << "the very first launch";
    EXPECT_FALSE(PlayerPrefsKey::isShowFullAds);

    // The old menu must be gone before the next is built. Settings and the static isShowFullAds
    // outlive it, and they carry the launch and once-a-run state from menu to menu.
    engine.DestroyImmediate(&menu->gameObject());
    Build({0}); // the menu again, same run
    EXPECT_TRUE(ads::CrossPromotion::Instance()->IsShowing());
    EXPECT_TRUE(PlayerPrefsKey::isShowFullAds);
    // Closed so that IsShowing below can be true only if the third menu opened the window again.
    ads::CrossPromotion::Instance()->CloseWindow();
    Frames(1);

    engine.DestroyImmediate(&menu->gameObject());
    Build({0});
    EXPECT_FALSE(ads::CrossPromotion::Instance()->IsShowing()) << "at most once a run";
}

TEST_F(GameSceneUITest, TheBannerWaitsForThePromotionWindowToClose) {
    Open();
    Settings::SetInt("FirstLoadMore", 1);
    ads.promotion().SetLatency(0);
    Make("Promo")->AddComponent<ads::CrossPromotion>();
    engine.Advance(1);
    Build({0});
    ASSERT_TRUE(ads::CrossPromotion::Instance()->IsShowing());
    for (int i = 0; i < 30 * 3; ++i)
        Frames(1);
    EXPECT_FALSE(m->showBannerDown) << "no banner while the window shows";
    ads::CrossPromotion::Instance()->CloseWindow();
    Frames(40);
    EXPECT_TRUE(m->showBannerDown);
}

// ---- Dog store
// ------------------------------------------------------------------------------------

struct PlayerStoreTest : AdsFixture {
    PlayerStore* store = nullptr;
    std::vector<PlayerStoreItem*> items;
    std::vector<GameObject*> models;
    GameObject* noCoins = nullptr;

    void Build() {
        GameObject* root = Make("Store");
        // The whole tree is built under an inactive root, so neither the store nor its items start
        // before the dogs, buttons and ids are in place.
        root->SetActive(false);
        noCoins = Make("NoEnoughCoinPanel", root);
        noCoins->SetActive(false);
        GameObject* grid = Make("Grid", root);
        store = root->AddComponent<PlayerStore>();
        store->NoEnoughCoinPanel = Ref<GameObject>(noCoins);
        for (int d = 0; d < 5; ++d) {
            models.push_back(Make("Dog" + std::to_string(d), root));
            store->dogs.emplace_back(models.back());
            GameObject* e = Make("Item" + std::to_string(d), grid);
            auto* item = e->AddComponent<PlayerStoreItem>();
            item->dogId = d;
            // Pairs a pointer to a reference field with a child name; the body makes that child
            // under the item and stores it through the pointer.
            for (auto [field, name] : {std::pair{&item->SelectBtn, "Select"},
                                       {&item->UnlockBtn, "Unlock"},
                                       {&item->SelectSprite, "Chosen"},
                                       {&item->lockSprite, "Lock"}})
                *field = Ref<GameObject>(Make(name, e));
            item->priceText = Ref<Text>(Make("Price", e)->AddComponent<Text>());
            items.push_back(item);
        }
        root->SetActive(true);
        Frames(1);
    }
    // Sums up an item's look as one letter for each active part, in the order S, U, *, L. "UL"
    // means the unlock button and the lock are on, and "*" the chosen mark alone. It reads
    // activeSelf, so a hidden parent makes no difference.
    std::string Look(int d) {
        PlayerStoreItem* i = items[size_t(d)];
        std::string s;
        for (auto [r, c] : {std::pair{&i->SelectBtn, 'S'},
                            {&i->UnlockBtn, 'U'},
                            {&i->SelectSprite, '*'},
                            {&i->lockSprite, 'L'}})
            if ((*r)->activeSelf())
                s += c;
        return s;
    }
};

TEST_F(PlayerStoreTest, AFreshProfileShowsDogZeroChosenAndTheRestLocked) {
    PlayerPrefsKey::InitializeFirstRun();
    Build();
    EXPECT_EQ(Look(0), "*");
    for (int d = 1; d < 5; ++d)
        EXPECT_EQ(Look(d), "UL") << "dog " << d;
    EXPECT_TRUE(models[0]->activeSelf());
    for (int d = 1; d < 5; ++d)
        EXPECT_FALSE(models[size_t(d)]->activeSelf());
    EXPECT_EQ(items[2]->priceText->text, "500");
}

TEST_F(PlayerStoreTest, BuyingTakesExactlyThePriceAndTooFewCoinsChangeNothing) {
    PlayerPrefsKey::InitializeFirstRun();
    Build();
    Settings::SetInt("GameCoins", 499);
    items[1]->UnlockPlayer();
    EXPECT_EQ(Settings::GetInt("GameCoins"), 499);
    EXPECT_FALSE(Settings::HasKey("StateDog_1"));
    EXPECT_TRUE(noCoins->activeSelf()) << "no video on offer: the not-enough-coins message";
    EXPECT_EQ(Look(1), "UL");
    Settings::SetInt("GameCoins", 500);
    items[1]->UnlockPlayer();
    EXPECT_EQ(Settings::GetInt("GameCoins"), 0);
    // A dog's stored state goes from no key (locked) through 1 (owned) to 2 (chosen). Buying stops
    // at 1; choosing is a separate step.
    EXPECT_EQ(Settings::GetInt("StateDog_1"), 1);
    EXPECT_EQ(Look(1), "S") << "owned, not yet chosen";
}

TEST_F(PlayerStoreTest, SelectingDemotesThePreviousDogAndShowsOnlyTheNewModel) {
    // Both dogs start as owned, then dog 1 is raised to chosen. CurrentDog has to agree with that
    // 2, since it names the dog that selecting will demote.
    for (int d : {1, 3})
        Settings::SetInt("StateDog_" + std::to_string(d), 1);
    Settings::SetInt("StateDog_1", 2);
    Settings::SetInt("CurrentDog", 1);
    Build();
    std::vector<int> told;
    const int token = PlayerPrefsKey::SubscribePlayerChange([&](int i) { told.push_back(i); });
    items[3]->SelectPlayer();
    // The callback writes to a local vector by reference, and the subscription belongs to
    // PlayerPrefsKey, not to the store, so it has to be removed before this function ends.
    PlayerPrefsKey::UnsubscribePlayerChange(token);
    EXPECT_EQ(Settings::GetInt("StateDog_1"), 1);
    EXPECT_EQ(Look(1), "S") << "dog 1's entry offers its select button again";
    EXPECT_EQ(Settings::GetInt("StateDog_3"), 2);
    EXPECT_EQ(Look(3), "*");
    EXPECT_EQ(Settings::GetInt("CurrentDog"), 3);
    EXPECT_EQ(told, std::vector<int>{3});
    for (int d = 0; d < 5; ++d)
        EXPECT_EQ(models[size_t(d)]->activeSelf(), d == 3);
}

TEST_F(PlayerStoreTest, SelectingWithNoDogChosenYetCountsTheDogItselfAsThePrevious) {
    Settings::SetInt("StateDog_2", 1);
    Build();
    // No CurrentDog is stored, so dog 2 is handled as its own predecessor: it is set to owned and
    // redrawn, then stored as 2. The stored state is therefore ahead of the look until the next
    // redraw.
    items[2]->SelectPlayer();
    EXPECT_EQ(Settings::GetInt("StateDog_2"), 2);
    EXPECT_EQ(Look(2), "S") << "refreshed to the owned look before it was stored as chosen";
    items[2]->gameObject().SetActive(false);
    items[2]->gameObject().SetActive(true);
    EXPECT_EQ(Look(2), "*") << "the selected mark shows the next time it is enabled";
}

// ---- Banner-aware layout ------------------------------------------------------------------------

TEST(UIPosition, ContainersHugTheEdgesOutOfTheUnsafeMarginsAndClearOfTheBanner) {
    const Rect full1080p{0, 0, 1920, 1080};
    // The canvas's short side is 480 units, so a 1920 x 1080 screen is 853.333 x 480, and
    // positions count from its centre. Landscape left is -853.333 / 2 + 20 = -406.667, with the
    // top edge at 240.
    struct Case {
        const char* what;
        float w, h;
        // The side margin is the screen width less this width, in canvas units. The cut-out gives
        // (1920 - 1840) x 480 / 1080 = 35.556; an unfilled area gives the full 853.333, which puts
        // a left container at 853.333 - 426.667.
        Rect safe;
        Vec3 offset;
        // In canvas units, taken off the top edge: the portrait banner case ends at 426.667 - 30 -
        // 100 = 296.667, and the square one at 240 - 50 = 190.
        float banner;
        // Anchors of 0, 0.5 and 1 pick an edge or the centre. The pair 0.25, 0.3 matches none of
        // these, and the result is zero although an offset is given.
        Vec2 anchorMin, anchorMax;
        Vec3 want;
    } cases[] = {
        {"landscape left",
         1920,
         1080,
         full1080p,
         {20, 0, 0},
         0,
         {0, 1},
         {0, 1},
         {-406.667f, 240, 0}},
        {"landscape right",
         1920,
         1080,
         full1080p,
         {-20, 0, 0},
         0,
         {1, 0},
         {1, 0},
         {406.667f, -240, 0}},
        {"landscape centre stretched",
         1920,
         1080,
         full1080p,
         {5, 7, 3},
         0,
         {0.5f, 0},
         {0.5f, 1},
         {5, 7, 3}},
        {"landscape cut-out",
         1920,
         1080,
         {80, 0, 1840, 1080},
         {20, 0, 0},
         0,
         {0, 0.5f},
         {0, 0.5f},
         {-406.667f + 35.556f, 0, 0}},
        {"odd anchor",
         1920,
         1080,
         full1080p,
         {20, 10, 0},
         0,
         {0.25f, 0.3f},
         {0.25f, 0.3f},
         {0, 0, 0}},
        {"portrait banner",
         1080,
         1920,
         {0, 0, 1080, 1920},
         {0, -30, 0},
         100,
         {0.5f, 1},
         {0.5f, 1},
         {0, 296.667f, 0}},
        {"portrait right",
         1080,
         1920,
         {0, 0, 1080, 1920},
         {-10, 0, 0},
         0,
         {1, 1},
         {1, 1},
         {230, 426.667f, 0}},
        {"square is portrait",
         1000,
         1000,
         {0, 0, 1000, 1000},
         {0, 0, 0},
         50,
         {0, 1},
         {0, 1},
         {-240, 190, 0}},
        {"never filled",
         1920,
         1080,
         {0, 0, 0, 0},
         {0, 0, 0},
         0,
         {0, 1},
         {0, 1},
         {853.333f - 426.667f, 240, 0}},
    };
    for (const Case& c : cases) {
        const Vec3 p = UIPosition::AnchoredPosition(c.w, c.h, c.safe, 480, c.offset, c.banner,
                                                    c.anchorMin, c.anchorMax);
        EXPECT_NEAR(p.x, c.want.x, 0.01f) << c.what;
        EXPECT_NEAR(p.y, c.want.y, 0.01f) << c.what;
        EXPECT_NEAR(p.z, c.want.z, 0.01f) << c.what;
    }
    // Plain containers: by the long side in landscape, by the banner in portrait.
    EXPECT_NEAR(UIPosition::PlainPosition(1920, 1080, full1080p, 480, {20, 5, 1}, 0).x, -406.667f,
                0.01f);
    // The unsafe 120 of 1920 pixels are a share of 0.0625, taken off both ends: 853.333 - 106.667
    // = 746.667, half of it is 373.333, and less 30 and 100 that leaves 243.333. The x offset
    // passes through unchanged.
    const Vec3 portrait =
        UIPosition::PlainPosition(1080, 1920, {0, 0, 1080, 1800}, 480, {3, -30, 0}, 100);
    EXPECT_NEAR(portrait.x, 3, 1e-4f);
    EXPECT_NEAR(portrait.y, 0.5f * (853.333f - 2 * 853.333f * 0.0625f) - 30 - 100, 0.01f);
}

struct UIPositionTest : EngineFixture {};

TEST_F(UIPositionTest, ABannerThatGoesAwayGivesItsRoomBack) {
    UIPositionTest& f = *this;
    PlayerPrefsKey::SafeArea = {0, 0, 720, 1280};
    f.engine.screen().width = 720;
    f.engine.screen().height = 1280;
    GameObject* box = f.Make("Box");
    auto* rt = box->AddComponent<RectTransform>();
    // Top centre, the edge where the banner takes its room. This screen gives a canvas 480 x 1280
    // / 720 = 853.333 high, so the box sits at 426.667 - 90 = 336.667 first and at 426.667 once
    // the banner is gone.
    rt->anchorMin = rt->anchorMax = {0.5f, 1};
    auto* pos = f.Make("Layout")->AddComponent<UIPosition>();
    pos->CurrentUIType = UIType::AnchoredContainer;
    pos->ContainerAnchored = Ref<RectTransform>(rt);
    pos->bannerHight = 90;
    f.Frames(1);
    EXPECT_NEAR(pos->SetVec.y, 0.5f * 853.333f - 90, 0.01f);
    // No frame runs between this call and the checks, so the handler must both zero the height and
    // move the box itself.
    pos->OnBannerHide();
    EXPECT_EQ(pos->bannerHight, 0);
    EXPECT_NEAR(box->transform().localPosition().y, 0.5f * 853.333f, 0.01f);
    EXPECT_TRUE(f.capture.Contains("-------OnBannerHide-----"));
}

// ---- The outdoor scene list -------------------------------------------------------------------

TEST(OutdoorScenes, ABadListIsAnErrorNamingTheFileAndTheField) {
    struct Case {
        const char* text;
        // Path to the offending field, counting entries from zero: /scenes/1/price is the price of
        // the second scene. A repeated name is reported at the later entry, and a price must be a
        // whole number that is not negative.
        const char* where;
    } cases[] = {
        {R"({"scenes": []})", "/scenes"},
        {R"({"scenes": [{"scene": "Yard", "price": -5}]})", "/scenes/0/price"},
        {R"({"scenes": [{"scene": "Yard", "price": 0}, {"scene": "Park", "price": "lots"}]})",
         "/scenes/1/price"},
        {R"({"scenes": [{"scene": "Yard", "price": 1.5}]})", "/scenes/0/price"},
        {R"({"scenes": [{"price": 10}]})", "/scenes/0/scene"},
        {R"({"scenes": [{"scene": "Yard", "price": 0}, {"scene": "Yard", "price": 5}]})",
         "/scenes/1/scene"},
        {R"({"scenes": [{"scene": "Yard", "price": 0, "color": 7}]})", "/scenes/0/color"},
        {R"({"list": []})", "/scenes"},
        {R"({"scenes": [)", ""},
    };
    for (const Case& c : cases) {
        std::vector<OutdoorScene> out;
        std::string error;
        EXPECT_FALSE(OutdoorScenes::Parse("config/outdoor.json", c.text, out, error)) << c.text;
        EXPECT_NE(error.find("config/outdoor.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
    }
    std::vector<OutdoorScene> out;
    std::string error;
    // The first scene has just the two required fields; the second adds the optional title,
    // picture and color.
    ASSERT_TRUE(OutdoorScenes::Parse(
        "x", R"({"scenes": [{"scene": "Yard", "price": 0}, {"scene": "Park", "price": 500,
              "title": "The Park", "picture": "Menu/Park", "color": "#4aa3df"}]})",
        out, error))
        << error;
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].title, "Yard") << "the title defaults to the scene's name";
    EXPECT_EQ(out[1].price, 500);
    EXPECT_EQ(out[1].picture, "Menu/Park");
}

struct OutdoorListTest : EngineFixture {};

TEST_F(OutdoorListTest, TheGamesListLoadsAndNamesScenesOfTheBuild) {
    std::vector<OutdoorScene> out;
    std::string error;
    ASSERT_TRUE(OutdoorScenes::Load(QB_TEST_CONTENT, out, error)) << error;
    // Parsing is not told which scenes the build has, so a misspelt name is caught here, by its
    // negative build index.
    for (const OutdoorScene& s : out)
        EXPECT_GE(engine.scenes().BuildIndexOf(s.scene), 0) << s.scene << " is not in the build";
}

} // namespace
} // namespace qb::test

// The more-games strip and panel.
#include "../../ads/AdsFixture.h"
#include "engine/ui/Graphic.h"
#include "screens/more/MoreGame.h"
#include "screens/more/PanelMore.h"

using namespace qb;
using namespace qb::test;

namespace {
struct MoreGames : AdsFixture {
    std::vector<std::string> opened;
    MoreGames() {
        // Takes the place of the platform's opener, so taps leave their links in opened and no
        // store page is launched. Returning true reports success.
        engine.application().openUrl = [this](const std::string& u) {
            opened.push_back(u);
            return true;
        };
    }
    MoreGame* MakeStrip(int games) {
        GameObject* go = Make("More");
        auto* strip = go->AddComponent<MoreGame>();
        for (int i = 0; i < games; ++i)
            strip->applist.push_back({"Game " + std::to_string(i),
                                      Sprite{"More/Icon" + std::to_string(i)},
                                      "com.example.game" + std::to_string(i)});
        for (int i = 0; i < 3; ++i) {
            strip->iconImage.push_back(Make("Icon" + std::to_string(i), go)->AddComponent<Image>());
            strip->iconTitle.push_back(Make("Title" + std::to_string(i), go)->AddComponent<Text>());
        }
        // The strip draws its games in this first frame, so its lists can be filled after
        // AddComponent on an active object as long as no frame runs in between.
        Frames(1);
        return strip;
    }
};
} // namespace

TEST_F(MoreGames, TenGamesDrawOneFromEachThird) {
    std::set<int> seen[3];
    // Sixty draws make the size checks at the end dependable: with even odds, the chance of
    // missing one of the last slot's four games is about 4 x 0.75^60, well below one in a million.
    for (int run = 0; run < 60; ++run) {
        MoreGame* strip = MakeStrip(10);
        ASSERT_EQ(strip->currentApp.size(), 3u);
        // 10 / 3 is 3 in whole numbers, so the slots draw from 0-2, 3-5 and 6-9, the last range
        // taking the remainder. The values in hi are exclusive.
        const int lo[] = {0, 3, 6}, hi[] = {3, 6, 10};
        for (int s = 0; s < 3; ++s) {
            const int i = strip->currentApp[s];
            EXPECT_GE(i, lo[s]);
            EXPECT_LT(i, hi[s]);
            seen[s].insert(i);
            EXPECT_EQ(strip->iconTitle[s]->text, "Game " + std::to_string(i));
            EXPECT_EQ(strip->iconImage[s]->sprite.path, "More/Icon" + std::to_string(i));
        }
        engine.Destroy(&strip->gameObject());
    }
    EXPECT_EQ(seen[0].size(), 3u);
    EXPECT_EQ(seen[1].size(), 3u);
    EXPECT_EQ(seen[2].size(), 4u) << "the last third also holds the leftover game";
}

TEST_F(MoreGames, ThreeGamesShowInOrder) {
    // With three games each third holds a single one, so the random draw has just one possible
    // outcome.
    MoreGame* strip = MakeStrip(3);
    EXPECT_EQ(strip->currentApp, (std::vector<int>{0, 1, 2}));
}

TEST_F(MoreGames, TappingASlotOpensTheStorePageOfTheGameShownThere) {
    MoreGame* strip = MakeStrip(10);
    strip->ClickMoreApp(1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "market://details?id=" + strip->applist[strip->currentApp[1]].app_identi);
    strip->ClickMoreApp(3);
    strip->ClickMoreApp(-1);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(MoreGames, ShortOrBadListsNeverCrashOrOpenABadLink) {
    MoreGame* empty = MakeStrip(0);
    EXPECT_TRUE(empty->currentApp.empty());
    EXPECT_TRUE(capture.Contains("MoreGame: applist is empty"));
    empty->ClickMoreApp(0);
    MoreGame* two = MakeStrip(2);
    // Two games cannot fill three slots without a repeat, so the rule of one game from each third
    // gives way here.
    EXPECT_EQ(two->currentApp.size(), 3u);
    for (int i : two->currentApp)
        EXPECT_TRUE(i == 0 || i == 1);
    // Reached through currentApp, so it is the game in slot 0 whose id gets the semicolon. The tap
    // must then open no link at all.
    two->applist[size_t(two->currentApp[0])].app_identi = "com.example.game;reboot";
    two->ClickMoreApp(0);
    EXPECT_TRUE(opened.empty());
}

TEST_F(MoreGames, AnIndexFromContentOutsideTheListIsDroppedWithAnError) {
    GameObject* go = Make("More");
    go->SetActive(false);
    auto* strip = go->AddComponent<MoreGame>();
    strip->applist.push_back({"Game 0", Sprite{"More/Icon0"}, "com.example.game0"});
    strip->currentApp = {100000, -1};
    strip->iconImage.push_back(Make("Icon", go)->AddComponent<Image>());
    go->SetActive(true);
    Frames(1);
    EXPECT_TRUE(capture.Contains("MoreGame: currentApp[0] = 100000 is outside applist (1 games)"));
    EXPECT_TRUE(capture.Contains("currentApp[1] = -1 is outside applist"));
    // Both bad entries are gone, and with a single game in the list a new draw can only be 0.
    EXPECT_EQ(strip->currentApp, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(strip->iconImage[0]->sprite.path, "More/Icon0");
    // Set after start-up has done its check, so ClickMoreApp has to test the index again itself.
    strip->currentApp = {7};
    strip->ClickMoreApp(0);
    EXPECT_TRUE(opened.empty());
}

TEST_F(MoreGames, ThePanelOpensItsButtonsStoreIdsAndItsCloseBringsBackTheBanner) {
    Open();
    GameObject* go = Make("PanelMore");
    auto* panel = go->AddComponent<PanelMore>();
    panel->ClickMoreApp("com.example.puzzle");
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=com.example.puzzle"});
    // Without this the banner seen at the end might have been there all along, and closing the
    // panel would prove nothing.
    ASSERT_FALSE(m->bannerViewDown.load()->IsVisible()) << "no banner was shown before";
    panel->CloseMoreApp();
    EXPECT_FALSE(go->activeSelf());
    EXPECT_TRUE(m->showBannerDown);
    EXPECT_TRUE(m->bannerViewDown.load()->IsVisible());
}

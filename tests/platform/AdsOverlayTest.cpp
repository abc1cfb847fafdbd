// What the ads put on screen: the full-screen card that takes every tap, and banner strips.
#include "TestEngine.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "platform/ads/AdPlatform.h"
#include "platform/ads/PrimaryAds.h"

using namespace qb;
using namespace qb::ads;

namespace {
// Checks the on-screen side of the ads by sending touches through the real input system and
// looking at the overlay's objects. A full-screen game button counts the taps that get past an ad,
// while the presenter, the promotion and the banners hold the state the overlay mirrors. That
// state changes at once on a close or hide, but the tests step a frame before they expect the
// overlay's objects to be hidden and the game's controls to be back.
constexpr const char* kUnit = "sim-pub-1111222233334444/5555666677";

struct AdsOverlayTest : test::EngineFixture {
    AdPlatform& ads = AdPlatform::Of(engine);
    int gameClicks = 0;
    /// A full-screen game button under everything.
    void MakeGameButton() {
        GameObject* canvas = Make("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        GameObject* b = Make("Play", canvas);
        auto* rt = b->AddComponent<RectTransform>();
        // Anchors in opposite corners with no extra size stretch the button over the whole canvas,
        // so a tap anywhere reaches it unless something above takes it.
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
        b->AddComponent<Image>();
        b->AddComponent<Button>()->onClick.AddListener([this] { ++gameClicks; });
    }
    // Press and release each get a frame of their own, so the UI sees the touch go down before it
    // sees it lifted.
    void Tap(Vec2 p) {
        auto* in = engine.GetSystem<InputSystem>();
        in->TouchDown(0, p);
        Frames(1);
        in->TouchUp(0, p);
        Frames(1);
    }
    // With zero latency a single frame completes the load, so Show() finds an ad ready. No frame
    // is stepped after it, which lets callers inspect the overlay just as the show begins.
    std::shared_ptr<InterstitialAd> ShowInterstitial() {
        ads.primary().SetLatency(AdFormat::Interstitial, 0);
        auto ad = std::make_shared<InterstitialAd>(ads.primary(), kUnit);
        ad->LoadAd(AdRequest());
        Frames(1);
        ad->Show();
        return ad;
    }
};
} // namespace

TEST_F(AdsOverlayTest, TheCardCoversTheGameAndTakesEveryTapUntilItCloses) {
    MakeGameButton();
    const Vec2 centre{640, 360};
    Tap(centre);
    // Proves the button does receive taps; without this, the unchanged count under the card would
    // mean nothing.
    ASSERT_EQ(gameClicks, 1);
    auto ad = ShowInterstitial();
    AdOverlay* overlay = ads.overlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->card()->activeSelf()) << "up in the frame the show began";
    Tap(centre);
    EXPECT_EQ(gameClicks, 1) << "the card swallowed the tap";
    EXPECT_FALSE(engine.GetSystem<InputSystem>()->controlsEnabled());
    EXPECT_FALSE(overlay->closeButton()->gameObject().activeSelf());
    EXPECT_NE(overlay->countdown()->text.find("Ad "), std::string::npos);
    // Takes the card past the 3 s during which it offers no close control.
    engine.Advance(3.2f);
    ASSERT_TRUE(overlay->closeButton()->gameObject().activeInHierarchy());
    EXPECT_TRUE(overlay->closeButton()->Press());
    EXPECT_FALSE(ads.presenter().IsShowing());
    Frames(1);
    EXPECT_FALSE(overlay->card()->activeSelf());
    EXPECT_TRUE(engine.GetSystem<InputSystem>()->controlsEnabled());
    // The same tap counts again, so closing the card gives input back to the game and not just the
    // picture.
    Tap(centre);
    EXPECT_EQ(gameClicks, 2);
}

TEST_F(AdsOverlayTest, TheCardsControlClosesItByTap) {
    ShowInterstitial();
    engine.Advance(3.2f);
    // The close control sits in the top right corner (y up from the bottom).
    Tap({1280 - 60, 720 - 50});
    EXPECT_FALSE(ads.presenter().IsShowing());
}

TEST_F(AdsOverlayTest, VisibleBannersDrawAsStripsOfTheirReportedSize) {
    ads.primary().SetLatency(AdFormat::Banner, 0);
    auto down =
        std::make_shared<BannerView>(ads.primary(), kUnit, AdSize::Standard, AdPosition::Bottom);
    down->LoadAd(AdRequest());
    auto top = std::make_shared<BannerView>(ads.primary(), kUnit, AdSize::Smart, AdPosition::Top);
    top->LoadAd(AdRequest());
    // The top banner loads but stays hidden, so its strip must remain inactive while the bottom
    // one shows.
    top->Hide();
    Frames(3);
    AdOverlay* overlay = ads.overlay();
    ASSERT_NE(overlay, nullptr);
    // Strip 1 belongs to the bottom position and strip 0 to the top.
    GameObject* strip = overlay->strip(1);
    ASSERT_TRUE(strip->activeSelf());
    EXPECT_FALSE(overlay->strip(0)->activeSelf());
    auto* rt = strip->GetComponent<RectTransform>();
    EXPECT_EQ(rt->sizeDelta, Vec2(down->GetWidthInPixels(), down->GetHeightInPixels()));
    EXPECT_EQ(rt->anchorMin.y, 0);
    // A point 10 px above the bottom edge must hit the strip itself, so touches there go to the
    // banner and not to what lies under it.
    GameObject* hit = engine.GetSystem<UiSystem>()->RaycastTopmost({640, 10});
    EXPECT_EQ(hit, strip);
    down->Hide();
    Frames(1);
    EXPECT_FALSE(strip->activeSelf());
}

TEST_F(AdsOverlayTest, ThePromotionWindowListsTheGamesOpensTheirPagesAndCloses) {
    std::vector<std::string> opened;
    // Records the address and reports success, so pressing a game's row opens nothing outside the
    // test.
    engine.application().openUrl = [&](const std::string& u) {
        opened.push_back(u);
        return true;
    };
    // Pins the local time so the outcome cannot depend on the day the test runs.
    Application::PinLocalClock({2021, 9, 1, 12, 0, 0});
    auto& promo = ads.promotion();
    promo.SetLatency(0);
    promo.StartDownload();
    // The list has to be downloaded before the window can show; with zero latency one frame is
    // enough.
    Frames(1);
    ASSERT_TRUE(promo.Show(0));
    AdOverlay* overlay = ads.overlay();
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(overlay->promoWindow()->activeSelf());
    // Finds the row by its full object path, so renaming an object along it in the overlay breaks
    // this test.
    GameObject* row = engine.FindByPath("(ads) Overlay/PromoWindow/Box/Games/Game1");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->GetComponent<Button>()->Press());
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=com.quillbark.kittenkart"});
    EXPECT_FALSE(engine.GetSystem<InputSystem>()->controlsEnabled());
    EXPECT_TRUE(overlay->promoCloseButton()->Press());
    EXPECT_FALSE(promo.IsShowing());
    Frames(1);
    EXPECT_FALSE(overlay->promoWindow()->activeSelf());
    EXPECT_TRUE(engine.GetSystem<InputSystem>()->controlsEnabled());
}

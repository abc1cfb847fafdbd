// The cross-promotion package and the URL opener it shares with the more-games panel.
#include "TestEngine.h"
#include "engine/core/Json.h"
#include "engine/core/Settings.h"
#include "platform/ads/AdPlatform.h"
#include "platform/ads/ConfigFile.h"
#include "platform/url/UrlOpener.h"

using namespace qb;
using namespace qb::ads;

namespace {
// Runs the cross-promotion service and the URL opener against the fixture's engine, with the
// outside world replaced. Store pages end up as strings in `opened`, and the local clock stands
// still until a test pins a new time. `promo` is taken from `ads`, so the two members have to stay
// in this order.
struct AdsPromotion : test::EngineFixture {
    AdPlatform& ads = AdPlatform::Of(engine);
    CrossPromotionService& promo = ads.promotion();
    std::vector<std::string> opened;
    AdsPromotion() {
        // Returning true tells the opener that the page was opened. A test can therefore check
        // both the returned value and the recorded address.
        engine.application().openUrl = [this](const std::string& u) {
            opened.push_back(u);
            return true;
        };
        // Noon is the reference point from which the tests count hours between shows.
        Application::PinLocalClock({2021, 9, 1, 12, 0, 0});
    }
};
} // namespace

TEST_F(AdsPromotion, TheControllerStartsTheDownloadAndItLoadsAfterTheLatency) {
    promo.SetLatency(1);
    auto* c = Make("Promo")->AddComponent<CrossPromotion>();
    EXPECT_EQ(CrossPromotion::Instance(), c);
    EXPECT_FALSE(c->IsPromotionLoaded());
    // 0.9 s is still inside the one-second latency. The further 0.2 s brings the total to 1.1 s
    // and past it.
    engine.Advance(0.9f);
    EXPECT_FALSE(c->IsPromotionLoaded());
    engine.Advance(0.2f);
    EXPECT_TRUE(c->IsPromotionLoaded());
    ASSERT_EQ(promo.games().size(), 3u) << "the games come from config/ads.json";
    EXPECT_EQ(promo.games()[0].storeId, "com.quillbark.puppypark");
    engine.Destroy(&c->gameObject());
    // The frames let the destruction go through before the static instance is read.
    Frames(2);
    EXPECT_EQ(CrossPromotion::Instance(), nullptr);
}

TEST_F(AdsPromotion, WithoutFillThePromotionNeverLoads) {
    promo.SetFill(false);
    // Zero latency rules out waiting as the reason, so after five seconds the missing fill alone
    // explains the failure.
    promo.SetLatency(0);
    Make("Promo")->AddComponent<CrossPromotion>();
    engine.Advance(5);
    EXPECT_FALSE(promo.IsLoaded());
    EXPECT_FALSE(promo.Show(0));
}

TEST_F(AdsPromotion, TheWindowShowsAgainOnlyAfterTheGivenHours) {
    promo.SetLatency(0);
    promo.StartDownload();
    // Even at zero latency a frame is run before the first show, so the download can complete.
    Frames(1);
    int closes = 0;
    promo.AddCloseHook([&] { ++closes; });
    EXPECT_TRUE(promo.Show(0));
    EXPECT_FALSE(promo.Show(0)) << "already up";
    promo.Close();
    // The second call finds no open window, so the hook count stays at one.
    promo.Close();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(promo.Show(2));
    // At 13:59 only 119 minutes have passed since the noon show. At 14:00 exactly two hours have
    // passed and the window opens, so the limit is inclusive.
    Application::PinLocalClock({2021, 9, 1, 13, 59, 0});
    EXPECT_FALSE(promo.Show(2));
    Application::PinLocalClock({2021, 9, 1, 14, 0, 0});
    EXPECT_TRUE(promo.Show(2));
    EXPECT_TRUE(promo.OpenGame(1));
    // The three games have indices 0 to 2, so 3 is one past the end and adds nothing to `opened`.
    EXPECT_FALSE(promo.OpenGame(3));
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=com.quillbark.kittenkart"});
}

TEST_F(AdsPromotion, UrlOpenerPassesOnlyStoreLinksWithAPackageId) {
    struct Case {
        const char* url;
        bool ok;
    };
    // An accepted id has at least two segments separated by dots, none of them empty or starting
    // with a digit. Anything after the id, even a further query parameter or a newline, refuses
    // the whole link.
    for (const Case& c :
         {Case{"market://details?id=com.example.game", true},
          Case{"market://details?id=com.Example_2.g9", true},
          Case{"market://details?id=game", false}, Case{"market://details?id=", false},
          Case{"market://details?id=com..game", false},
          Case{"market://details?id=com.9game", false},
          Case{"market://details?id=com.game;rm -rf ~", false},
          Case{"market://details?id=com.game&referrer=x", false},
          Case{"market://details?id=com.game\n", false},
          Case{"https://example.com/?id=com.game", false}, Case{"file:///etc/passwd", false}}) {
        // Clearing here makes the size below count this one address: 1 if it was passed on, 0 if
        // it was refused.
        opened.clear();
        EXPECT_EQ(UrlOpener::Open(c.url), c.ok) << c.url;
        EXPECT_EQ(opened.size(), c.ok ? 1u : 0u) << c.url;
    }
    EXPECT_EQ(UrlOpener::StoreLink("com.a.b"), "market://details?id=com.a.b");
    EXPECT_EQ(UrlOpener::StoreLink("../x"), "");
    // The id is well formed with two segments, so its length of 256 characters is what rules it
    // out.
    EXPECT_FALSE(UrlOpener::IsPackageId(std::string(254, 'a') + ".b"));
    EXPECT_TRUE(capture.Contains("UrlOpener: refused 'file:///etc/passwd'"));
    EXPECT_TRUE(capture.Contains("Application.OpenURL: market://details?id=com.example.game"));
}

TEST_F(AdsPromotion, HeadlessHasNoOpenerAndOnlyLogs) {
    // This drops the recording hook set by the fixture. The address is still logged, but the call
    // reports failure.
    engine.application().openUrl = nullptr;
    EXPECT_FALSE(UrlOpener::OpenStorePage("com.example.game"));
    EXPECT_TRUE(capture.Contains("Application.OpenURL: market://details?id=com.example.game"));
}

TEST_F(AdsPromotion, TheSystemOpenerRefusesWhatIsNotAStoreLink) {
    // The opener is called directly here, so it has to check the link itself. Both strings are
    // refused, which keeps the test from launching anything on the host.
    auto opener = UrlOpener::SystemOpener();
    EXPECT_FALSE(opener("market://details?id=com.game$(touch /tmp/x)"));
    EXPECT_FALSE(opener("--help"));
}

TEST_F(AdsPromotion, ConfigFilesStayInsideTheContentFolder) {
    Json j;
    EXPECT_TRUE(ReadConfigFile(engine, "config/ads", j));
    EXPECT_EQ(j.value("VideoGameId", ""), "4271593");
    // These try a parent step at the start, an absolute path, parent steps in the middle, a
    // backslash and no name at all.
    for (const char* bad : {"../config/ads", "/etc/passwd", "config/../../x", "config\\ads", ""})
        EXPECT_FALSE(ReadConfigFile(engine, bad, j)) << bad;
    // A well-formed path with no file behind it gives the same false as a forbidden one.
    EXPECT_FALSE(ReadConfigFile(engine, "config/none", j));
}

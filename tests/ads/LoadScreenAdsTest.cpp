// The loading scene's interstitials: at most two per application run.
#include "ads/LoadScreenAds.h"
#include "AdsFixture.h"
#include "platform/loading/LoadingSceneManager.h"

using namespace qb;
using namespace qb::test;
using qb::ads::CloseMode;

namespace {
struct LoadScreenAdsTest : AdsFixture {
    LoadingSceneManager* loading = nullptr;
    /// A loading screen whose load never finishes, so its bar target stays where set.
    void MakeLoadingScreen() {
        GameObject* go = Make("LoadingManager");
        loading = go->AddComponent<LoadingSceneManager>();
        // The loading component and its scene name are in place before LoadScreenAds is added, and
        // the one frame then lets both run with the bar not yet moved by the test.
        loading->sceneToLoad = "NoSuchScene";
        go->AddComponent<LoadScreenAds>();
        Frames(1);
    }
};
} // namespace

TEST_F(LoadScreenAdsTest, ShowsOnlyOnceTheBarHeadsPastAFifth) {
    Open();
    MakeLoadingScreen();
    // Exactly a fifth is not enough: three frames at 0.2 show nothing, while one frame at 0.21
    // does.
    loading->barTarget = 0.2f;
    Frames(3);
    EXPECT_FALSE(ads.presenter().IsShowing());
    loading->barTarget = 0.21f;
    Frames(1);
    EXPECT_TRUE(capture.Contains(
        "----------LoadingScene------------ShowInterstitialAds-----------------------"));
    EXPECT_TRUE(ads.presenter().IsShowing());
    EXPECT_EQ(PlayerPrefsKey::IsShowLoadAds, 1);
    EXPECT_TRUE(PlayerPrefsKey::IsShowAdsBefore);
    EXPECT_EQ(Active(), "Test") << "the loading screen's ad changes no scene";
}

TEST_F(LoadScreenAdsTest, AtMostTwoPerRunAcrossLoadingScreens) {
    // With no latency a closed ad is replaced at once, so a missing ad can't be what stops the
    // third one.
    ads.primary().SetLatency(qb::ads::AdFormat::Interstitial, 0);
    Open();
    // Three screens of four frames give twelve chances to show, yet the count stops at 2. It lives
    // in PlayerPrefsKey rather than in the scene, so a new loading screen doesn't restart it.
    for (int screen = 0; screen < 3; ++screen) {
        engine.scenes().CreateScene("Loading" + std::to_string(screen));
        MakeLoadingScreen();
        loading->barTarget = 0.5f;
        for (int i = 0; i < 4; ++i) {
            Frames(1);
            if (ads.presenter().IsShowing())
                ads.presenter().Close(CloseMode::Now); // the next one loads at once
        }
    }
    EXPECT_EQ(PlayerPrefsKey::IsShowLoadAds, 2);
    EXPECT_EQ(ads.presenter().ShownCount(), 2);
    EXPECT_TRUE(m->IsInterstitialReady()) << "a third was ready and still not shown";
}

TEST_F(LoadScreenAdsTest, NothingWithoutAutomaticLoadingOrAReadyInterstitial) {
    ads.primary().SetFill(qb::ads::AdFormat::Interstitial, 0);
    Open();
    MakeLoadingScreen();
    loading->barTarget = 0.5f;
    Frames(3);
    EXPECT_EQ(PlayerPrefsKey::IsShowLoadAds, 0);
    // The second half swaps the conditions: an interstitial is now ready and the bar is still at
    // 0.5, but automatic loading is off. The request is made by hand because the first load has
    // already failed.
    ads.primary().SetFill(qb::ads::AdFormat::Interstitial, 1);
    loading->autoLoad = false;
    m->RequestInterstitial();
    Frames(6);
    ASSERT_TRUE(m->IsInterstitialReady());
    EXPECT_EQ(PlayerPrefsKey::IsShowLoadAds, 0);
    EXPECT_FALSE(ads.presenter().IsShowing());
}

// Death and revive on the HUD, and the two rewarded-video protocols: the video network's
// "video" placement with the HUD's own reward tag, and the primary network's rewarded ad
// paid from the ad manager's closed notification.
#include "ExploreFixture.h"

#include "engine/core/Settings.h"

namespace qb::test {
namespace {

struct ExploreReviveTest : ExploreFixture {
    ExploreReviveTest() { Open(); }
    void Kill() {
        // The damage is the current health plus 20, so the dog ends at -20 whatever it had: 100 -
        // 120 = -20. The revive tests count on this value.
        dog->GetDamaged(float(dog->CurrentHealth + 20)); // 20 below zero
        ASSERT_TRUE(dog->Death());
    }
};

TEST_F(ExploreReviveTest, DeathOpensTheVideoReviveTwoSecondsLaterWhenAVideoIsReady) {
    Build();
    Kill();
    EXPECT_EQ(capture.Count("----------------death------------"), 1);
    // 1.9 s and then 2.1 s after the death bracket the two-second delay.
    engine.Advance(1.9f);
    EXPECT_FALSE(Shown(hud->RevivePanel));
    engine.Advance(0.2f);
    EXPECT_TRUE(Shown(hud->RevivePanel));
    EXPECT_FALSE(Shown(hud->ReviveCoinPanel));
}

TEST_F(ExploreReviveTest, WithoutAVideoDeathOffersTheCoinRevive) {
    // With the clock pinned to the held-back time no video is available, so the same delay ends in
    // the coin offer.
    Application::PinLocalClock(kHeldBack);
    Build();
    Kill();
    engine.Advance(2.1f);
    EXPECT_TRUE(Shown(hud->ReviveCoinPanel));
    EXPECT_FALSE(Shown(hud->RevivePanel));
}

TEST_F(ExploreReviveTest, TheCoinReviveCostsSixtyAndAddsFiftyHealth) {
    Build();
    struct Case {
        int coins;
        bool revives;
        int coinsAfter;
    };
    // 59 is one coin short, 60 is the exact price and leaves 0, and 200 leaves 140.
    for (Case c : {Case{59, false, 59}, Case{60, true, 0}, Case{200, true, 140}}) {
        // Both fields are written directly because the row before may have left the dog dead at
        // -20 or revived at 30.
        dog->CurrentHealth = 100;
        dog->death = false;
        Kill(); // health -20
        Settings::SetInt("GameCoins", c.coins);
        // The offer is opened by hand rather than by waiting out the delay, and the warning is
        // closed because the 59-coin row opened it.
        hud->ReviveCoinPanel->SetActive(true);
        hud->NoEnoughCoinPanel->SetActive(false);
        hud->ReviveCoin();
        EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), c.coinsAfter) << c.coins;
        EXPECT_EQ(dog->Death(), !c.revives) << c.coins;
        EXPECT_EQ(move->isDeath, !c.revives) << c.coins;
        // A revive adds 50 to the negative health instead of setting it: -20 + 50 = 30. A refused
        // one leaves -20.
        EXPECT_EQ(dog->CurrentHealth, c.revives ? 30 : -20) << c.coins;
        EXPECT_EQ(Shown(hud->ReviveCoinPanel), !c.revives) << c.coins;
        EXPECT_EQ(Shown(hud->NoEnoughCoinPanel), !c.revives) << c.coins;
        if (c.revives) {
            EXPECT_EQ(hud->coinText->text, std::to_string(c.coinsAfter));
        }
    }
}

// Skipping a video still revives; only a failed show does not. The tag is set when the video
// starts and cleared at its end whatever the result, so it cannot carry over to the next video.
TEST_F(ExploreReviveTest, AVideoReviveCountsWhenFinishedOrSkippedAndNotWhenItFails) {
    Build();
    struct Case {
        ads::ShowResult result;
        bool revives;
    };
    for (Case c : {Case{ads::ShowResult::Finished, true}, Case{ads::ShowResult::Skipped, true},
                   Case{ads::ShowResult::Failed, false}}) {
        dog->CurrentHealth = 100;
        dog->death = false;
        Kill();
        Frames(3); // the placement loads again after each show
        hud->RevivePanel->SetActive(true);
        // Clears earlier messages so that the failure text is looked for in this row alone.
        capture.Clear();
        hud->ShowReviveVideo();
        EXPECT_EQ(hud->videoRewardTag, "Revive");
        FinishVideo(c.result);
        EXPECT_EQ(hud->videoRewardTag, "") << "every finish clears the tag";
        EXPECT_EQ(dog->Death(), !c.revives) << ads::ToString(c.result);
        EXPECT_EQ(Shown(hud->RevivePanel), !c.revives) << "a failed video leaves the offer open";
        EXPECT_EQ(capture.Contains("Video failed to show."), !c.revives);
    }
}

TEST_F(ExploreReviveTest, WithNoVideoAtTheClickTheDogIsRevivedAtOnce) {
    Build();
    Kill();
    hud->RevivePanel->SetActive(true);
    // The video disappears between the offer and the click. The player is not made to pay for
    // that: the revive happens without an ad, with the same -20 + 50 = 30 health.
    Application::PinLocalClock(kHeldBack);
    hud->ShowReviveVideo();
    EXPECT_FALSE(dog->Death());
    EXPECT_EQ(dog->CurrentHealth, 30);
    EXPECT_FALSE(Shown(hud->RevivePanel));
    EXPECT_FALSE(ads.presenter().IsShowing());
}

TEST_F(ExploreReviveTest, AVideoForCoinsPaysFiftyOnFinishedOrSkipped) {
    Build();
    // Running balance across the rows: 250 after the finished video, 300 after the skipped one,
    // still 300 after the failed one.
    int coins = 200;
    for (auto [result, pays] : {std::pair{ads::ShowResult::Finished, true},
                                {ads::ShowResult::Skipped, true},
                                {ads::ShowResult::Failed, false}}) {
        Frames(3);
        hud->ShowVideo();
        EXPECT_EQ(hud->videoRewardTag, "ExploreUIRewardCoin");
        // Cleared as soon as the video is shown, before its result is known, so a failed video
        // uses up the first showing as well.
        EXPECT_FALSE(PlayerPrefsKey::isFirstShowRewardAds);
        FinishVideo(result);
        coins += pays ? 50 : 0;
        EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), coins) << ads::ToString(result);
        EXPECT_EQ(hud->coinText->text, std::to_string(coins));
        EXPECT_EQ(hud->videoRewardTag, "");
    }
}

TEST_F(ExploreReviveTest, ThePrimaryRewardedAdPaysOnlyWhenTheRewardWasEarned) {
    Build();
    // Filling is turned off before the loaded placements are shown; otherwise they would load
    // again and the video network would stay ready. ShowVideo turns to the primary network once no
    // default ad is left, which the assertion below makes sure of.
    ads.video().SetFill("", false);
    ads.video().Show(ads::VideoAdNetwork::kRewardedVideo); // use up the loaded placements
    ads.presenter().Close(ads::CloseMode::Now);
    ads.video().Show(ads::VideoAdNetwork::kVideo);
    ads.presenter().Close(ads::CloseMode::Now);
    Frames(3);
    ASSERT_FALSE(m->isDefaultAdReady());
    int coins = 200;
    // Here the way the ad is closed decides: Completed takes the balance from 200 to 250, Early
    // leaves it at 250.
    for (auto [mode, pays] :
         {std::pair{ads::CloseMode::Completed, true}, {ads::CloseMode::Early, false}}) {
        Frames(8); // the next rewarded ad loads
        ASSERT_TRUE(m->IsRewardedAdReady());
        hud->ShowVideo();
        EXPECT_EQ(hud->videoRewardTag, "") << "the video network's tag is not used";
        // The HUD subscribes for one ad at a time. A handler left behind would pay twice for the
        // next one.
        EXPECT_EQ(m->RewardAdClosed.size(), 1u);
        ASSERT_TRUE(ads.presenter().IsShowing());
        ads.presenter().Close(mode);
        Frames(3);
        coins += pays ? 50 : 0;
        EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), coins);
        EXPECT_EQ(m->RewardAdClosed.size(), 0u) << "the handler unsubscribes itself";
    }
}

TEST_F(ExploreReviveTest, AHudThatGoesWhileItsRewardedAdShowsIsNotCalledBack) {
    Build();
    // The same preparation as in the test above, so that ShowVideo subscribes to the primary
    // network's closed notification.
    ads.video().SetFill("", false);
    Application::PinLocalClock(kAfterGrace);
    ads.video().Show(ads::VideoAdNetwork::kRewardedVideo);
    ads.presenter().Close(ads::CloseMode::Now);
    ads.video().Show(ads::VideoAdNetwork::kVideo);
    ads.presenter().Close(ads::CloseMode::Now);
    Frames(8);
    ASSERT_TRUE(m->IsRewardedAdReady());
    hud->ShowVideo();
    ASSERT_EQ(m->RewardAdClosed.size(), 1u);
    // Destroying the HUD must drop its subscription while the ad is still open; otherwise closing
    // the ad would call into an object that is gone. The balance stays at 200 although the ad was
    // completed.
    Destroy(&hud->gameObject());
    Frames(1);
    EXPECT_EQ(m->RewardAdClosed.size(), 0u);
    ads.presenter().Close(ads::CloseMode::Completed);
    Frames(3);
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), 200);
}

TEST_F(ExploreReviveTest, TheGetCoinsButtonsFollowTheOffer) {
    Build();
    engine.Advance(1.1f); // the first refresh runs 1 s after the start
    EXPECT_TRUE(Shown(hud->addCoinButton));
    EXPECT_TRUE(Shown(hud->GiftObj));
    EXPECT_TRUE(Shown(hud->adsButton)) << "offered until the first video";
    hud->ShowVideo();
    // Hidden by the click itself, without waiting for the next refresh.
    EXPECT_FALSE(Shown(hud->adsButton));
    FinishVideo(ads::ShowResult::Finished);
    engine.Advance(1.0f);
    EXPECT_TRUE(Shown(hud->addCoinButton));
    EXPECT_FALSE(Shown(hud->adsButton)) << "after the first video it keeps its visibility";
    Application::PinLocalClock(kHeldBack);
    // Another second lets the refresh run again; with ads held back it now hides the coin and gift
    // buttons.
    engine.Advance(1.0f);
    EXPECT_FALSE(Shown(hud->addCoinButton));
    EXPECT_FALSE(Shown(hud->GiftObj));
    EXPECT_FALSE(Shown(hud->adsButton));
}

} // namespace
} // namespace qb::test

// The scenario commands of the ad networks and the local clock.
#include "AdsFixture.h"
#include "engine/core/Script.h"

using namespace qb;
using namespace qb::test;

namespace {
struct AdsScript : AdsFixture {
    ScriptContext ctx{engine};
    // Takes the first word as the command name and passes the rest on. After "expect" a second
    // word is removed to pick the expectation, so "expect ads showing none" reaches the "ads"
    // expectation with "showing" and "none". An unknown name gives false just as a refused command
    // does. The line needs at least one word, and one more after "expect", because front() is
    // called without a check.
    bool Run(const std::string& line) {
        ScriptArgs a;
        EXPECT_TRUE(ScriptCommands::Tokenize(line, a));
        std::string name = a.front();
        a.erase(a.begin());
        if (name == "expect") {
            std::string kind = a.front();
            a.erase(a.begin());
            const ScriptCommand* fn = ScriptCommands::FindExpect(kind);
            return fn && (*fn)(ctx, a);
        }
        const ScriptCommand* fn = ScriptCommands::Find(name);
        return fn && (*fn)(ctx, a);
    }
};
} // namespace

TEST_F(AdsScript, ClockPinsTheLocalClock) {
    ASSERT_TRUE(Run("clock 2021-08-20 19:00"));
    auto t = Application::LocalNow();
    // Folds the date into one number, 2021 * 10000 + 8 * 100 + 20 = 20210820, so a single check
    // covers all three parts.
    EXPECT_EQ(t.year * 10000 + t.month * 100 + t.day, 20210820);
    EXPECT_EQ(t.hour, 19);
    // In turn: 29 February in a common year, no time, slashes, hour 24, second 61 and month 13.
    for (const char* bad :
         {"clock 2021-02-29 10:00", "clock 2021-08-20", "clock 2021/08/20 10:00",
          "clock 2021-08-20 24:00", "clock 2021-08-20 10:00:61", "clock 2021-13-01 10:00"})
        EXPECT_FALSE(Run(bad)) << bad;
    EXPECT_TRUE(Run("clock 2024-02-29 10:00:30"));
}

TEST_F(AdsScript, CommandsSetTheNetworksAndExpectationsReadThem) {
    ASSERT_TRUE(Run("ads interstitial fill off"));
    EXPECT_EQ(ads.primary().Sim(ads::AdFormat::Interstitial).fill, 0);
    ASSERT_TRUE(Run("ads rewarded fill 0.25"));
    EXPECT_EQ(ads.primary().Sim(ads::AdFormat::Rewarded).fill, 0.25);
    ASSERT_TRUE(Run("ads all latency 0"));
    EXPECT_EQ(ads.primary().Sim(ads::AdFormat::Banner).latency, 0);
    EXPECT_EQ(ads.video().latency(), 0);
    ASSERT_TRUE(Run("ads latency 0.25"));
    EXPECT_EQ(ads.primary().Sim(ads::AdFormat::Rewarded).latency, 0.25);
    ASSERT_TRUE(Run("ads all latency 0"));
    ASSERT_TRUE(Run("ads video result Skipped"));
    EXPECT_EQ(ads.video().forcedResult(), ads::ShowResult::Skipped);
    // The quotes keep the two words together as one argument.
    ASSERT_TRUE(Run("ads rewarded show-error \"No network\""));
    EXPECT_EQ(ads.primary().RewardedShowError(), "No network");
    EXPECT_TRUE(Run("expect ads showing none"));
    EXPECT_FALSE(Run("ads close"));
    EXPECT_EQ(ctx.error, "no full-screen ad is on screen");
    for (const char* bad :
         {"ads interstitial fill 2", "ads popup fill on", "ads video result Maybe", "ads latency x",
          "ads latency", "ads banner latency -1", "expect ads showing banner", "ads"})
        EXPECT_FALSE(Run(bad)) << bad;
    // The first command turned this fill off. It has to be on again before Open, whose first load
    // would otherwise fail and leave no interstitial to show below.
    ASSERT_TRUE(Run("ads interstitial fill on"));
    Open();
    EXPECT_TRUE(Run("expect ads banner bottom hidden"));
    m->ShowBannerAds(7);
    EXPECT_TRUE(Run("expect ads banner bottom visible"));
    EXPECT_TRUE(Run("expect ads loads interstitial 1"));
    m->ShowInterstitialAds("");
    EXPECT_TRUE(Run("expect ads showing interstitial"));
    EXPECT_TRUE(Run("ads close"));
    EXPECT_TRUE(Run("expect ads shows 1"));
}

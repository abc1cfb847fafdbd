// The player's profile: defaults, clamps, the level table, coins, dog choice and first run.
#include "TestEngine.h"

#include "engine/core/StrCat.h"
#include "profile/PlayerPrefsKey.h"

#include <climits>

namespace qb::test {
namespace {

// Checks the static profile in PlayerPrefsKey against the settings store behind it. Most values
// are read from a key on demand, with a default when it is absent and a clamp when it is out of
// range, so tests often write a key directly and read it back through the profile. Run state such
// as the scene names and the last promotion close time is static and outlives a test, which is why
// the constructor resets it. PlayerChange also notifies subscribers, and these have to be removed
// again before the test ends.
struct ProfileTest : EngineFixture {
    ProfileTest() { PlayerPrefsKey::ResetRunState(); }
};

TEST_F(ProfileTest, AFreshProfileReadsItsDefaults) {
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), 200);
    EXPECT_EQ(int(PlayerPrefsKey::PlayerLevel), 1);
    EXPECT_FLOAT_EQ(PlayerPrefsKey::PlayerCurrentExp, 1.0f);
    EXPECT_FLOAT_EQ(PlayerPrefsKey::MaxExp(), 80);
    EXPECT_EQ(PlayerPrefsKey::MaxHealth(), 100);
    EXPECT_FLOAT_EQ(PlayerPrefsKey::MusicValue, 1.0f);
    EXPECT_FLOAT_EQ(PlayerPrefsKey::SoundValue, 1.0f);
    EXPECT_EQ(Settings::GetInt("CurrentDog", 0), 0);
    // Has to follow the reads above: a getter that stored its default would leave a key behind
    // here.
    EXPECT_EQ(engine.settings().size(), 0u) << "reading writes nothing";
    EXPECT_EQ(PlayerPrefsKey::_sceneToLoad, "GameScene");
    EXPECT_EQ(PlayerPrefsKey::_previousScene, "");
    EXPECT_TRUE(PlayerPrefsKey::isFirstShowRewardAds);
}

TEST_F(ProfileTest, CoinsNeverGoBelowZero) {
    struct Case {
        int balance, add, expected;
    };
    // The sum is held at both ends: 200 − 500 gives 0 rather than −300, and 2147483000 + 1000
    // would pass the largest int, so it stops at 2147483647.
    const Case cases[] = {
        {200, -500, 0}, {60, -60, 0}, {60, 50, 110}, {0, -1, 0}, {2147483000, 1000, 2147483647}};
    for (const Case& c : cases) {
        Settings::SetInt("GameCoins", c.balance);
        PlayerPrefsKey::AddGameCoins(c.add);
        EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), c.expected) << c.balance << " + " << c.add;
    }
}

TEST_F(ProfileTest, TheLevelTableAndMaxHealthAtTheEnds) {
    PlayerPrefsKey::PlayerLevel = 50;
    EXPECT_FLOAT_EQ(PlayerPrefsKey::MaxExp(), 12200);
    // 50 × 15 + 85 = 835, the same formula that gives 100 at level 1.
    EXPECT_EQ(PlayerPrefsKey::MaxHealth(), 835);
    PlayerPrefsKey::PlayerLevel = 11;
    EXPECT_FLOAT_EQ(PlayerPrefsKey::MaxExp(), 2200);
    // A level outside 1..50 written by something else never reads outside the table.
    for (int bad : {0, -7, 51, 1000}) {
        PlayerPrefsKey::PlayerLevel = bad;
        const float e = PlayerPrefsKey::MaxExp();
        EXPECT_TRUE(e == 80 || e == 12200) << bad;
    }
    // Nor does a hand-edited level overflow the health sum (UBSan flags the overflow).
    const std::pair<int, int> health[] = {
        {200000000, 835}, {INT_MIN, 100}, {INT_MAX, 835}, {0, 100}, {51, 835}};
    for (auto [level, expected] : health) {
        PlayerPrefsKey::PlayerLevel = level;
        EXPECT_EQ(PlayerPrefsKey::MaxHealth(), expected) << level;
    }
}

TEST_F(ProfileTest, ExperienceTextUsesShortNumbers) {
    PlayerPrefsKey::PlayerCurrentExp = 35;
    EXPECT_EQ(PlayerPrefsKey::ExperienceTextString(), "35 / 80");
    PlayerPrefsKey::PlayerCurrentExp = 12.5f;
    PlayerPrefsKey::PlayerLevel = 2;
    EXPECT_EQ(PlayerPrefsKey::ExperienceTextString(), "12.5 / 160");
}

TEST_F(ProfileTest, VitalsClampAndStrengthHasNoLowerBound) {
    PlayerPrefsKey::HungerValue = 120;
    EXPECT_EQ(int(PlayerPrefsKey::HungerValue), 100);
    PlayerPrefsKey::HungerValue = -3;
    EXPECT_EQ(int(PlayerPrefsKey::HungerValue), 0);
    EXPECT_EQ(int(PlayerPrefsKey::HappyValue), 80);
    PlayerPrefsKey::SetStrengthValue(150);
    EXPECT_EQ(PlayerPrefsKey::GetStrengthValue(), 100);
    // Only the upper end is clamped, so −5 is kept as it is, unlike the hunger value above.
    PlayerPrefsKey::SetStrengthValue(-5);
    EXPECT_EQ(PlayerPrefsKey::GetStrength(), -5);
    // No strength time has been stored yet, so the text is the default.
    EXPECT_EQ(PlayerPrefsKey::getStrengthTime(), "0");
}

TEST_F(ProfileTest, StrengthTimeIsMonthAndSecondsOfTheMonth) {
    Application::PinLocalClock({2026, 7, 15, 11, 19, 2});
    PlayerPrefsKey::SetStrengthTime();
    // The day of the month counts in full: 15 × 86400 + 11 × 3600 + 19 × 60 + 2 = 1336742, with
    // the month in front.
    EXPECT_EQ(PlayerPrefsKey::getStrengthTime(), "7-1336742");
    EXPECT_EQ(PlayerPrefsKey::timeChangeToSecond(15, 11, 19, 2), 1336742);
    // Negative spans give 0. A second is 10000000 ticks, so 25000000 ticks are 2.5 s.
    EXPECT_FLOAT_EQ(PlayerPrefsKey::TimeTicksToSecond(-5), 0);
    EXPECT_FLOAT_EQ(PlayerPrefsKey::TimeTicksToSecond(25000000), 2.5f);
}

TEST_F(ProfileTest, PlayerChangeStoresFirstThenTellsListenersInOrder) {
    std::vector<std::string> heard;
    PlayerPrefsKey::PlayerChange(4);
    EXPECT_EQ(Settings::GetInt("CurrentDog", 0), 4) << "no listener: only the key";
    // This listener reads the key while it is being called, so "a2/2" proves the new value was
    // stored before anyone was told.
    int a = PlayerPrefsKey::SubscribePlayerChange([&](int i) {
        heard.push_back(
            StrCat("a", std::to_string(i), "/", std::to_string(Settings::GetInt("CurrentDog"))));
    });
    int b = PlayerPrefsKey::SubscribePlayerChange(
        [&](int i) { heard.push_back(StrCat("b", std::to_string(i))); });
    PlayerPrefsKey::PlayerChange(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"a2/2", "b2"}));
    PlayerPrefsKey::UnsubscribePlayerChange(a);
    PlayerPrefsKey::PlayerChange(3);
    EXPECT_EQ(heard.back(), "b3");
    // Two entries from the first change plus one from b; a heard nothing after it was removed.
    EXPECT_EQ(heard.size(), 3u);
    // The listener holds a reference to the local vector, so it must not outlive this test.
    PlayerPrefsKey::UnsubscribePlayerChange(b);
}

TEST_F(ProfileTest, FirstRunGivesDogZeroOnceOnly) {
    PlayerPrefsKey::InitializeFirstRun();
    EXPECT_EQ(Settings::GetInt("StateDog_0"), 2);
    EXPECT_EQ(Settings::GetInt("CurrentDog"), 0);
    // Values a first run would not leave, so a second call that wrote anything again would show
    // below.
    Settings::SetInt("StateDog_0", 1);
    Settings::SetInt("StateDog_3", 2);
    Settings::SetInt("CurrentDog", 3);
    PlayerPrefsKey::InitializeFirstRun();
    EXPECT_EQ(Settings::GetInt("StateDog_0"), 1);
    EXPECT_EQ(Settings::GetInt("CurrentDog"), 3);
}

TEST_F(ProfileTest, PointerTestHoldsForHalfASecondAfterThePromotionCloses) {
    engine.Advance(2.0f);
    EXPECT_FALSE(PlayerPrefsKey::IsMouseOverInterface());
    PlayerPrefsKey::MoreCloseTime = Time::time();
    // The close time is the current time, so 0.4 s is still inside the hold and the further 0.2 s
    // ends it.
    engine.Advance(0.4f);
    EXPECT_TRUE(PlayerPrefsKey::IsMouseOverInterface());
    engine.Advance(0.2f);
    EXPECT_FALSE(PlayerPrefsKey::IsMouseOverInterface());
    // With the hold over, the answer comes from the application's own pointer test.
    engine.application().isPointerOverUi = [] { return true; };
    EXPECT_TRUE(PlayerPrefsKey::IsMouseOverInterface());
}

} // namespace
} // namespace qb::test

// The dog's vitals: damage window, truncation, death once, revive arithmetic, level climb.
#include "TestEngine.h"

#include "player/Player.h"
#include "player/PlayerBloodBar.h"
#include "player/PlayerMoveController.h"
#include "profile/PlayerPrefsKey.h"

namespace qb::test {
namespace {

// Exercises the health, experience and level of a dog that carries a Player and a
// PlayerMoveController. SetUp links the two and runs one frame, after which Player::Instance and
// the starting values are in place. Hits go through GetDamaged, death shows on both components,
// and Revive clears it on both. AddLevelExp changes the player's fields and the stored profile
// together. The last test adds a PlayerBloodBar, which works on the same health but keeps its own
// damage window.
struct Vitals : EngineFixture {
    GameObject* dog = nullptr;
    Player* player = nullptr;
    PlayerMoveController* move = nullptr;
    void SetUp() override {
        dog = Make("Dog");
        move = dog->AddComponent<PlayerMoveController>();
        player = dog->AddComponent<Player>();
        player->playerMove = move;
        Frames(1);
    }
};

TEST_F(Vitals, StartsFullAndReadsLevelAndExperienceFromTheProfile) {
    EXPECT_EQ(Player::Instance.Get(), player);
    EXPECT_EQ(player->CurrentHealth, 100); // level 1: 1 × 15 + 85
    EXPECT_EQ(player->CurrentLevel, 1);
    EXPECT_EQ(player->CurrentExp, 1.0f);
}

TEST_F(Vitals, HitsAreTruncatedAndOpenAHalfSecondWindow) {
    // Only the whole part counts: 100 − 7 = 93.
    player->GetDamaged(7.9f);
    EXPECT_EQ(player->CurrentHealth, 93);
    EXPECT_TRUE(player->isTakingDamage);
    engine.Advance(0.3f);
    player->GetDamaged(20); // inside the window: ignored
    EXPECT_EQ(player->CurrentHealth, 93);
    // Now 0.6 s after the first hit. The ignored hit at 0.3 s did not extend the window, or it
    // would still be open here.
    engine.Advance(0.3f);
    EXPECT_FALSE(player->isTakingDamage);
    player->GetDamaged(0.9f); // takes nothing, still opens a window
    EXPECT_EQ(player->CurrentHealth, 93);
    EXPECT_TRUE(player->isTakingDamage);
    engine.Advance(0.6f);
    // −3.5 truncates toward zero to −3, so 93 + 3 = 96; rounding down would give 97.
    player->GetDamaged(-3.5f); // a negative hit heals by its whole part, as given
    EXPECT_EQ(player->CurrentHealth, 96);
}

TEST_F(Vitals, HealthExactlyZeroIsDeathOnceAndStopsTheController) {
    player->GetDamaged(100);
    EXPECT_EQ(player->CurrentHealth, 0);
    EXPECT_TRUE(player->Death());
    EXPECT_TRUE(move->isDeath);
    EXPECT_FALSE(player->isTakingDamage); // no window after the killing hit
    player->GetDamaged(50);               // a dead dog takes no more hits
    EXPECT_EQ(player->CurrentHealth, 0);
}

TEST_F(Vitals, ReviveAddsFiftyToWhatWasLeft) {
    struct Case {
        float hit;
        int after;
    };
    // Health is not held at zero on death: 100 − 120 = −20, and −20 + 50 = 30. An exact kill
    // leaves 0 and revives at 50.
    for (Case c : {Case{120, 30}, Case{100, 50}}) {
        SCOPED_TRACE(c.hit);
        player->CurrentHealth = 100;
        player->GetDamaged(c.hit);
        ASSERT_TRUE(player->Death());
        player->Revive();
        EXPECT_EQ(player->CurrentHealth, c.after);
        EXPECT_FALSE(player->Death());
        EXPECT_FALSE(move->isDeath);
        engine.Advance(0.6f);
    }
}

TEST_F(Vitals, ALargeGainClimbsLevelByLevelAndStoresBoth) {
    player->AddLevelExp(200); // 201 − 80 = 121 < 160
    EXPECT_EQ(player->CurrentLevel, 2);
    EXPECT_EQ(PlayerPrefsKey::PlayerLevel.get(), 2);
    EXPECT_FLOAT_EQ(player->CurrentExp, 121);
    EXPECT_FLOAT_EQ(PlayerPrefsKey::PlayerCurrentExp.get(), 121);

    player->AddLevelExp(0); // shows and stores, no level change
    EXPECT_EQ(player->CurrentLevel, 2);

    // The table is indexed by level − 1, so entries 1 and 2 are the costs of leaving levels 2 and
    // 3. With 121 already held, the gain below pays for both and leaves 5.
    const float twoLevels = PlayerPrefsKey::PlayerLevelExp[1] + PlayerPrefsKey::PlayerLevelExp[2];
    player->AddLevelExp(twoLevels - 121 + 5);
    EXPECT_EQ(player->CurrentLevel, 4);
    EXPECT_FLOAT_EQ(player->CurrentExp, 5);
}

TEST_F(Vitals, TheTopLevelTakesNoMoreExperience) {
    // The player copied its level when it started, so the profile and the component have to be set
    // alike.
    PlayerPrefsKey::PlayerLevel = 49;
    player->CurrentLevel = 49;
    player->CurrentExp = 0;
    // Entry 48 is the cost of leaving level 49; the 30 beyond it carries over into level 50.
    player->AddLevelExp(PlayerPrefsKey::PlayerLevelExp[48] + 30);
    EXPECT_EQ(player->CurrentLevel, 50);
    EXPECT_EQ(PlayerPrefsKey::PlayerLevel.get(), 50);
    EXPECT_FLOAT_EQ(PlayerPrefsKey::PlayerCurrentExp.get(), 30);
    player->AddLevelExp(1000);
    EXPECT_FLOAT_EQ(player->CurrentExp, 30);
    EXPECT_FLOAT_EQ(PlayerPrefsKey::PlayerCurrentExp.get(), 30);
}

TEST_F(Vitals, AStoredLevelOutsideTheTableDoesNotReadPastIt) {
    for (int level : {0, -4, 77}) {
        SCOPED_TRACE(level);
        PlayerPrefsKey::PlayerLevel = level;
        player->CurrentLevel = level;
        player->UpdateMainUI(); // the table lookup is clamped (checked under ASan)
        player->AddLevelExp(1);
    }
}

TEST_F(Vitals, TheBloodBarAppliesTheSameRulesToThePlayersHealth) {
    auto* bar = dog->AddComponent<PlayerBloodBar>();
    bar->playerMove = move;
    bar->GetDamaged(30.7f);
    EXPECT_EQ(player->CurrentHealth, 70);
    EXPECT_TRUE(bar->isTakingDamage);
    EXPECT_FALSE(player->isTakingDamage); // its own window
    bar->GetDamaged(10);
    EXPECT_EQ(player->CurrentHealth, 70);
    engine.Advance(0.6f);
    // 70 − 75 = −5, so the revive below gives 45.
    bar->GetDamaged(75);
    EXPECT_TRUE(bar->Death());
    EXPECT_TRUE(move->isDeath);
    bar->Revive();
    EXPECT_EQ(player->CurrentHealth, 45);
    EXPECT_FALSE(bar->Death());
    EXPECT_FALSE(move->isDeath);
}

} // namespace
} // namespace qb::test

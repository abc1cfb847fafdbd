#include "player/Player.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "hud/GameHud.h"
#include "player/PlayerMoveController.h"
#include "profile/PlayerPrefsKey.h"
#include "sound/AudioManager.h"

#include <algorithm>
#include <climits>
#include <cmath>

qb::Ref<Player> Player::Instance;

namespace {

/// A hit's amount as whole health points, truncated toward zero (7.9 takes 7). Amounts
/// beyond the int range, or not numbers, are held at the range's ends.
int WholePoints(float amount) {
    if (std::isnan(amount))
        return 0;
    const double t = std::trunc(double(amount));
    return int(std::clamp(t, double(INT_MIN), double(INT_MAX)));
}

/// Experience mark of `level` from the table; a level outside 1..50 (a damaged profile)
/// reads the nearest end of the table instead of past it.
float LevelMark(int level) {
    const int last = int(PlayerPrefsKey::PlayerLevelExp.size()) - 1;
    return float(PlayerPrefsKey::PlayerLevelExp[size_t(std::clamp(level - 1, 0, last))]);
}

} // namespace

void Player::Awake() {
    Instance = this;
}

void Player::Start() {
    CurrentHealth = PlayerPrefsKey::MaxHealth();
    CurrentLevel = PlayerPrefsKey::PlayerLevel;
    CurrentExp = PlayerPrefsKey::PlayerCurrentExp;
    UpdateMainUI();
}

void Player::Death(bool value) {
    death = value;
    if (value)
        if (PlayerMoveController* move = playerMove.Get())
            move->Death();
}

void Player::GetDamaged(float amount) {
    if (death || isTakingDamage)
        return;
    CurrentHealth -= WholePoints(amount);
    ChangeBloodBar();
    if (CurrentHealth > 0) {
        OpenDamageWindow();
        return;
    }
    Death(true);
    if (GameHud* hud = GameHud::Main())
        hud->PlayerDeath();
}

void Player::OpenDamageWindow() {
    isTakingDamage = true;
    CancelInvoke("DamageWindow");
    InvokeFn("DamageWindow", damageDelay, [this] { isTakingDamage = false; });
}

void Player::Revive() {
    death = false; // written directly: the controller hears of it through Revive below
    CurrentHealth += 50;
    ChangeBloodBar();
    if (PlayerMoveController* move = playerMove.Get())
        move->Revive();
}

void Player::AddLevelExp(float value) {
    if (CurrentLevel >= MaxLevel)
        return;
    CurrentExp += value;
    if (CurrentExp >= PlayerPrefsKey::MaxExp()) {
        CurrentExp -= PlayerPrefsKey::MaxExp();
        AddLevel();
        AddLevelExp(0); // a large gain climbs several levels, each with its own jingle
    }
    PlayerPrefsKey::PlayerCurrentExp = CurrentExp;
    if (GameHud* hud = GameHud::Main())
        hud->UpdateData("LevelExp", CurrentExp, PlayerPrefsKey::MaxExp());
}

void Player::AddLevel() {
    CurrentLevel = std::clamp(CurrentLevel + 1, 1, MaxLevel);
    PlayerPrefsKey::PlayerLevel = CurrentLevel;
    UpdateMainUI();
    if (AudioManager* audio = AudioManager::main.Get())
        audio->PlaySound(std::string("LevelUp"));
    if (GameHud* hud = GameHud::Main())
        hud->ShowLevelUpTips();
}

void Player::UpdateMainUI() {
    GameHud* hud = GameHud::Main();
    if (!hud)
        return;
    hud->UpdateData("Level", float(CurrentLevel), float(MaxLevel));
    hud->UpdateData("LevelExp", PlayerPrefsKey::PlayerCurrentExp, LevelMark(CurrentLevel));
    hud->UpdateData("Health", float(CurrentHealth), float(PlayerPrefsKey::MaxHealth()));
}

void Player::ChangeBloodBar() {
    if (GameHud* hud = GameHud::Main())
        hud->UpdateData("Health", float(CurrentHealth), float(PlayerPrefsKey::MaxHealth()));
}

// clang-format off
QB_REFLECT(Player, qb::Component,
    QB_FIELD(playerMove) QB_FIELD(CurrentHealth) QB_FIELD(damageDelay) QB_FIELD(death)
    QB_FIELD(isTakingDamage) QB_FIELD(MaxLevel) QB_FIELD(CurrentLevel) QB_FIELD(CurrentExp)
    QB_OP(GetDamaged) QB_OP(Revive) QB_OP(AddLevelExp) QB_OP(AddLevel) QB_OP(UpdateMainUI)
    QB_OP(ChangeBloodBar));
// clang-format on
QB_STATICS(Player, QB_SFIELD(Instance));

/*
 * Applies hits and revivals to the health held by the current Player, while the death flag and
 * damage window that gate them are this component's own. A hit lowers the health and updates the
 * HUD, then either opens the window or reports the death to the controller and the HUD.
 */
#include "player/PlayerBloodBar.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "hud/GameHud.h"
#include "player/Player.h"
#include "player/PlayerMoveController.h"
#include "profile/PlayerPrefsKey.h"

#include <algorithm>
#include <climits>
#include <cmath>

// Writing false only clears the flag; the controller is told of a revival by Revive alone.
void PlayerBloodBar::Death(bool value) {
    death = value;
    if (value)
        if (PlayerMoveController* move = playerMove.Get())
            move->Death();
}

void PlayerBloodBar::GetDamaged(float amount) {
    if (death || isTakingDamage)
        return;
    Player* vitals = Player::Instance.Get();
    if (!vitals) {
        qb::Log::Warning("PlayerBloodBar: no Player in the scene");
        return;
    }
    const double whole = std::isnan(amount) ? 0.0 : std::trunc(double(amount));
    // Clamped before the cast, because converting an out-of-range double to int is undefined. An
    // amount of 7.9 takes 7 points.
    vitals->CurrentHealth -= int(std::clamp(whole, double(INT_MIN), double(INT_MAX)));
    ChangeBloodBar();
    if (vitals->CurrentHealth > 0) {
        isTakingDamage = true;
        CancelInvoke("DamageWindow");
        InvokeFn("DamageWindow", damageDelay, [this] { isTakingDamage = false; });
        return;
    }
    Death(true);
    if (GameHud* hud = GameHud::Main())
        hud->PlayerDeath();
}

void PlayerBloodBar::Revive() {
    // Adds to what was left, so -20 becomes 30.
    if (Player* vitals = Player::Instance.Get())
        vitals->CurrentHealth += 50;
    death = false;
    ChangeBloodBar();
    if (PlayerMoveController* move = playerMove.Get())
        move->Revive();
}

void PlayerBloodBar::ChangeBloodBar() {
    Player* vitals = Player::Instance.Get();
    if (vitals)
        if (GameHud* hud = GameHud::Main())
            hud->UpdateData("Health", float(vitals->CurrentHealth),
                            float(PlayerPrefsKey::MaxHealth()));
}

// clang-format off
QB_REFLECT(PlayerBloodBar, qb::Component,
    QB_FIELD(playerMove) QB_FIELD(damageDelay) QB_FIELD(death) QB_FIELD(isTakingDamage)
    QB_OP(GetDamaged) QB_OP(Revive) QB_OP(ChangeBloodBar));
// clang-format on

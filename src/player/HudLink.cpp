/*
 * Each function looks up ExploreUI::main at the moment of the call and keeps no pointer of its
 * own, so a change of HUD between calls is picked up.
 */
#include "player/HudLink.h"

#include "player/PlayerMoveController.h"
#include "screens/explore/ExploreUI.h"

namespace HudLink {

bool Present() {
    return ExploreUI::main.Get() != nullptr;
}

void UpdateData(const char* dataName, float currentValue, float maxValue) {
    if (ExploreUI* hud = ExploreUI::main.Get())
        hud->UpdateData(dataName, currentValue, maxValue);
}

void PlayerDeath() {
    if (ExploreUI* hud = ExploreUI::main.Get())
        hud->PlayerDeath();
}

void ShowLevelUpTips() {
    if (ExploreUI* hud = ExploreUI::main.Get())
        hud->ShowLevelUpTips();
}

void SetPlayer(PlayerMoveController* move) {
    // A null move is passed on too.
    if (ExploreUI* hud = ExploreUI::main.Get())
        hud->player = move;
}

} // namespace HudLink

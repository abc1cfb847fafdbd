#include "player/HudLink.h"

#include "player/PlayerMoveController.h"

// The HUD is built beside the dog; until its header is in the tree the dog runs without one.
#if __has_include("screens/explore/ExploreUI.h")
#include "screens/explore/ExploreUI.h"
#define QB_HUD_LINKED 1
#else
#define QB_HUD_LINKED 0
#endif

namespace HudLink {

#if QB_HUD_LINKED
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
    if (ExploreUI* hud = ExploreUI::main.Get())
        hud->player = move;
}
#else
bool Present() {
    return false;
}
void UpdateData(const char*, float, float) {}
void PlayerDeath() {}
void ShowLevelUpTips() {}
void SetPlayer(PlayerMoveController*) {}
#endif

} // namespace HudLink

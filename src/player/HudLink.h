#pragma once
// HudLink: the few calls the dog makes on the exploration HUD (ExploreUI::main), in one
// place. Each call does nothing when the scene has no HUD (the HUD is required in every
// exploration scene, but a scene without one must not crash the dog).
class PlayerMoveController;

namespace HudLink {
/// A HUD is live in the running scene.
bool Present();
/// ExploreUI::UpdateData: "Level", "LevelExp" or "Health".
void UpdateData(const char* dataName, float currentValue, float maxValue);
/// ExploreUI::PlayerDeath: the HUD offers a revive 2 s later.
void PlayerDeath();
/// ExploreUI::ShowLevelUpTips: the level-up banner.
void ShowLevelUpTips();
/// ExploreUI::player: the dog's controller, for the HUD's mount and indoor buttons.
void SetPlayer(PlayerMoveController* move);
} // namespace HudLink

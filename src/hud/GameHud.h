#pragma once
// GameHud: what the dog and the world tell the exploration HUD, as one typed interface.
//
// The HUD (ExploreUI, in screens/) implements it; the dog (player/) and the world's objects
// (world/) call it through GameHud::Main(), so neither includes a screen's header and the
// arrows between the game folders point one way (see docs/architecture.md).
//
//   data bars      UpdateData ("Level", "LevelExp", "Health")
//   coins          AddCoins, ShowCoinParticle (the reward burst with coins and experience)
//   the dog        PlayerDeath, ShowLevelUpTips, SetPlayer, SetQuestLinks
//   context        the buttons that appear where the dog stands at something usable
//
// Every caller must allow for no HUD: a scene without one (a test, the menu) returns null
// from Main() and the call is simply skipped.
//
// Its by-name counterpart, for HUD calls into world classes the HUD has no header of, is
// screens/explore/HudByName.h.
#include "engine/core/Ref.h"

#include <string>

namespace qb {
class Component;
class GameObject;
} // namespace qb

class GameHud {
public:
    virtual ~GameHud() = default;

    /// The HUD of the running scene (the last one created that is not destroyed), or null.
    /// Valid for the current call only.
    static GameHud* Main();

    // --- Displays ---------------------------------------------------------------------------
    /// "Level" shows currentValue as a number; "Health" and "LevelExp" set their bar to
    /// currentValue / maxValue; any other name does nothing.
    virtual void UpdateData(const std::string& dataName, float currentValue, float maxValue) = 0;
    /// Adds a signed amount of coins to the stored total and shows it.
    virtual void AddCoins(int _value) = 0;
    /// The reward burst: `_coin` coins, `_exp` experience and the caption `_tips`.
    virtual void ShowCoinParticle(int _coin, int _exp, const std::string& _tips) = 0;

    // --- The dog ----------------------------------------------------------------------------
    /// The dog died: the HUD offers a revive shortly after.
    virtual void PlayerDeath() = 0;
    /// The level-up banner.
    virtual void ShowLevelUpTips() = 0;
    /// The dog's controller (a PlayerMoveController), for the mount and indoor buttons.
    virtual void SetPlayer(qb::Component* move) = 0;
    /// The dog's quest journal (a QuestJournal) and the scene's quest giver (a QuestGiver,
    /// or null), for the HUD's Quests and Talk buttons.
    virtual void SetQuestLinks(qb::Component* journal, qb::Component* giver) = 0;

    // --- Context buttons --------------------------------------------------------------------
    /// An attraction's Enter button; `control` is the attraction (ThemeEnterControl).
    virtual void ShowEnterButton(qb::Component* control) = 0;
    virtual void HideEnterButton() = 0;
    /// The button of an indoor spot, by its ActionName; `control` is the spot (InDoorControl).
    virtual void ShowIndoorButton(qb::Component* control) = 0;
    virtual void HideInDoorButton() = 0;
    virtual void ShowDriveButton() = 0;
    virtual void HideDriveButton() = 0;
    virtual void SetMountButton(bool _value) = 0;
    virtual void ShowNoMountTips() = 0;
    /// Shows or hides the buy button with `_price` for `_veg` (a VegetableItem, or null).
    virtual void SetVegBuyButton(bool _value, int _price, qb::Component* _veg) = 0;
    /// The in-play control panel (the HUD's InControlPanel), which an indoor action hides
    /// while it plays; null when the HUD has none.
    virtual qb::GameObject* ControlPanel() = 0;

protected:
    /// The implementing HUD makes itself Main() as it is created.
    static void SetMain(qb::Component* hud);

private:
    static qb::Ref<qb::Component> main_;
};

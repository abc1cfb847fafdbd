#pragma once
// HudByName: how the HUD reaches components of the world that it hands work over to, by the
// class, operation and field names those components register (QB_REFLECT), so the HUD
// needs none of their headers and keeps working as they are added or changed.
//
//   attraction      ThemeEnterControl   op Enter
//   indoor spot     InDoorControl       op StartAction, field ActionName
//   quest saving    SaveQuest           op SaveAction
//   vegetable       VegetableItem       op Bug
//   quest journal   QuestJournal        op ShowJournalWindow
//   quest giver     QuestGiver          op StartDialogue (the player's object as argument)
//
// A missing target or a class without the operation is reported with one warning naming
// both, and the HUD goes on.
//
// This is the by-name bridge for classes still to come; what the dog and the world tell the
// HUD goes the other way through the typed interface hud/GameHud.h.
#include <string>
#include <string_view>
#include <vector>

namespace qb {
class Component;
class GameObject;
} // namespace qb

namespace hud {

inline constexpr std::string_view kAttraction = "ThemeEnterControl";
inline constexpr std::string_view kAttractionEnter = "Enter";
inline constexpr std::string_view kIndoorSpot = "InDoorControl";
inline constexpr std::string_view kIndoorStart = "StartAction";
inline constexpr std::string_view kIndoorActionName = "ActionName";
inline constexpr std::string_view kQuestSaver = "SaveQuest";
inline constexpr std::string_view kQuestSave = "SaveAction";
inline constexpr std::string_view kVegetableBuy = "Bug";
inline constexpr std::string_view kQuestJournal = "QuestJournal";
inline constexpr std::string_view kQuestJournalShow = "ShowJournalWindow";
inline constexpr std::string_view kQuestGiverDialogue = "StartDialogue";

/// Runs the registered operation `op` of `target` with arguments in text form. Returns
/// false, after one warning, when there is no target, no such operation or the arguments
/// do not fit.
bool CallOp(qb::Component* target, std::string_view op, const std::vector<std::string>& args = {});
/// A registered field of `target` in text form; "" (and a warning) when there is none.
std::string ReadField(const qb::Component* target, std::string_view field);
/// The first active component of registered class `typeName` in the loaded scenes.
qb::Component* FindByTypeName(std::string_view typeName);

} // namespace hud

#pragma once
// The game's controls a player may rebind: the stick's four directions, the four action
// buttons and Sniff, each with up to two keys and one gamepad button. The engine's input
// keeps the table (InputSystem bindings); this list says which of its entries the game
// offers, what they are called on the settings screen and under which stored keys they live.
#include "engine/input/InputSystem.h"

#include <array>
#include <string>

namespace settings {

struct ControlAction {
    const char*
        id; ///< stored under "SettingsKey." + id, "SettingsAltKey." + id, "SettingsPad." + id
    const char* caption; ///< the settings screen's words
    enum class Kind { Stick, Button, Named } kind;
    qb::InputSystem::StickDirection direction; ///< Kind::Stick
    int button;                                ///< Kind::Button: 1..4
};

/// The name of the game's own action the scent trail listens to.
inline constexpr const char* kSniffAction = "Sniff";

/// Every rebindable control, in the settings screen's order.
const std::array<ControlAction, 9>& ControlActions();
/// The binding a fresh profile has (the keys and buttons the game always had).
qb::InputSystem::Binding DefaultBinding(const ControlAction& a);
/// What the input system holds for `a` now.
qb::InputSystem::Binding CurrentBinding(const qb::InputSystem& in, const ControlAction& a);
void Bind(qb::InputSystem& in, const ControlAction& a, qb::InputSystem::Binding b);

/// Keys the game keeps for itself (pause, the controls card, menus): never bound to a
/// control. Escape cancels a "press a key" wait.
bool ReservedKey(qb::Key k);

/// Text for a key or pad button on the screen ("Space", "Up", "LB", "—" for none).
std::string KeyCaption(qb::Key k);
std::string PadCaption(qb::GamepadButton b);

} // namespace settings

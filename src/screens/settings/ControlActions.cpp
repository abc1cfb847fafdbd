/*
 * Lists the rebindable controls and routes reads and writes of their bindings to the right table
 * of the input system, chosen by the action's kind. The caption functions turn keys and pad
 * buttons into screen text, which the controls card also compares against fixed strings.
 */
#include "screens/settings/ControlActions.h"

namespace settings {

using Binding = qb::InputSystem::Binding;
using Dir = qb::InputSystem::StickDirection;
using Kind = ControlAction::Kind;

// Built once and returned by reference. Only the field that fits the kind is used: Dir::Count and
// 0 merely fill the other one.
const std::array<ControlAction, 9>& ControlActions() {
    static const std::array<ControlAction, 9> actions{{
        {"Forward", "Walk forward", Kind::Stick, Dir::Up, 0},
        {"Back", "Walk back", Kind::Stick, Dir::Down, 0},
        {"Left", "Turn left", Kind::Stick, Dir::Left, 0},
        {"Right", "Turn right", Kind::Stick, Dir::Right, 0},
        {"Jump", "Jump", Kind::Button, Dir::Count, 1},
        {"Bite", "Bite", Kind::Button, Dir::Count, 2},
        {"Carry", "Carry", Kind::Button, Dir::Count, 3},
        {"Drive", "Drive", Kind::Button, Dir::Count, 4},
        {"Sniff", "Sniff", Kind::Named, Dir::Count, 0},
    }};
    return actions;
}

Binding DefaultBinding(const ControlAction& a) {
    switch (a.kind) {
    case Kind::Stick:
        return qb::InputSystem::DefaultStickBinding(a.direction);
    case Kind::Button:
        return qb::InputSystem::DefaultButtonBinding(a.button);
    // Named stands for Sniff alone, here and in the two functions below, so a second named action
    // would need its own case in all three. Key::Count means there is no second key.
    case Kind::Named:
        return {qb::Key::N, qb::Key::Count, qb::GamepadButton::LeftShoulder};
    }
    return {};
}

Binding CurrentBinding(const qb::InputSystem& in, const ControlAction& a) {
    switch (a.kind) {
    case Kind::Stick:
        return in.stickBinding(a.direction);
    case Kind::Button:
        return in.buttonBinding(a.button);
    case Kind::Named:
        return in.actionBinding(kSniffAction);
    }
    return {};
}

// Stores the binding as given; checking ReservedKey first is up to the caller.
void Bind(qb::InputSystem& in, const ControlAction& a, Binding b) {
    switch (a.kind) {
    case Kind::Stick:
        in.BindStick(a.direction, b);
        break;
    case Kind::Button:
        in.BindButton(a.button, b);
        break;
    case Kind::Named:
        in.BindAction(kSniffAction, b);
        break;
    }
}

bool ReservedKey(qb::Key k) {
    switch (k) {
    case qb::Key::Escape: // back, close
    case qb::Key::P:      // pause
    case qb::Key::H:      // the controls card
    case qb::Key::Enter:  // menus: press the focused button
    case qb::Key::Tab:    // menus: next element
    // Not a real key, so it is refused along with the reserved ones.
    case qb::Key::Count:
        return true;
    default:
        return false;
    }
}

// The controls card recognises four unset keys by the text "- - - -", so changing this dash means
// changing it there too.
std::string KeyCaption(qb::Key k) {
    if (k >= qb::Key::Count)
        return "-";
    return qb::KeyName(k);
}

// The card also looks for the four D-pad captions word for word when it shortens them to "D-pad".
std::string PadCaption(qb::GamepadButton b) {
    using P = qb::GamepadButton;
    switch (b) {
    case P::LeftShoulder:
        return "LB";
    case P::RightShoulder:
        return "RB";
    case P::LeftStick:
        return "L3";
    case P::RightStick:
        return "R3";
    case P::DPadUp:
        return "D-pad up";
    case P::DPadDown:
        return "D-pad down";
    case P::DPadLeft:
        return "D-pad left";
    case P::DPadRight:
        return "D-pad right";
    case P::Count:
        return "-";
    // The remaining buttons keep the engine's own names.
    default:
        return qb::GamepadButtonName(b);
    }
}

} // namespace settings

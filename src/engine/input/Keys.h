#pragma once
// Keys and gamepad controls the front end reports to the InputSystem. Our own codes, so no
// SDL type leaves the desktop front end; headless scenarios name keys by KeyFromName.
#include <string>
#include <string_view>

namespace qb {

/// The keys the game listens to. The desktop front end maps its key codes onto these.
enum class Key {
    W,
    A,
    S,
    D,
    Up,
    Down,
    Left,
    Right,
    Space,
    J,
    K,
    L,
    Escape,
    Enter,
    Tab,
    Backspace,
    N,
    P,
    H,
    // Every other key a player may bind a control to (appended: the names above keep their
    // values). F1, F9, F11 and F12 stay the desktop front end's own.
    B,
    C,
    E,
    F,
    G,
    I,
    M,
    O,
    Q,
    R,
    T,
    U,
    V,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    LeftShift,
    RightShift,
    LeftCtrl,
    RightCtrl,
    LeftAlt,
    RightAlt,
    Comma,
    Period,
    Slash,
    Semicolon,
    Quote,
    LeftBracket,
    RightBracket,
    Minus,
    Equals,
    Backslash,
    Backquote,
    Insert,
    Delete,
    Home,
    End,
    PageUp,
    PageDown,
    Count
};

/// Key by name, case-insensitive: "W", "a", "Space", "Up", "left", "Escape" … Returns
/// Key::Count for a name it does not know.
Key KeyFromName(std::string_view name);
const char* KeyName(Key k);

/// Gamepad controls, named after the usual game-controller layout.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, Count };
/// The first five keep their values; the rest were added for remapping.
enum class GamepadButton {
    A,
    B,
    X,
    Y,
    LeftShoulder,
    RightShoulder,
    Back,
    Start,
    LeftStick,
    RightStick,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};

/// Gamepad button by name, case-insensitive ("A", "LeftShoulder", "DPadUp" …); Count when
/// unknown.
GamepadButton GamepadButtonFromName(std::string_view name);
const char* GamepadButtonName(GamepadButton b);

} // namespace qb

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
    Count
};

/// Key by name, case-insensitive: "W", "a", "Space", "Up", "left", "Escape" … Returns
/// Key::Count for a name it does not know.
Key KeyFromName(std::string_view name);
const char* KeyName(Key k);

/// Gamepad controls, named after the usual game-controller layout.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, Count };
enum class GamepadButton { A, B, X, Y, LeftShoulder, Count };

} // namespace qb

#pragma once
// Input: the touch screen, the on-screen stick and the four action buttons, as game code
// reads them, and the raw feed that the front end, the on-screen controls and scenario
// scripts write.
//
// Reading (game code, any callback of a frame; values hold for the whole frame):
//   Input::touchCount(), Input::GetTouch(i)    touches in the order they began
//   ControlStick::X(), Y(), Value()           stick, each axis -1..1 (x right, y forward/up)
//   ActionButton::IsPressed(n)                button n (1..4) is held this frame
//   ActionButton::WasPressed(n)               went down in this frame
//   ActionButton::WasReleased(n)              was let go in this frame (true in that one frame)
//   Input::controlsEnabled()                  the touch-control manager's switch
//   Input::GetKey(k) / GetKeyDown / GetKeyUp  raw desktop keys (developer shortcuts)
//   Input::GetActionDown("Sniff")             a game's own remappable action went down
//
// Feeding (see InputSystem): the stick and each button have several sources — the on-screen
// controls, the keyboard and gamepad buttons of the binding table (by default WASD/arrows
// and the D-pad for the stick; Space, J, K, L and A, B, X, Y for buttons 1–4), the
// gamepad's left stick and scenario scripts. A button is held while any source holds it; the
// stick reads the source deflected furthest. While the controls are switched off the stick
// reads (0, 0) and no button is held, pressed or released; touches and the UI keep working.
//
// Coordinates: screen pixels, x from the left edge, y from the BOTTOM edge (the same as
// Screen and Rect). The desktop front end flips the window's y before feeding it in.
#include "engine/core/Math.h"
#include "engine/input/Keys.h"

#include <string>

namespace qb {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// The kind of control a player worked last: what on-screen help should name. None until
/// the first press, touch or click of the run.
enum class InputDevice { None, Touch, KeyboardMouse, Gamepad };
const char* InputDeviceName(InputDevice d); ///< "none", "touch", "keyboard", "gamepad"

/// One finger on the screen, as seen in the current frame.
struct Touch {
    int fingerId = 0;      ///< stable while the finger is down; the mouse is finger 0
    Vec2 position{0};      ///< pixels from the bottom-left corner
    Vec2 deltaPosition{0}; ///< movement since the previous frame, pixels
    TouchPhase phase = TouchPhase::Began;
};

/// Touch screen and keys of the running engine.
struct Input {
    static int touchCount();
    /// Touch `index` (0 .. touchCount()-1) of this frame; an out-of-range index returns a
    /// default Touch with phase Canceled.
    static Touch GetTouch(int index);
    /// Where the pointer is: the first touch, else the mouse hover position, else (0, 0).
    static Vec2 mousePosition();
    static bool GetKey(Key k);
    static bool GetKeyDown(Key k);
    static bool GetKeyUp(Key k);
    /// A gamepad button went down in this frame (buttons past the four actions, such as
    /// the shoulders, are for the game's extra actions).
    static bool GetGamepadButtonDown(GamepadButton b);
    /// A named action the game bound (InputSystem::BindAction) went down in this frame.
    static bool GetActionDown(const std::string& action);
    /// What the player worked last (see InputSystem::lastDevice).
    static InputDevice lastDevice();
    /// The controls-enabled switch (on by default). Switching off zeroes stick and buttons.
    static bool controlsEnabled();
    static void SetControlsEnabled(bool on);
};

/// The on-screen joystick (left stick).
struct ControlStick {
    static float X();
    static float Y();
    static Vec2 Value();
};

/// The camera orbit the player asks for: on the desktop, dragging with the right mouse button
/// or pushing the gamepad's right stick. Camera rigs read it; nothing else should.
struct CameraOrbit {
    /// Mouse drag of this frame in pixels (x right, y up); (0, 0) unless the button is held.
    static Vec2 Drag();
    /// Right stick, each axis -1..1, dead zone removed.
    static Vec2 Stick();
    /// The player holds the orbit (button down or stick pushed): the camera stays put.
    static bool Held();
};

/// The four on-screen action buttons, numbered 1..4 (other numbers read false).
struct ActionButton {
    static constexpr int kCount = 4;
    static bool IsPressed(int n);
    static bool WasPressed(int n);
    static bool WasReleased(int n);
};

} // namespace qb

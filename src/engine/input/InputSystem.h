#pragma once
// InputSystem: the engine's one owner of input state. Runs first in every frame
// (OnFrameStart): applies the events fed since the previous frame, then samples the stick
// and buttons that the frame's callbacks read through the facades in Input.h.
//
// Feeding rules:
// - Feed at any time between frames (front end event pump, scenario commands, tests) or
//   from a UI callback during a frame; the change is seen from the next frame on.
// - A button pressed and released between two frames is still seen: held in the next
//   frame, released in the one after. So a quick tap never gets lost.
// - Touch events of one finger are spread over frames so every phase is seen: a finger that
//   goes down and up between two frames reads Began in one frame and Ended in the next.
//   Ended and Canceled touches are listed for one frame, then removed.
#include "engine/core/Engine.h"
#include "engine/input/Input.h"

#include <array>
#include <string>
#include <vector>

namespace qb {

class InputSystem : public EngineSystem {
public:
    /// Finger id the mouse (and scripted touches) use.
    static constexpr int kMouseFinger = 0;
    /// Radial dead zone of the gamepad stick (fraction of full deflection).
    static constexpr float kGamepadDeadZone = 0.2f;

    explicit InputSystem(Engine& engine);
    /// The running engine's input system (nullptr when none runs).
    static InputSystem* Get();

    void OnFrameStart() override;
    /// Lets go of everything (keys, buttons, sticks, touches, the mouse) as a new engine
    /// would hold it; recording goes on. A held key counts again once it is pressed again.
    void OnStartOver() override;

    // --- Touches and mouse (front end, scripts) ------------------------------------------
    void TouchDown(int fingerId, Vec2 position);
    void TouchMove(int fingerId, Vec2 position);
    void TouchUp(int fingerId, Vec2 position);
    void TouchCancel(int fingerId);
    /// Desktop mouse: button 1 down/up is finger kMouseFinger at `position`.
    void MouseButton(bool down, Vec2 position);
    /// Desktop mouse moved (hover or drag).
    void MouseMove(Vec2 position);
    /// Desktop mouse wheel turned: `delta` in notches (x right, y away from the player);
    /// turns between two frames add up and are seen in the next frame.
    void MouseWheel(Vec2 delta);
    /// Desktop mouse: the orbit button (the right one) held or let go.
    void OrbitButton(bool down);
    /// Desktop mouse moved by `pixels` (x right, y up) while the orbit button is held.
    void OrbitDrag(Vec2 pixels);

    // --- Keys and gamepad (front end, scripts) -------------------------------------------
    void SetKey(Key k, bool down);
    /// Left stick axes, each -1..1; LeftY is positive when pushed up (away from the player).
    void SetGamepadAxis(GamepadAxis axis, float value);
    void SetGamepadButton(GamepadButton b, bool down);
    /// Unplugging releases every gamepad control.
    void SetGamepadConnected(bool connected);

    // --- Which kind of control the player works --------------------------------------------
    /// Set by every feed that is a player's doing: a finger down (Touch); a key down, a mouse
    /// click, the wheel or the orbit button (KeyboardMouse); a gamepad button down, a stick
    /// pushed past half way or a pad plugged in (Gamepad). Moving the mouse alone is not
    /// counted (a touch screen's taps may move the system pointer). Front ends that take
    /// pointers before the input system sees them (the on-screen controls) report them here.
    void NoteDevice(InputDevice d);
    InputDevice lastDevice() const { return lastDevice_; }

    // --- On-screen controls (the touch-control widgets) ----------------------------------
    void SetOnScreenStick(Vec2 value);
    void SetOnScreenButton(int n, bool down);

    // --- Scenario scripts ------------------------------------------------------------------
    void SetScriptStick(Vec2 value);
    void SetScriptButton(int n, bool down);
    bool ScriptButtonHeld(int n) const;
    /// The camera orbit as a stick (the gamepad's right stick stands in), each axis -1..1.
    void SetScriptOrbitStick(Vec2 value);

    // --- Bindings ------------------------------------------------------------------------------
    // Which keys and gamepad buttons work each control. Every control has up to two keys and
    // one gamepad button (Key::Count / GamepadButton::Count for none). The stick's four
    // directions and the four action buttons are built in; a game adds its own named
    // actions (BindAction) and reads them with ActionPressedThisFrame. A change applies from
    // the next frame on. The gamepad's analogue stick always works the stick as well.
    struct Binding {
        Key key = Key::Count;
        Key altKey = Key::Count;
        GamepadButton pad = GamepadButton::Count;
        bool operator==(const Binding&) const = default;
    };
    enum class StickDirection { Up, Down, Left, Right, Count };
    /// The built-in table: WASD and the arrows (and the D-pad) for the stick; Space, J, K,
    /// L (and A, B, X, Y) for buttons 1-4.
    static Binding DefaultStickBinding(StickDirection d);
    static Binding DefaultButtonBinding(int n);
    void BindStick(StickDirection d, Binding b);
    Binding stickBinding(StickDirection d) const;
    /// n is 1..4; other numbers are ignored (read as no binding).
    void BindButton(int n, Binding b);
    Binding buttonBinding(int n) const;
    /// Adds or replaces a named action ("Sniff").
    void BindAction(const std::string& name, Binding b);
    /// The action's binding; no keys for a name never bound.
    Binding actionBinding(const std::string& name) const;
    /// Went down in this frame (any of its keys or its pad button); false for unknown names.
    bool ActionPressedThisFrame(const std::string& name) const;
    /// Back to the built-in table; named actions are forgotten.
    void ResetBindings();
    /// Button n (1..4) latches: each press flips it between held and let go, so a player
    /// need not hold it down. Off by default. Switching it off lets go of a latched button.
    void SetButtonToggles(int n, bool on);
    bool buttonToggles(int n) const;
    /// The first key / gamepad button (in enum order) that went down in this frame, Count when
    /// none: for "press a key to bind" screens.
    Key FirstKeyPressedThisFrame() const;
    GamepadButton FirstPadButtonPressedThisFrame() const;

    // --- Switch ------------------------------------------------------------------------------
    void SetControlsEnabled(bool on) { controlsEnabled_ = on; }
    bool controlsEnabled() const { return controlsEnabled_; }

    // --- State of the current frame -----------------------------------------------------------
    // --- Recording ----------------------------------------------------------------------
    /// One input as it was fed in: the frame it arrived before, and the scenario line
    /// ("input key W down", "input touch begin 100 200 0", …) that feeds it in again.
    struct RecordedInput {
        uint64_t frame = 0;
        std::string line;
    };
    /// Keeps every input fed in from now on (until StopRecording), from every source: the
    /// desktop, the on-screen controls, scenario scripts. Replaying the lines at the same
    /// frames gives the same run.
    void StartRecording();
    void StopRecording() { recording_ = false; }
    bool recording() const { return recording_; }
    const std::vector<RecordedInput>& recorded() const { return recorded_; }
    /// Names used in recorded lines ("A" … "LeftShoulder", "LeftX" … "RightY").
    static const char* PadButtonName(GamepadButton b);
    static const char* PadAxisName(GamepadAxis a);

    const std::vector<Touch>& touches() const { return touches_; }
    Vec2 pointerPosition() const;
    /// True once the mouse has reported a position (desktop); touches alone never set it.
    bool hasHoverPosition() const { return hasHover_; }
    Vec2 hoverPosition() const { return hover_; }
    /// Wheel notches turned since the previous frame (0 when none).
    Vec2 scrollDelta() const { return scroll_; }
    Vec2 stick() const { return stick_; }
    /// Camera orbit of this frame: mouse drag in pixels, stick (right stick or script) -1..1,
    /// and whether the player holds the orbit at all (button held or stick pushed).
    Vec2 orbitDrag() const { return orbitDrag_; }
    Vec2 orbitStick() const { return orbitStick_; }
    bool orbitHeld() const { return orbitHeld_; }
    bool ButtonHeld(int n) const;
    bool ButtonPressedThisFrame(int n) const;
    bool ButtonReleasedThisFrame(int n) const;
    bool KeyHeld(Key k) const;
    /// Any key or the pad button of a binding is held this frame.
    bool BindingHeld(const Binding& b) const;
    bool BindingPressedThisFrame(const Binding& b) const;
    bool KeyPressedThisFrame(Key k) const;
    bool KeyReleasedThisFrame(Key k) const;
    bool GamepadButtonPressedThisFrame(GamepadButton b) const;

private:
    /// One source's view of a button: held now, and whether a press happened since the
    /// last frame start (so a press and release between two frames still counts once).
    struct Latch {
        bool down = false;
        bool pressedSinceSample = false;
        void Set(bool on) {
            if (on && !down)
                pressedSinceSample = true;
            down = on;
        }
        bool Sample() {
            const bool v = down || pressedSinceSample;
            pressedSinceSample = false;
            return v;
        }
    };
    struct TouchEvent {
        enum Type { Down, Move, Up, Cancel } type;
        int finger;
        Vec2 position;
    };

    void ApplyTouchEvents();
    Vec2 KeyboardStick() const;
    Vec2 GamepadStick() const;
    /// A gamepad stick with the radial dead zone taken out, rescaled to still reach 1.
    static Vec2 DeadZoned(Vec2 v);

    Engine& engine_;
    std::vector<Touch> touches_;
    std::vector<TouchEvent> pendingTouches_;
    Vec2 hover_{0};
    bool hasHover_ = false;
    Vec2 pendingScroll_{0}, scroll_{0};
    Latch orbitMouse_;
    Vec2 pendingOrbitDrag_{0}, orbitDrag_{0}, orbitStick_{0}, scriptOrbit_{0};
    bool orbitHeld_ = false;
    bool mouseDown_ = false;

    std::array<Latch, size_t(Key::Count)> keyLatch_{};
    std::array<bool, size_t(Key::Count)> keyNow_{}, keyBefore_{};
    std::array<float, size_t(GamepadAxis::Count)> padAxis_{};
    std::array<Latch, size_t(GamepadButton::Count)> padButton_{};
    std::array<bool, size_t(GamepadButton::Count)> padNow_{}, padBefore_{};
    void Record(std::string line);
    struct FeedGuard {
        int& depth;
        explicit FeedGuard(int& d) : depth(d) { ++depth; }
        ~FeedGuard() { --depth; }
    };
    bool recording_ = false;
    int feeding_ = 0; ///< inside a feed call that feeds others (the mouse feeds touches)
    std::vector<RecordedInput> recorded_;
    std::array<Latch, ActionButton::kCount> screenButton_{}, scriptButton_{};
    std::array<bool, ActionButton::kCount> buttonNow_{}, buttonBefore_{};
    Vec2 screenStick_{0}, scriptStick_{0}, stick_{0};
    std::array<Binding, size_t(StickDirection::Count)> stickBindings_{};
    std::array<Binding, ActionButton::kCount> buttonBindings_{};
    std::vector<std::pair<std::string, Binding>> actions_;
    std::array<bool, ActionButton::kCount> toggles_{}, latched_{}, rawBefore_{};
    bool controlsEnabled_ = true;
    InputDevice lastDevice_ = InputDevice::None;
};

} // namespace qb

// The controls as game code reads them: stick and buttons from every source, the
// one-frame release, the controls-enabled switch, touch phases and the scenario commands.
#include "TestEngine.h"

#include "engine/core/Script.h"
#include "engine/input/InputSystem.h"

#include <functional>

namespace qb::test {
namespace {

// Feeds raw keys, pad, mouse and touch events into the engine's InputSystem and reads them back
// through the classes game code uses, such as ControlStick, ActionButton and Input. Events fed
// between frames take effect when the next frame runs, which is why nearly every step is feed,
// Frames, then check. Edge reads such as WasReleased hold for a single frame, so the number of
// frames run is part of what is tested. Scenario commands go through Run, which plays the scenario
// driver's part and runs the frames a command asks for.
struct InputTest : EngineFixture {
    InputSystem& in = *engine.GetSystem<InputSystem>();

    // Looks the command up by the line's first word and calls it with the remaining words. It
    // returns false if the command or one of its follow-up steps fails, and hands the context's
    // message to error when the caller wants it.
    bool Run(const std::string& line, std::string* error = nullptr) {
        ScriptArgs a;
        EXPECT_TRUE(ScriptCommands::Tokenize(line, a));
        const ScriptCommand* cmd = ScriptCommands::Find(a.at(0));
        EXPECT_NE(cmd, nullptr) << a[0];
        ScriptContext ctx{engine, {}, 0, {}, {}, 0, {}};
        a.erase(a.begin());
        bool ok = (*cmd)(ctx, a);
        // Run the frames the command asks for, as the scenario driver does.
        while (ok && (ctx.framesToRun > 0 || !ctx.afterFrames.empty())) {
            // The count can be zero here, when just follow-up steps are left.
            Frames(ctx.framesToRun);
            ctx.framesToRun = 0;
            // The steps are moved out before they run because a step may queue more frames or
            // steps. Those land in the emptied list and are picked up by the next round, without
            // disturbing this iteration.
            auto steps = std::move(ctx.afterFrames);
            ctx.afterFrames.clear();
            // After the first failure the remaining steps are skipped, and the outer loop ends as
            // well.
            for (auto& step : steps)
                ok = ok && step(ctx);
        }
        if (error)
            *error = ctx.error;
        return ok;
    }
};

TEST_F(InputTest, KeysAndGamepadDriveTheSameStick) {
    // Opposite keys cancel, as A with D gives 0, and a diagonal keeps both axes at full length: A
    // with S gives (-1, -1), not a unit vector.
    struct Case {
        std::vector<Key> keys;
        Vec2 stick;
    } cases[] = {
        {{Key::W}, {0, 1}},
        {{Key::Up}, {0, 1}},
        {{Key::S}, {0, -1}},
        {{Key::A, Key::S}, {-1, -1}},
        {{Key::Right}, {1, 0}},
        {{Key::A, Key::D}, {0, 0}},
        {{Key::Left, Key::W}, {-1, 1}},
    };
    for (const Case& c : cases) {
        for (Key k : c.keys)
            in.SetKey(k, true);
        Frames(1);
        EXPECT_EQ(ControlStick::Value(), c.stick) << "keys " << KeyName(c.keys[0]);
        for (Key k : c.keys)
            in.SetKey(k, false);
        Frames(1);
        EXPECT_EQ(ControlStick::Value(), Vec2(0)) << "letting go centres the stick";
    }
    in.SetGamepadAxis(GamepadAxis::LeftY, 0.15f);
    Frames(1);
    EXPECT_EQ(ControlStick::Y(), 0) << "inside the dead zone";
    in.SetGamepadAxis(GamepadAxis::LeftY, 1);
    in.SetGamepadAxis(GamepadAxis::LeftX, 0);
    Frames(1);
    EXPECT_FLOAT_EQ(ControlStick::Y(), 1);
    // 0.6 reading as 0.5 fits a dead zone of 0.2: (0.6 - 0.2) / (1 - 0.2) = 0.5. Rescaling lets
    // the stick start from 0 at the edge instead of jumping.
    in.SetGamepadAxis(GamepadAxis::LeftY, 0.6f);
    Frames(1);
    EXPECT_FLOAT_EQ(ControlStick::Y(), 0.5f) << "rescaled from the dead zone edge";
    in.SetGamepadConnected(false);
    Frames(1);
    EXPECT_EQ(ControlStick::Value(), Vec2(0)) << "unplugging centres the stick";
}

TEST_F(InputTest, CameraOrbitComesFromTheRightDragAndTheRightStickOnly) {
    // A drag without the orbit button is only a pointer move.
    in.MouseMove({100, 100});
    in.OrbitDrag({30, 0});
    Frames(1);
    EXPECT_EQ(CameraOrbit::Drag(), Vec2(0));
    EXPECT_FALSE(CameraOrbit::Held());
    // Held: the frame's drag, summed over the events since the last frame, then nothing.
    in.OrbitButton(true);
    in.OrbitDrag({30, -4});
    in.OrbitDrag({10, 2});
    Frames(1);
    // Both axes are summed: 30 + 10 = 40 and -4 + 2 = -2.
    EXPECT_EQ(CameraOrbit::Drag(), Vec2(40, -2));
    EXPECT_TRUE(CameraOrbit::Held());
    Frames(1);
    EXPECT_EQ(CameraOrbit::Drag(), Vec2(0));
    EXPECT_TRUE(CameraOrbit::Held());
    in.OrbitButton(false);
    Frames(1);
    EXPECT_FALSE(CameraOrbit::Held());
    // The right stick, with the same dead zone as the left one; it never moves the dog.
    in.SetGamepadAxis(GamepadAxis::RightX, 0.15f);
    Frames(1);
    EXPECT_EQ(CameraOrbit::Stick(), Vec2(0));
    EXPECT_FALSE(CameraOrbit::Held());
    in.SetGamepadAxis(GamepadAxis::RightX, 0.6f);
    Frames(1);
    EXPECT_FLOAT_EQ(CameraOrbit::Stick().x, 0.5f);
    EXPECT_TRUE(CameraOrbit::Held());
    // The right stick is still pushed at this point, so this shows that it does not leak into
    // movement.
    EXPECT_EQ(ControlStick::Value(), Vec2(0));
    in.SetGamepadConnected(false);
    Frames(1);
    EXPECT_EQ(CameraOrbit::Stick(), Vec2(0));
}

TEST_F(InputTest, StickFollowsTheSourcePushedFurthest) {
    in.SetOnScreenStick({0.3f, 0});
    in.SetKey(Key::W, true);
    Frames(1);
    // One source wins as a whole. Mixing the axes would have given (0.3, 1).
    EXPECT_EQ(ControlStick::Value(), Vec2(0, 1));
    in.SetKey(Key::W, false);
    Frames(1);
    // The on-screen stick was not fed again; its earlier value still stands once the key is gone.
    EXPECT_EQ(ControlStick::Value(), Vec2(0.3f, 0));
    in.SetOnScreenStick({3, -7});
    Frames(1);
    EXPECT_EQ(ControlStick::Value(), Vec2(1, -1)) << "axes are clamped to -1..1";
}

TEST_F(InputTest, ButtonsMapFromKeysAndGamepad) {
    // Both tables are in button order, with button n at index n - 1.
    const Key keys[] = {Key::Space, Key::J, Key::K, Key::L};
    const GamepadButton pad[] = {GamepadButton::A, GamepadButton::B, GamepadButton::X,
                                 GamepadButton::Y};
    for (int n = 1; n <= 4; ++n) {
        in.SetKey(keys[n - 1], true);
        Frames(1);
        // Checking all four buttons also catches a key that works a neighbouring button.
        for (int m = 1; m <= 4; ++m)
            EXPECT_EQ(ActionButton::IsPressed(m), m == n) << "key for button " << n;
        in.SetKey(keys[n - 1], false);
        in.SetGamepadButton(pad[n - 1], true);
        Frames(1);
        for (int m = 1; m <= 4; ++m)
            EXPECT_EQ(ActionButton::IsPressed(m), m == n) << "gamepad for button " << n;
        in.SetGamepadButton(pad[n - 1], false);
        Frames(1);
    }
    // Numbers outside 1..4 read as not pressed and not released.
    EXPECT_FALSE(ActionButton::IsPressed(0));
    EXPECT_FALSE(ActionButton::WasReleased(5));
}

TEST_F(InputTest, WasReleasedIsTrueInExactlyOneFrame) {
    in.SetKey(Key::J, true);
    Frames(1);
    EXPECT_TRUE(ActionButton::WasPressed(2));
    EXPECT_FALSE(ActionButton::WasReleased(2));
    Frames(3);
    EXPECT_TRUE(ActionButton::IsPressed(2));
    EXPECT_FALSE(ActionButton::WasPressed(2));
    in.SetKey(Key::J, false);
    Frames(1);
    EXPECT_TRUE(ActionButton::WasReleased(2));
    EXPECT_FALSE(ActionButton::IsPressed(2));
    Frames(1);
    EXPECT_FALSE(ActionButton::WasReleased(2)) << "the release is reported once";

    // A press and release between two frames is still one press, then one release.
    in.SetOnScreenButton(4, true);
    in.SetOnScreenButton(4, false);
    Frames(1);
    EXPECT_TRUE(ActionButton::IsPressed(4));
    EXPECT_FALSE(ActionButton::WasReleased(4));
    // The release that came in together with the press was held back, and is delivered in this
    // frame.
    Frames(1);
    EXPECT_TRUE(ActionButton::WasReleased(4));
    Frames(1);
    EXPECT_FALSE(ActionButton::WasReleased(4));
    EXPECT_FALSE(ActionButton::IsPressed(4));
}

TEST_F(InputTest, SwitchedOffControlsIgnoreStickAndButtons) {
    in.SetKey(Key::W, true);
    in.SetKey(Key::Space, true);
    Frames(1);
    ASSERT_TRUE(ActionButton::IsPressed(1));
    Input::SetControlsEnabled(false);
    Frames(1);
    EXPECT_FALSE(Input::controlsEnabled());
    EXPECT_EQ(ControlStick::Value(), Vec2(0));
    EXPECT_FALSE(ActionButton::IsPressed(1));
    EXPECT_FALSE(ActionButton::WasReleased(1)) << "switching off is not a release";
    // The key goes up while the controls are off. That release must be neither reported now nor
    // saved for later.
    in.SetKey(Key::Space, false);
    in.SetOnScreenButton(2, true);
    in.SetOnScreenButton(2, false);
    // Two frames, because a quick tap would need one for its press and one for its release; a
    // single frame could not show that the tap was dropped.
    Frames(2);
    EXPECT_FALSE(ActionButton::WasReleased(1));
    EXPECT_FALSE(ActionButton::WasReleased(2));
    Input::SetControlsEnabled(true);
    Frames(1);
    // W has been down since the start of the test, so the stick returns without a new key event.
    EXPECT_EQ(ControlStick::Value(), Vec2(0, 1)) << "a key still held counts again";
    EXPECT_FALSE(ActionButton::IsPressed(1));
}

TEST_F(InputTest, TouchPhasesFollowTheFingers) {
    in.TouchDown(0, {10, 20});
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(10, 20));
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    in.TouchMove(0, {15, 20});
    in.TouchMove(0, {30, 25});
    in.TouchDown(3, {500, 500});
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // Measured from the last frame's position: (10, 20) to (30, 25), through (15, 20).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(20, 5)) << "moves in one frame add up";
    // GetTouch takes a position in the list, not a finger id: finger 3 is at index 1.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    in.TouchUp(0, {30, 25});
    in.TouchCancel(3);
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    // Ended and cancelled touches stay listed for the one frame that reports them, then drop out.
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled) << "out of range reads as no touch";

    // Down and up between two frames: each phase still gets its frame.
    in.TouchDown(0, {1, 2});
    in.TouchUp(0, {1, 2});
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, MouseIsFingerZeroAndHoverIsThePointer) {
    in.MouseMove({40, 50});
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0) << "hovering is not a touch";
    EXPECT_EQ(Input::mousePosition(), Vec2(40, 50));
    in.MouseButton(true, {40, 50});
    in.MouseMove({60, 50});
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, InputSystem::kMouseFinger);
    // The press and the move were fed ahead of the same frame. The move is reported as Moved one
    // frame later, so the press does not swallow it.
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(60, 50));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
}

TEST_F(InputTest, ScenarioCommandsFeedTheControls) {
    ASSERT_TRUE(Run("stick 0.5 -1"));
    Frames(1);
    EXPECT_EQ(ControlStick::Value(), Vec2(0.5f, -1));
    ASSERT_TRUE(Run("stick 0 0"));

    ASSERT_TRUE(Run("release 2"));
    EXPECT_TRUE(ActionButton::WasReleased(2))
        << "release runs the press frame and the release frame";
    // One frame was run by hand and two by the release command; "stick 0 0" ran none itself.
    EXPECT_EQ(engine.time().frameCount, 3);
    Frames(1);
    EXPECT_FALSE(ActionButton::WasReleased(2));

    ASSERT_TRUE(Run("press 3"));
    Frames(3);
    EXPECT_TRUE(ActionButton::IsPressed(3));
    EXPECT_FALSE(ActionButton::WasReleased(3));
    // Button 3 is already down from the press command, so this also covers releasing a held
    // button.
    ASSERT_TRUE(Run("release 3"));
    EXPECT_TRUE(ActionButton::WasReleased(3));

    ASSERT_TRUE(Run("key Space down"));
    Frames(1);
    EXPECT_TRUE(ActionButton::IsPressed(1));
    // The lower-case name must reach the same key as "Space" above.
    ASSERT_TRUE(Run("key space up"));

    ASSERT_TRUE(Run("tap 100 200"));
    // The touch is still listed because the command stops on its ended frame; the extra frame
    // below clears it before the next touch begins.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended)
        << "tap runs the began frame and the ended frame";
    Frames(1);
    ASSERT_TRUE(Run("touch begin 5 6 2"));
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);

    // Each line must fail with a message containing the given piece of text. The cases cover
    // values out of range, words that are not numbers, missing arguments and unknown names.
    struct Bad {
        const char* line;
        const char* says;
    } bad[] = {{"stick 2 0", "-1..1"},
               {"stick x 0", "number"},
               {"release 5", "1..4"},
               {"press", "button"},
               {"key Banana down", "unknown key"},
               {"key W sideways", "usage"},
               {"touch poke 1 2", "begin"},
               {"tap 1", "usage"}};
    for (const Bad& b : bad) {
        std::string error;
        EXPECT_FALSE(Run(b.line, &error)) << b.line;
        EXPECT_NE(error.find(b.says), std::string::npos) << b.line << ": " << error;
    }
}

// What on-screen help names follows the control the player worked last; hovering the mouse,
// letting go and a resting stick's drift do not count.
TEST_F(InputTest, TheLastDeviceIsTheOneThePlayerWorkedLast) {
    EXPECT_EQ(in.lastDevice(), InputDevice::None);
    struct Step {
        std::function<void()> feed;
        InputDevice then;
        const char* what;
    } steps[] = {
        {[&] { in.MouseMove(Vec2(10, 10)); }, InputDevice::None, "a hover is not a choice"},
        {[&] { in.TouchDown(3, Vec2(50, 50)); }, InputDevice::Touch, "a finger"},
        {[&] { in.SetGamepadAxis(GamepadAxis::LeftX, 0.3f); }, InputDevice::Touch, "drift"},
        {[&] { in.SetGamepadButton(GamepadButton::A, true); }, InputDevice::Gamepad, "pad A"},
        {[&] { in.TouchUp(3, Vec2(50, 50)); }, InputDevice::Gamepad, "a finger lifted"},
        {[&] { in.SetKey(Key::W, true); }, InputDevice::KeyboardMouse, "a key"},
        {[&] { in.SetGamepadButton(GamepadButton::A, false); }, InputDevice::KeyboardMouse,
         "a pad button let go"},
        {[&] { in.SetGamepadAxis(GamepadAxis::RightY, -0.9f); }, InputDevice::Gamepad,
         "the stick pushed"},
        {[&] { in.MouseButton(true, Vec2(5, 5)); }, InputDevice::KeyboardMouse,
         "a click (the mouse's finger is no touch)"},
        {[&] { in.NoteDevice(InputDevice::Touch); }, InputDevice::Touch,
         "the front end's on-screen controls"},
        {[&] { in.MouseWheel(Vec2(0, 1)); }, InputDevice::KeyboardMouse, "the wheel"},
        {[&] { in.SetGamepadConnected(true); }, InputDevice::Gamepad, "a pad plugged in"},
    };
    // The steps share one input state and depend on their order: a step that should not count
    // expects the device left by the one before. Stick drift at 0.3 therefore still reads Touch,
    // while a push to -0.9 switches to the gamepad.
    for (const Step& s : steps) {
        s.feed();
        Frames(1);
        EXPECT_EQ(in.lastDevice(), s.then) << s.what;
    }
    // The command takes effect at once, with no frame run before the check.
    EXPECT_TRUE(Run("input device touch"));
    EXPECT_EQ(Input::lastDevice(), InputDevice::Touch);
    std::string error;
    EXPECT_FALSE(Run("input device trackball", &error));
    EXPECT_NE(error.find("touch, keyboard or gamepad"), std::string::npos) << error;
    // Starting over clears the remembered device, and the reference taken at construction is still
    // used to read it.
    engine.StartOver();
    EXPECT_EQ(in.lastDevice(), InputDevice::None);
}

} // namespace
} // namespace qb::test

// The binding table: a control moves to the keys it is bound to and leaves the old ones,
// named actions, the latching button and the "press a key to bind" reads.
#include "TestEngine.h"

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

namespace qb::test {
namespace {

using Binding = InputSystem::Binding;
using Dir = InputSystem::StickDirection;

struct InputBindingsTest : EngineFixture {
    InputBindingsTest() { Frames(1); } // whatever applies stored bindings has run
    InputSystem& in = *engine.GetSystem<InputSystem>();

    Vec2 StickWith(Key k) {
        in.SetKey(k, true);
        Frames(1);
        const Vec2 v = in.stick();
        in.SetKey(k, false);
        Frames(1);
        return v;
    }
    void Tap(Key k) {
        in.SetKey(k, true);
        Frames(1);
        in.SetKey(k, false);
        Frames(1);
    }
};

TEST_F(InputBindingsTest, ARemappedDirectionMovesWithTheNewKeyOnly) {
    in.BindStick(Dir::Up, {Key::I, Key::Count, GamepadButton::Count});
    in.BindStick(Dir::Left, {Key::J, Key::Left, GamepadButton::DPadLeft});
    EXPECT_EQ(StickWith(Key::I), Vec2(0, 1));
    EXPECT_EQ(StickWith(Key::W), Vec2(0, 0));  // the old key no longer moves it
    EXPECT_EQ(StickWith(Key::Up), Vec2(0, 0)); // nor its old second key
    EXPECT_EQ(StickWith(Key::J), Vec2(-1, 0));
    EXPECT_EQ(StickWith(Key::Left), Vec2(-1, 0));
    EXPECT_EQ(StickWith(Key::A), Vec2(0, 0));
    EXPECT_EQ(StickWith(Key::S), Vec2(0, -1)); // untouched directions keep theirs
    // The D-pad works the stick through its binding as well.
    in.SetGamepadButton(GamepadButton::DPadLeft, true);
    Frames(1);
    EXPECT_EQ(in.stick(), Vec2(-1, 0));
    in.SetGamepadButton(GamepadButton::DPadLeft, false);
    Frames(1);
    EXPECT_EQ(in.stick(), Vec2(0, 0));
}

TEST_F(InputBindingsTest, ButtonsFollowTheirKeysAndPadButtons) {
    in.BindButton(2, {Key::B, Key::Count, GamepadButton::RightShoulder});
    Tap(Key::J);
    EXPECT_FALSE(in.ButtonReleasedThisFrame(2));
    in.SetKey(Key::B, true);
    Frames(1);
    EXPECT_TRUE(in.ButtonPressedThisFrame(2));
    in.SetKey(Key::B, false);
    Frames(1);
    EXPECT_TRUE(in.ButtonReleasedThisFrame(2));
    in.SetGamepadButton(GamepadButton::RightShoulder, true);
    Frames(1);
    EXPECT_TRUE(in.ButtonHeld(2));
    in.SetGamepadButton(GamepadButton::RightShoulder, false);
    in.SetGamepadButton(GamepadButton::B, true); // the old pad button does nothing now
    Frames(2);
    EXPECT_FALSE(in.ButtonHeld(2));
    // Back to the built-in table.
    in.ResetBindings();
    EXPECT_EQ(in.buttonBinding(2), InputSystem::DefaultButtonBinding(2));
    EXPECT_EQ(in.buttonBinding(2).key, Key::J);
    EXPECT_EQ(in.buttonBinding(0), Binding{}); // out of range reads as unbound
}

TEST_F(InputBindingsTest, NamedActionsFireOnceOnTheirKeys) {
    EXPECT_FALSE(in.ActionPressedThisFrame("Howl")); // never bound
    in.BindAction("Howl", {Key::O, Key::Num1, GamepadButton::Y});
    in.SetKey(Key::O, true);
    Frames(1);
    EXPECT_TRUE(Input::GetActionDown("Howl"));
    Frames(1);
    EXPECT_FALSE(Input::GetActionDown("Howl")); // held, not pressed again
    in.SetKey(Key::O, false);
    in.BindAction("Howl", {Key::M, Key::Count, GamepadButton::Count}); // replaced, not added
    Frames(1);
    in.SetKey(Key::O, true);
    Frames(1);
    EXPECT_FALSE(Input::GetActionDown("Howl"));
    in.SetKey(Key::M, true);
    Frames(1);
    EXPECT_TRUE(Input::GetActionDown("Howl"));
}

TEST_F(InputBindingsTest, ALatchingButtonFlipsOnEachPress) {
    in.SetButtonToggles(3, true);
    EXPECT_TRUE(in.buttonToggles(3));
    Tap(Key::K);
    EXPECT_TRUE(in.ButtonHeld(3)); // stays down after the key is let go
    Frames(3);
    EXPECT_TRUE(in.ButtonHeld(3));
    EXPECT_FALSE(in.ButtonReleasedThisFrame(3));
    in.SetKey(Key::K, true);
    Frames(1);
    EXPECT_FALSE(in.ButtonHeld(3));
    EXPECT_TRUE(in.ButtonReleasedThisFrame(3)); // the second press lets go
    in.SetKey(Key::K, false);
    Frames(1);
    EXPECT_FALSE(in.ButtonHeld(3));
    // A quick on-screen tap between two frames latches too; switching off lets go.
    in.SetOnScreenButton(3, true);
    in.SetOnScreenButton(3, false);
    Frames(1);
    EXPECT_TRUE(in.ButtonHeld(3));
    in.SetButtonToggles(3, false);
    Frames(1);
    EXPECT_FALSE(in.ButtonHeld(3));
    // Other buttons are untouched by button 3's latch.
    Tap(Key::J);
    EXPECT_FALSE(in.ButtonHeld(2));
}

TEST_F(InputBindingsTest, TheFirstKeyOrPadButtonOfAFrameIsReported) {
    EXPECT_EQ(in.FirstKeyPressedThisFrame(), Key::Count);
    in.SetKey(Key::Semicolon, true);
    in.SetGamepadButton(GamepadButton::DPadDown, true);
    Frames(1);
    EXPECT_EQ(in.FirstKeyPressedThisFrame(), Key::Semicolon);
    EXPECT_EQ(in.FirstPadButtonPressedThisFrame(), GamepadButton::DPadDown);
    Frames(1); // still held: not pressed in this frame
    EXPECT_EQ(in.FirstKeyPressedThisFrame(), Key::Count);
    EXPECT_EQ(in.FirstPadButtonPressedThisFrame(), GamepadButton::Count);
}

TEST(KeyNames, EveryKeyAndPadButtonReadsBackFromItsName) {
    for (int i = 0; i < int(Key::Count); ++i)
        EXPECT_EQ(KeyFromName(KeyName(Key(i))), Key(i)) << KeyName(Key(i));
    for (int i = 0; i < int(GamepadButton::Count); ++i)
        EXPECT_EQ(GamepadButtonFromName(GamepadButtonName(GamepadButton(i))), GamepadButton(i));
    EXPECT_EQ(KeyFromName("leftshift"), Key::LeftShift);
    EXPECT_EQ(KeyFromName("F9"), Key::Count);
    EXPECT_EQ(GamepadButtonFromName("dpadup"), GamepadButton::DPadUp);
    EXPECT_EQ(GamepadButtonFromName("Paddle"), GamepadButton::Count);
}

} // namespace
} // namespace qb::test

// The on-screen stick and buttons driven by fingers, and the controls-enabled switch.
#include "TestEngine.h"

#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "platform/touch/TouchControls.h"

namespace qb::test {
namespace {

// Drives the on-screen stick and button with simulated fingers and reads the result through
// ControlStick and ActionButton, as game code would. The constructor builds a small canvas by
// hand: a strip of controls holding a stick base with its knob, and a jump button. Touches enter
// through the input system and take effect as frames run, so the tests step frames between
// touching and checking. The manager ties the strip's visibility to the switch that turns the
// controls on and off.
struct TouchControlsTest : EngineFixture {
    InputSystem& in = *engine.GetSystem<InputSystem>();
    TouchControlManager* manager = nullptr;
    GameObject* controls = nullptr;
    OnScreenStick* stick = nullptr;
    RectTransform* knob = nullptr;
    OnScreenButton* jump = nullptr;

    RectTransform* Box(const std::string& name, GameObject* parent, Vec2 lowerLeft, Vec2 size) {
        GameObject* go = Make(name, parent);
        auto* rt = go->AddComponent<RectTransform>();
        // With anchors and pivot at the lower left, a position is the offset of the box's corner
        // from its parent's corner. The stick at (50, 50) with size 200 therefore has its centre
        // at (150, 150).
        rt->anchorMin = rt->anchorMax = rt->pivot = Vec2(0);
        rt->anchoredPosition = lowerLeft;
        rt->sizeDelta = size;
        go->AddComponent<Image>();
        return rt;
    }

    // Stick base 200 × 200 at the lower left (centre 150, 150); jump button at the right.
    TouchControlsTest() {
        GameObject* root = Make("Canvas");
        // Keeps one canvas unit equal to one pixel, so touch coordinates can be worked out from
        // the box sizes.
        root->AddComponent<Canvas>()->uiScaleMode = Canvas::ScaleMode::ConstantPixelSize;
        manager = root->AddComponent<TouchControlManager>();
        Box("Controls", root, {0, 0}, {1280, 300});
        controls = engine.FindByPath("Canvas/Controls");
        // The strip covers the whole width. As a raycast target it could count as UI under the
        // finger even where there is no control.
        controls->GetComponent<Image>()->raycastTarget = false;
        manager->controls = Ref<GameObject>(controls);
        RectTransform* base = Box("Stick", controls, {50, 50}, {200, 200});
        stick = base->gameObject().AddComponent<OnScreenStick>();
        stick->movementRange = 50;
        knob = Box("Knob", &base->gameObject(), {100, 100}, {0, 0});
        // Moves the knob's anchor and pivot to the middle of the base, so that its anchored
        // position is directly its offset from the centre.
        knob->anchorMin = knob->anchorMax = Vec2(0.5f);
        knob->pivot = Vec2(0.5f);
        knob->anchoredPosition = Vec2(0);
        // The knob lies over the base and must let touches through to the stick.
        knob->GetComponent<Image>()->raycastTarget = false;
        stick->knob = Ref<RectTransform>(knob);
        jump = Box("Jump", controls, {1100, 50}, {100, 100})
                   ->gameObject()
                   .AddComponent<OnScreenButton>();
        jump->button = 1;
        Frames(1);
    }
};

TEST_F(TouchControlsTest, TheKnobFeedsTheStickAndRecentresOnRelease) {
    in.TouchDown(0, {150, 150});
    Frames(1);
    EXPECT_EQ(ControlStick::Value(), Vec2(0)) << "pressing the centre is no deflection";
    // 25 pixels right of the centre, with a range of 50, gives 0.5.
    in.TouchMove(0, {175, 150});
    Frames(2);
    EXPECT_NEAR(ControlStick::X(), 0.5f, 1e-4f);
    EXPECT_NEAR(ControlStick::Y(), 0, 1e-4f);
    EXPECT_EQ(knob->anchoredPosition, Vec2(25, 0)) << "the knob sits under the finger";
    // 250 pixels up is five times the range; both the value and the knob stop at the limit.
    in.TouchMove(0, {150, 400});
    Frames(2);
    EXPECT_NEAR(ControlStick::Y(), 1, 1e-4f) << "clamped to the movement range";
    EXPECT_EQ(knob->anchoredPosition, Vec2(0, 50));
    in.TouchUp(0, {150, 400});
    Frames(2);
    EXPECT_EQ(ControlStick::Value(), Vec2(0));
    EXPECT_EQ(knob->anchoredPosition, Vec2(0));
}

TEST_F(TouchControlsTest, StickAndButtonWorkWithTwoFingersAtOnce) {
    in.TouchDown(0, {150, 150});
    Frames(1);
    in.TouchMove(0, {150, 200});
    in.TouchDown(1, {1150, 100});
    Frames(2);
    EXPECT_NEAR(ControlStick::Y(), 1, 1e-4f);
    EXPECT_TRUE(ActionButton::IsPressed(1));
    EXPECT_TRUE(jump->held());
    in.TouchUp(1, {1150, 100});
    Frames(1);
    Frames(1);
    // The release shows after the second frame and is gone after the third, so it lasts a single
    // frame.
    EXPECT_TRUE(ActionButton::WasReleased(1));
    EXPECT_NEAR(ControlStick::Y(), 1, 1e-4f) << "the stick finger is still down";
    Frames(1);
    EXPECT_FALSE(ActionButton::WasReleased(1));
}

TEST_F(TouchControlsTest, SwitchingTheControlsOffHidesThemAndIgnoresInput) {
    TouchControlManager::SetControlsEnabled(false);
    EXPECT_FALSE(TouchControlManager::ControlsEnabled());
    EXPECT_FALSE(controls->activeSelf()) << "hidden at once";
    // W stays down from here on, so the stick reads (0, 1) once the controls are back, without a
    // new key press.
    in.SetKey(Key::W, true);
    in.TouchDown(1, {1150, 100});
    Frames(2);
    EXPECT_EQ(ControlStick::Value(), Vec2(0));
    EXPECT_FALSE(ActionButton::IsPressed(1));
    EXPECT_FALSE(EventSystem::IsPointerOverUI()) << "hidden controls take no touches";
    // Lifts the finger while the controls are off, so that no touch is held when they return.
    in.TouchUp(1, {1150, 100});
    Frames(2);
    TouchControlManager::SetControlsEnabled(true);
    Frames(1);
    EXPECT_TRUE(controls->activeSelf());
    EXPECT_EQ(ControlStick::Value(), Vec2(0, 1));
    // A switch made through the input facade shows up on the manager by the end of the frame.
    Input::SetControlsEnabled(false);
    Frames(1);
    EXPECT_FALSE(controls->activeSelf());
    Input::SetControlsEnabled(true);
}

} // namespace
} // namespace qb::test

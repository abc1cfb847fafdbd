// The on-screen stick and buttons keep inside the screen's safe area (a phone's notch and
// rounded corners), and fill the whole screen where the safe area is the screen.
#include "app/desktop/OnScreenControls.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"

#include <gtest/gtest.h>

#include <string>

using qb::Rect;
using qb::Vec2;
using qb::desktop::OnScreenControls;

TEST(OnScreenControls, TheStickAndButtonsKeepInsideTheSafeArea) {
    const int w = 844, h = 390;
    const float r = 390 * 0.13f; // the stick's radius on a 390-pixel-high screen
    OnScreenControls whole, inset;
    whole.Layout(w, h);
    const Rect safe{47, 21, float(w) - 47 - 47, float(h) - 21};
    inset.Layout(w, h, safe);
    const float ir = safe.height * 0.13f;

    // The stick's centre moves in by the insets.
    EXPECT_TRUE(whole.PointerDown(1, Vec2(r * 1.45f, r * 1.45f)));
    EXPECT_TRUE(inset.PointerDown(1, Vec2(47 + ir * 1.45f, 21 + ir * 1.45f)));
    // Under the notch (the screen's left edge) nothing of the inset layout is hit.
    EXPECT_FALSE(inset.PointerDown(2, Vec2(2, r * 1.45f)));
    // The jump button sits left of the right inset.
    const float unit = safe.height, br = unit * 0.062f;
    const Vec2 jump =
        Vec2(47 + safe.width - unit * 0.2f, 21 + unit * 0.2f) + Vec2(0.9f, -0.35f) * (br * 1.5f);
    EXPECT_LT(jump.x, float(w) - 47);
    EXPECT_TRUE(inset.PointerDown(3, jump));

    // A missing or empty safe area means the whole screen.
    OnScreenControls empty;
    empty.Layout(w, h, Rect{});
    EXPECT_TRUE(empty.PointerDown(1, Vec2(r * 1.45f, r * 1.45f)));
}

TEST(OnScreenControls, EveryControlStaysWholeOnWideAndNarrowPhones) {
    struct Screen {
        int w, h;
    } screens[] = {{1920, 1080}, {2340, 1080}, {1280, 720}, {844, 390}}; // 16:9 and 19.5:9
    for (const Screen& s : screens) {
        OnScreenControls c;
        c.Layout(s.w, s.h);
        auto inside = [&](Vec2 centre, float radius) {
            return centre.x - radius >= 0 && centre.y - radius >= 0 &&
                   centre.x + radius <= float(s.w) && centre.y + radius <= float(s.h);
        };
        const std::string where = std::to_string(s.w) + "x" + std::to_string(s.h);
        EXPECT_TRUE(inside(c.stickCentre(), c.stickRadius())) << where;
        for (int n = 1; n <= 4; ++n)
            EXPECT_TRUE(inside(c.buttonCentre(n), c.buttonRadius(n)))
                << "button " << n << " on " << where;
        // Thumb-sized: a share of the screen's short side, whatever the interface size.
        EXPECT_NEAR(c.stickRadius(), float(s.h) * 0.13f, 1e-3f) << where;
    }
}

// The small print under each button names what the player has in hand: nothing on a touch
// screen, the pad's button with a gamepad, the key otherwise (the player's own binding).
TEST(OnScreenControls, TheButtonsHintsFollowTheControlUsedLast) {
    qb::EngineDef def;
    qb::Engine engine(def);
    auto& in = *engine.GetSystem<qb::InputSystem>();
    EXPECT_EQ(OnScreenControls::ButtonHint(1, nullptr), "Space");
    struct Case {
        qb::InputDevice device;
        const char* jump;
        const char* drive;
    } cases[] = {{qb::InputDevice::None, "Space", "L"},
                 {qb::InputDevice::KeyboardMouse, "Space", "L"},
                 {qb::InputDevice::Touch, "", ""},
                 {qb::InputDevice::Gamepad, "A", "Y"}};
    for (const Case& c : cases) {
        if (c.device != qb::InputDevice::None)
            in.NoteDevice(c.device);
        EXPECT_EQ(OnScreenControls::ButtonHint(1, &in), c.jump) << qb::InputDeviceName(c.device);
        EXPECT_EQ(OnScreenControls::ButtonHint(4, &in), c.drive) << qb::InputDeviceName(c.device);
    }
    in.BindButton(1, {qb::Key::E, qb::Key::Count, qb::GamepadButton::RightShoulder});
    EXPECT_EQ(OnScreenControls::ButtonHint(1, &in), "RB");
    in.NoteDevice(qb::InputDevice::KeyboardMouse);
    EXPECT_EQ(OnScreenControls::ButtonHint(1, &in), "E");
    EXPECT_EQ(OnScreenControls::ButtonHint(5, &in), "");

    // Before anything is worked a phone shows no keys; a desktop does.
    qb::Engine phone(def);
    phone.application().platform = "phone";
    EXPECT_EQ(OnScreenControls::ButtonHint(1, phone.GetSystem<qb::InputSystem>()), "");
    phone.GetSystem<qb::InputSystem>()->NoteDevice(qb::InputDevice::KeyboardMouse);
    EXPECT_EQ(OnScreenControls::ButtonHint(1, phone.GetSystem<qb::InputSystem>()), "Space");
}

// The on-screen stick and buttons keep inside the screen's safe area (a phone's notch and
// rounded corners), and fill the whole screen where the safe area is the screen.
#include "app/desktop/OnScreenControls.h"

#include <gtest/gtest.h>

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

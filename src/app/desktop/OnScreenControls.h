#pragma once
// The on-screen stick (bottom left) and the four action buttons (bottom right), drawn over
// the game and worked by the mouse or fingers. A pointer that goes down on a control
// belongs to it until it is lifted and is not passed on as a touch to the game.
#include "engine/core/Math.h"

#include <array>
#include <string>

struct ImDrawList;
struct ImFont;

namespace qb {
class InputSystem;
}

namespace qb::desktop {

class OnScreenControls {
public:
    /// Places the controls for a screen of w × h pixels.
    void Layout(int w, int h);
    /// The same, kept inside `safe` (pixels from the bottom-left), e.g. a phone's safe area.
    void Layout(int w, int h, const Rect& safe);
    // Pointer events in pixels from the bottom-left; each returns true if the control took it.
    bool PointerDown(int finger, Vec2 p);
    bool PointerMove(int finger, Vec2 p);
    bool PointerUp(int finger);
    /// Writes the stick and buttons to the input system (call once per frame).
    void Apply(InputSystem& input) const;
    /// Releases everything (controls switched off, window lost focus).
    void ReleaseAll();
    /// Each button shows its action and, under it, ButtonHint.
    void Draw(ImDrawList& dl, ImFont* font, float screenHeight,
              const InputSystem* input = nullptr) const;
    /// The small print under button n (1..4): its key from `input`'s bindings, its pad
    /// button once the player uses a gamepad, nothing while they play by touch or, before
    /// anything was worked, on a phone (it has no keys). Without an input, the default keys.
    static std::string ButtonHint(int n, const InputSystem* input);
    /// Centre and radius of button n (1..4) and of the stick, in pixels (for tests).
    Vec2 buttonCentre(int n) const { return buttons_[size_t(n - 1)].centre; }
    float buttonRadius(int n) const { return buttons_[size_t(n - 1)].radius; }
    Vec2 stickCentre() const { return stickCentre_; }
    float stickRadius() const { return stickRadius_; }

private:
    struct Button {
        Vec2 centre{0};
        float radius = 0;
        int finger = -1;
    };
    Vec2 stickCentre_{0};
    float stickRadius_ = 0;
    int stickFinger_ = -1;
    Vec2 stick_{0};
    std::array<Button, 4> buttons_{};
};

} // namespace qb::desktop

#include "app/desktop/OnScreenControls.h"

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <imgui.h>

namespace qb::desktop {

namespace {
// What each button does in the game (the movement controller's fixed meanings).
constexpr const char* kLabels[4] = {"Jump", "Bite", "Carry", "Drive"};
// The desktop key of each button when nothing says otherwise, shown under its name.
constexpr const char* kKeys[4] = {"Space", "J", "K", "L"};

// A pad button as its face reads, short enough for the button's small print.
std::string PadHint(GamepadButton b) {
    switch (b) {
    case GamepadButton::LeftShoulder:
        return "LB";
    case GamepadButton::RightShoulder:
        return "RB";
    case GamepadButton::LeftStick:
        return "L3";
    case GamepadButton::RightStick:
        return "R3";
    case GamepadButton::DPadUp:
    case GamepadButton::DPadDown:
    case GamepadButton::DPadLeft:
    case GamepadButton::DPadRight:
        return "D-pad";
    case GamepadButton::Count:
        return "";
    default:
        return GamepadButtonName(b);
    }
}
} // namespace

void OnScreenControls::Layout(int w, int h) {
    Layout(w, h, Rect{0, 0, float(w), float(h)});
}

void OnScreenControls::Layout(int w, int h, const Rect& safe) {
    // Inside the safe area (clear of a phone's notch and rounded corners); the whole
    // screen where it is sound.
    Rect a = safe;
    if (!(a.width > 0 && a.height > 0))
        a = Rect{0, 0, float(w), float(h)};
    // Sized for thumbs, as a share of the screen: the player's interface size (which grows
    // the HUD's text and buttons) leaves them as they are, so a large HUD keeps its room.
    const float unit = std::min(a.width, a.height);
    stickRadius_ = unit * 0.13f;
    stickCentre_ = {a.x + stickRadius_ * 1.45f, a.y + stickRadius_ * 1.45f};
    const float r = unit * 0.062f;
    const Vec2 anchor{a.x + a.width - unit * 0.2f, a.y + unit * 0.2f};
    // A diamond: jump at the bottom right (the thumb's rest), bite left of it, carry and
    // drive above.
    const Vec2 offsets[4] = {{0.9f, -0.35f}, {-0.9f, -0.35f}, {0.0f, 1.05f}, {1.45f, 1.2f}};
    for (int i = 0; i < 4; ++i) {
        buttons_[size_t(i)].centre = anchor + offsets[i] * (r * 1.5f);
        buttons_[size_t(i)].radius = i == 0 ? r * 1.2f : r;
    }
}

bool OnScreenControls::PointerDown(int finger, Vec2 p) {
    if (stickFinger_ < 0 && glm::distance(p, stickCentre_) <= stickRadius_ * 1.3f) {
        stickFinger_ = finger;
        PointerMove(finger, p);
        return true;
    }
    for (Button& b : buttons_)
        if (b.finger < 0 && glm::distance(p, b.centre) <= b.radius * 1.15f) {
            b.finger = finger;
            return true;
        }
    return false;
}

bool OnScreenControls::PointerMove(int finger, Vec2 p) {
    if (finger == stickFinger_) {
        Vec2 d = (p - stickCentre_) / stickRadius_;
        if (glm::length(d) > 1)
            d = glm::normalize(d);
        stick_ = d;
        return true;
    }
    return std::any_of(buttons_.begin(), buttons_.end(),
                       [&](const Button& b) { return b.finger == finger; });
}

bool OnScreenControls::PointerUp(int finger) {
    bool took = false;
    if (finger == stickFinger_) {
        stickFinger_ = -1;
        stick_ = Vec2(0);
        took = true;
    }
    for (Button& b : buttons_)
        if (b.finger == finger) {
            b.finger = -1;
            took = true;
        }
    return took;
}

void OnScreenControls::ReleaseAll() {
    stickFinger_ = -1;
    stick_ = Vec2(0);
    for (Button& b : buttons_)
        b.finger = -1;
}

void OnScreenControls::Apply(InputSystem& input) const {
    input.SetOnScreenStick(stick_);
    for (int i = 0; i < 4; ++i)
        input.SetOnScreenButton(i + 1, buttons_[size_t(i)].finger >= 0);
}

std::string OnScreenControls::ButtonHint(int n, const InputSystem* input) {
    if (n < 1 || n > 4)
        return "";
    if (!input)
        return kKeys[n - 1];
    const InputSystem::Binding b = input->buttonBinding(n);
    switch (input->lastDevice()) {
    case InputDevice::Touch:
        return "";
    case InputDevice::Gamepad:
        return PadHint(b.pad);
    case InputDevice::KeyboardMouse:
        break;
    case InputDevice::None: { // nothing worked yet: a phone has no keys to show
        Engine* engine = Engine::Current();
        if (engine && engine->application().platform == "phone")
            return "";
        break;
    }
    }
    return b.key < Key::Count ? KeyName(b.key) : "";
}

void OnScreenControls::Draw(ImDrawList& dl, ImFont* font, float h, const InputSystem* input) const {
    auto at = [h](Vec2 p) { return ImVec2(p.x, h - p.y); };
    dl.AddCircleFilled(at(stickCentre_), stickRadius_, IM_COL32(255, 255, 255, 46), 48);
    dl.AddCircle(at(stickCentre_), stickRadius_, IM_COL32(255, 255, 255, 120), 48, 3);
    const Vec2 knob = stickCentre_ + stick_ * (stickRadius_ * 0.6f);
    dl.AddCircleFilled(at(knob), stickRadius_ * 0.42f,
                       IM_COL32(255, 250, 240, stickFinger_ >= 0 ? 220 : 160), 40);
    const ImU32 tints[4] = {IM_COL32(110, 190, 120, 200), IM_COL32(230, 120, 90, 200),
                            IM_COL32(240, 190, 80, 200), IM_COL32(100, 160, 230, 200)};
    for (int i = 0; i < 4; ++i) {
        const Button& b = buttons_[size_t(i)];
        const ImU32 fill = b.finger >= 0 ? IM_COL32(255, 255, 255, 230) : tints[i];
        dl.AddCircleFilled(at(b.centre - Vec2(0, 3)), b.radius, IM_COL32(0, 0, 0, 50), 40);
        dl.AddCircleFilled(at(b.centre), b.radius, fill, 40);
        dl.AddCircle(at(b.centre), b.radius, IM_COL32(255, 255, 255, 170), 40, 2.5f);
        if (font) {
            const float size = b.radius * 0.5f;
            const ImVec2 ts = font->CalcTextSizeA(size, 1e9f, 0, kLabels[i]);
            const ImVec2 c = at(b.centre);
            dl.AddText(font, size, ImVec2(c.x - ts.x * 0.5f, c.y - ts.y * 0.78f),
                       IM_COL32(40, 34, 30, 255), kLabels[i]);
            const float keySize = b.radius * 0.32f;
            const std::string hint = ButtonHint(i + 1, input);
            const ImVec2 ks = font->CalcTextSizeA(keySize, 1e9f, 0, hint.c_str());
            dl.AddText(font, keySize, ImVec2(c.x - ks.x * 0.5f, c.y + ts.y * 0.28f),
                       IM_COL32(40, 34, 30, 170), hint.c_str());
        }
    }
}

} // namespace qb::desktop

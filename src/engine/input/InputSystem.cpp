/*
 * Turns raw touch, mouse, key, gamepad and script input into one steady snapshot per frame that
 * game code reads. The feed methods store pending events, latches and axis values and, while
 * recording, write a replayable line; the last-used device and hover position change at once.
 * OnFrameStart then moves what was fed into "now" and "before" arrays, and presses and releases
 * are the differences between the two. Keys and pad buttons must be sampled before buttons and
 * stick, because bindings are resolved from those arrays. The static facades at the end look up
 * the current engine's system and return neutral values when there is none.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace qb {

QB_ENGINE_SYSTEM(InputSystem, -200);

namespace {
// Entry i belongs to button i + 1, so button 2 gets J here and pad button B in the next table.
// Both tables must keep the same order.
constexpr Key kButtonKeys[ActionButton::kCount] = {Key::Space, Key::J, Key::K, Key::L};
constexpr GamepadButton kButtonPad[ActionButton::kCount] = {GamepadButton::A, GamepadButton::B,
                                                            GamepadButton::X, GamepadButton::Y};
// Indexed by the StickDirection value, so the rows have to stay in the order of that enum.
constexpr InputSystem::Binding kStickDefaults[] = {
    {Key::W, Key::Up, GamepadButton::DPadUp},
    {Key::S, Key::Down, GamepadButton::DPadDown},
    {Key::A, Key::Left, GamepadButton::DPadLeft},
    {Key::D, Key::Right, GamepadButton::DPadRight},
};

// Button numbers start at 1 while the arrays start at 0. Callers check here before using n - 1 as
// an index.
bool ValidButton(int n) {
    return n >= 1 && n <= ActionButton::kCount;
}
// Limits each axis on its own, not the length: a diagonal of (1, 1) passes unchanged with a length
// of about 1.41.
Vec2 ClampStick(Vec2 v) {
    return {std::clamp(v.x, -1.0f, 1.0f), std::clamp(v.y, -1.0f, 1.0f)};
}
} // namespace

InputSystem::InputSystem(Engine& engine) : engine_(engine) {
    ResetBindings();
}

// ---- Bindings -----------------------------------------------------------------------------

InputSystem::Binding InputSystem::DefaultStickBinding(StickDirection d) {
    // An out-of-range direction gets a default-constructed Binding instead of reading past the
    // table.
    return d < StickDirection::Count ? kStickDefaults[size_t(d)] : Binding{};
}
InputSystem::Binding InputSystem::DefaultButtonBinding(int n) {
    if (!ValidButton(n))
        return {};
    // Key::Count stands for "no second key": KeyHeld and KeyPressedThisFrame reject anything not
    // below Count, so it never reads as held.
    return {kButtonKeys[n - 1], Key::Count, kButtonPad[n - 1]};
}
void InputSystem::BindStick(StickDirection d, Binding b) {
    if (d < StickDirection::Count)
        stickBindings_[size_t(d)] = b;
}
InputSystem::Binding InputSystem::stickBinding(StickDirection d) const {
    return d < StickDirection::Count ? stickBindings_[size_t(d)] : Binding{};
}
void InputSystem::BindButton(int n, Binding b) {
    if (ValidButton(n))
        buttonBindings_[size_t(n - 1)] = b;
}
InputSystem::Binding InputSystem::buttonBinding(int n) const {
    return ValidButton(n) ? buttonBindings_[size_t(n - 1)] : Binding{};
}
void InputSystem::BindAction(const std::string& name, Binding b) {
    // Rebinding replaces the entry in place, which keeps names unique. The lookups below rely on
    // that when they stop at the first match.
    for (auto& [n, binding] : actions_)
        if (n == name) {
            binding = b;
            return;
        }
    actions_.emplace_back(name, b);
}
InputSystem::Binding InputSystem::actionBinding(const std::string& name) const {
    for (const auto& [n, binding] : actions_)
        if (n == name)
            return binding;
    return {};
}
// Reads the key and pad snapshots directly, so a named action still fires while the controls are
// switched off. An unknown name reads as not pressed.
bool InputSystem::ActionPressedThisFrame(const std::string& name) const {
    for (const auto& [n, binding] : actions_)
        if (n == name)
            return BindingPressedThisFrame(binding);
    return false;
}
// Also forgets every named action, so a game has to bind its own again after a reset. Button
// toggle settings are left as they are.
void InputSystem::ResetBindings() {
    for (size_t i = 0; i < stickBindings_.size(); ++i)
        stickBindings_[i] = kStickDefaults[i];
    for (int n = 1; n <= ActionButton::kCount; ++n)
        buttonBindings_[size_t(n - 1)] = DefaultButtonBinding(n);
    actions_.clear();
}
void InputSystem::SetButtonToggles(int n, bool on) {
    if (!ValidButton(n))
        return;
    // Turning the toggle off drops the latch too. From the next frame the button follows its
    // sources again, and a later switch back on starts from "up".
    toggles_[size_t(n - 1)] = on;
    if (!on)
        latched_[size_t(n - 1)] = false;
}
bool InputSystem::buttonToggles(int n) const {
    return ValidButton(n) && toggles_[size_t(n - 1)];
}
// When several keys go down in the same frame, the one lowest in the enum wins. Key::Count means
// that none did.
Key InputSystem::FirstKeyPressedThisFrame() const {
    for (size_t i = 0; i < keyNow_.size(); ++i)
        if (keyNow_[i] && !keyBefore_[i])
            return Key(i);
    return Key::Count;
}
GamepadButton InputSystem::FirstPadButtonPressedThisFrame() const {
    for (size_t i = 0; i < padNow_.size(); ++i)
        if (padNow_[i] && !padBefore_[i])
            return GamepadButton(i);
    return GamepadButton::Count;
}
// Answers from this frame's snapshots, so within OnFrameStart it may be called only after keyNow_
// and padNow_ have been refreshed.
bool InputSystem::BindingHeld(const Binding& b) const {
    return KeyHeld(b.key) || KeyHeld(b.altKey) ||
           (b.pad < GamepadButton::Count && padNow_[size_t(b.pad)]);
}
// Any one of the three inputs going down counts, even if another is already held. With Space held,
// pressing pad A makes this true for a binding of both, while ButtonPressedThisFrame sees one
// continuous hold and stays false.
bool InputSystem::BindingPressedThisFrame(const Binding& b) const {
    return KeyPressedThisFrame(b.key) || KeyPressedThisFrame(b.altKey) ||
           GamepadButtonPressedThisFrame(b.pad);
}

InputSystem* InputSystem::Get() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<InputSystem>() : nullptr;
}

// ---- Frame ------------------------------------------------------------------------------

void InputSystem::OnFrameStart() {
    // Touch events come from a queue of their own and depend on none of the sampling below.
    ApplyTouchEvents();
    // Wheel and drag amounts pile up between frames and are handed over once: two wheel steps of
    // (0, 1) read as (0, 2) for one frame, then as zero.
    scroll_ = pendingScroll_;
    pendingScroll_ = Vec2(0);
    orbitDrag_ = pendingOrbitDrag_;
    pendingOrbitDrag_ = Vec2(0);
    {
        const Vec2 pad = DeadZoned(
            {padAxis_[size_t(GamepadAxis::RightX)], padAxis_[size_t(GamepadAxis::RightY)]});
        const Vec2 script = ClampStick(scriptOrbit_);
        // Squared lengths are enough to compare. On a tie the gamepad wins, which matters only
        // when both are pushed equally far.
        orbitStick_ = glm::dot(pad, pad) >= glm::dot(script, script) ? pad : script;
        const bool mouse = orbitMouse_.Sample();
        orbitHeld_ = mouse || glm::dot(orbitStick_, orbitStick_) > 0;
        // The pending drag has already been cleared above, so movement fed without the button held
        // is discarded, not saved for a later press.
        if (!mouse)
            orbitDrag_ = Vec2(0);
    }

    // The old state must be copied before sampling overwrites it; otherwise now and before would
    // match and no press or release would ever show.
    keyBefore_ = keyNow_;
    for (size_t i = 0; i < keyLatch_.size(); ++i)
        keyNow_[i] = keyLatch_[i].Sample();

    std::array<bool, size_t(GamepadButton::Count)> pad{};
    for (size_t i = 0; i < pad.size(); ++i)
        pad[i] = padButton_[i].Sample();
    padBefore_ = padNow_;
    padNow_ = pad;

    // BindingHeld below needs the key and pad arrays of this frame, so this loop has to come after
    // both have been updated.
    std::array<bool, ActionButton::kCount> held{};
    for (int i = 0; i < ActionButton::kCount; ++i) {
        // Sample every source every frame, so latched taps are consumed even when several hold.
        const bool s = screenButton_[i].Sample();
        const bool sc = scriptButton_[i].Sample();
        held[i] = s || sc || BindingHeld(buttonBindings_[size_t(i)]);
        // Example: the first press flips the latch to true and the button reads held. Letting go
        // leaves it so, and the second press flips it to false, so the game sees the release at
        // the moment of that second press.
        if (toggles_[size_t(i)]) {
            // Latching: each new press flips the button; letting go changes nothing.
            if (held[i] && !rawBefore_[size_t(i)] && controlsEnabled_)
                latched_[size_t(i)] = !latched_[size_t(i)];
            rawBefore_[size_t(i)] = held[i];
            held[i] = latched_[size_t(i)];
        } else {
            // The raw state is tracked for plain buttons too. If a button becomes a toggle while a
            // finger is on it, that hold is not mistaken for a new press.
            rawBefore_[size_t(i)] = held[i];
        }
    }
    // Without this, a latched button would come back as held once the controls are switched on
    // again.
    if (!controlsEnabled_)
        latched_ = {};

    // The stick follows whichever source is pushed furthest.
    Vec2 best{0};
    // The winning vector is taken whole; axes of different sources are never mixed. With the
    // screen stick at (0.5, 0) and W held, the result is (0, 1). The strict comparison lets the
    // earlier source in the list win a tie.
    for (Vec2 v : {screenStick_, scriptStick_, KeyboardStick(), GamepadStick()}) {
        v = ClampStick(v);
        if (glm::dot(v, v) > glm::dot(best, best))
            best = v;
    }

    if (controlsEnabled_) {
        buttonBefore_ = buttonNow_;
        buttonNow_ = held;
        stick_ = best;
    } else {
        // Switched off: nothing is held, and switching off is not a release.
        buttonBefore_ = {};
        // Clearing both arrays is what suppresses the release. It also means that a plain button
        // still held when the controls return reads as pressed in that frame.
        buttonNow_ = {};
        stick_ = Vec2(0);
    }
}

// Drops queued events as well as current state, so nothing fed before the restart leaks into the
// first frame after it. Bindings, toggle settings and the recording are kept.
void InputSystem::OnStartOver() {
    touches_.clear();
    pendingTouches_.clear();
    hover_ = Vec2(0);
    hasHover_ = false;
    pendingScroll_ = scroll_ = Vec2(0);
    orbitMouse_ = {};
    pendingOrbitDrag_ = orbitDrag_ = orbitStick_ = scriptOrbit_ = Vec2(0);
    orbitHeld_ = false;
    mouseDown_ = false;
    keyLatch_ = {};
    keyNow_ = keyBefore_ = {};
    padAxis_ = {};
    padButton_ = {};
    padNow_ = padBefore_ = {};
    lastDevice_ = InputDevice::None;
    screenButton_ = scriptButton_ = {};
    buttonNow_ = buttonBefore_ = {};
    screenStick_ = scriptStick_ = stick_ = Vec2(0);
    latched_ = rawBefore_ = {};
    controlsEnabled_ = true;
}

void InputSystem::ApplyTouchEvents() {
    // A finished touch stays listed for the one frame that shows its end and is removed here at
    // the start of the next. The survivors keep their order, so index 0 remains the oldest.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0);
    }
    // Each finger shows at most one Began or Ended/Canceled per frame; later events of that
    // finger wait for the next frame.
    std::vector<int> settled;
    std::vector<TouchEvent> later;
    // The result points into touches_, and adding a touch may move that storage. It is therefore
    // looked up again for each event and must not be kept.
    auto find = [this](int finger) -> Touch* {
        for (Touch& t : touches_)
            if (t.fingerId == finger)
                return &t;
        return nullptr;
    };
    for (const TouchEvent& e : pendingTouches_) {
        // Example: a down and an up arriving between two frames. The down shows as Began now, the
        // up is put aside and shows as Ended in the next frame, so even a very quick tap is seen.
        // Once one event of a finger waits, its later ones wait too, which keeps their order.
        if (std::find(settled.begin(), settled.end(), e.finger) != settled.end()) {
            later.push_back(e);
            continue;
        }
        Touch* t = find(e.finger);
        switch (e.type) {
        case TouchEvent::Down:
            if (!t) {
                touches_.push_back({e.finger, e.position, Vec2(0), TouchPhase::Began});
                settled.push_back(e.finger);
                break;
            }
            [[fallthrough]]; // a second "down" of a finger that is down is a move
        case TouchEvent::Move:
            // Several moves in one frame add up: x going from 10 to 14 to 20 gives a delta of 10.
            // A move does not settle the finger, so an up can still follow in the same frame.
            // Moves of an unknown finger are ignored.
            if (t && t->position != e.position) {
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                t->phase = TouchPhase::Moved;
            }
            break;
        case TouchEvent::Up:
            if (t) {
                // The lift may come at a new position, so its last bit of movement is added to
                // what this frame's moves have already gathered.
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                t->phase = TouchPhase::Ended;
                settled.push_back(e.finger);
            }
            break;
        case TouchEvent::Cancel:
            if (t) {
                // The position is left at its last known value, because a cancel event carries
                // only a placeholder of (0, 0).
                t->phase = TouchPhase::Canceled;
                settled.push_back(e.finger);
            }
            break;
        }
    }
    pendingTouches_ = std::move(later);
}

Vec2 InputSystem::KeyboardStick() const {
    auto k = [this](StickDirection d) { return BindingHeld(stickBindings_[size_t(d)]); };
    // Opposite directions cancel out: left and right together give 0. Up and right together give
    // (1, 1).
    return {float(k(StickDirection::Right)) - float(k(StickDirection::Left)),
            float(k(StickDirection::Up)) - float(k(StickDirection::Down))};
}

Vec2 InputSystem::GamepadStick() const {
    return DeadZoned({padAxis_[size_t(GamepadAxis::LeftX)], padAxis_[size_t(GamepadAxis::LeftY)]});
}

// Works on the length, so the direction is kept. If the dead zone were 0.2, a push of 0.6 would
// become (0.6 - 0.2) / 0.8 = 0.5. The cap matters in the corners, where the raw length can exceed
// 1, and the early return also keeps a centred stick from dividing by zero.
Vec2 InputSystem::DeadZoned(Vec2 v) {
    const float len = glm::length(v);
    if (len <= kGamepadDeadZone)
        return Vec2(0);
    // Rescale so the stick leaves the dead zone at 0 and still reaches 1.
    const float scaled = std::min(1.0f, (len - kGamepadDeadZone) / (1.0f - kGamepadDeadZone));
    return v * (scaled / len);
}

// ---- Feeding ------------------------------------------------------------------------------

// ---- Recording -------------------------------------------------------------------------

namespace {
/// Shortest text that reads back as the same float.
std::string Num(float v) {
    char buf[32];
    // Nine significant digits are enough to restore any finite float exactly, so a replay feeds
    // the same values.
    std::snprintf(buf, sizeof buf, "%.9g", double(v));
    return buf;
}
std::string Xy(Vec2 p) {
    return Num(p.x) + " " + Num(p.y);
}
const char* UpDown(bool down) {
    return down ? "down" : "up";
}
constexpr const char* kPadAxisNames[] = {"LeftX", "LeftY", "RightX", "RightY"};
// Stops the build if an axis is added without a name, since recordings and scripts identify axes
// by these names.
static_assert(std::size(kPadAxisNames) == size_t(GamepadAxis::Count));
} // namespace

const char* InputSystem::PadButtonName(GamepadButton b) {
    return GamepadButtonName(b);
}
const char* InputSystem::PadAxisName(GamepadAxis a) {
    return a < GamepadAxis::Count ? kPadAxisNames[size_t(a)] : "?";
}

void InputSystem::StartRecording() {
    recording_ = true;
    recorded_.clear();
}

void InputSystem::Record(std::string line) {
    // Feeds made from inside another feed are skipped. A mouse press calls TouchDown itself, so
    // writing both lines would make a replay deliver the touch twice.
    if (recording_ && feeding_ == 0)
        recorded_.push_back({uint64_t(engine_.time().frameCount), "input " + line});
}

// ---- Feeding ----------------------------------------------------------------------------

void InputSystem::NoteDevice(InputDevice d) {
    // The feeds below set it themselves (their own lines replay it); this line is for the
    // front end's reports.
    if (d != InputDevice::None && d != lastDevice_) {
        Record(std::string("device ") + InputDeviceName(d));
        lastDevice_ = d;
    }
}

void InputSystem::TouchDown(int fingerId, Vec2 p) {
    Record("touch begin " + Xy(p) + " " + std::to_string(fingerId));
    if (!feeding_) // the mouse's own press counts as the mouse
        lastDevice_ = InputDevice::Touch;
    // Only queued here; touches_ does not change until the next OnFrameStart.
    pendingTouches_.push_back({TouchEvent::Down, fingerId, p});
}
void InputSystem::TouchMove(int fingerId, Vec2 p) {
    Record("touch move " + Xy(p) + " " + std::to_string(fingerId));
    pendingTouches_.push_back({TouchEvent::Move, fingerId, p});
}
void InputSystem::TouchUp(int fingerId, Vec2 p) {
    Record("touch end " + Xy(p) + " " + std::to_string(fingerId));
    pendingTouches_.push_back({TouchEvent::Up, fingerId, p});
}
void InputSystem::TouchCancel(int fingerId) {
    // The script command expects a position for every touch phase, so zeros fill the place; a
    // cancel does not use them.
    Record("touch cancel 0 0 " + std::to_string(fingerId));
    pendingTouches_.push_back({TouchEvent::Cancel, fingerId, Vec2(0)});
}

void InputSystem::MouseButton(bool down, Vec2 p) {
    Record(std::string("mouse ") + UpDown(down) + " " + Xy(p));
    // Must come after Record: the guard silences the touch feeds called below, and would silence
    // the mouse's own line as well.
    FeedGuard guard(feeding_);
    hover_ = p;
    hasHover_ = true;
    // A repeated down or up updates the hover position but must not queue a second touch event.
    if (down == mouseDown_)
        return;
    mouseDown_ = down;
    if (down)
        lastDevice_ = InputDevice::KeyboardMouse;
    if (down)
        TouchDown(kMouseFinger, p);
    else
        TouchUp(kMouseFinger, p);
}

void InputSystem::MouseMove(Vec2 p) {
    Record("mouse move " + Xy(p));
    FeedGuard guard(feeding_);
    hover_ = p;
    hasHover_ = true;
    // Without the button down the mouse merely hovers and produces no touch.
    if (mouseDown_)
        TouchMove(kMouseFinger, p);
}

void InputSystem::MouseWheel(Vec2 delta) {
    Record("wheel " + Xy(delta));
    lastDevice_ = InputDevice::KeyboardMouse;
    pendingScroll_ += delta;
}
void InputSystem::OrbitButton(bool down) {
    Record(std::string("orbit-button ") + UpDown(down));
    if (down)
        lastDevice_ = InputDevice::KeyboardMouse;
    orbitMouse_.Set(down);
}
void InputSystem::OrbitDrag(Vec2 pixels) {
    Record("orbit-drag " + Xy(pixels));
    pendingOrbitDrag_ += pixels;
}
void InputSystem::SetScriptOrbitStick(Vec2 value) {
    // Stored and recorded unclamped; OnFrameStart clamps it when choosing between this and the
    // gamepad.
    Record("orbit-stick " + Xy(value));
    scriptOrbit_ = value;
}

void InputSystem::SetKey(Key k, bool down) {
    // Held keys repeat: keep only changes.
    if (k < Key::Count && keyLatch_[size_t(k)].down != down)
        Record(std::string("key ") + KeyName(k) + " " + UpDown(down));
    if (k < Key::Count && down)
        lastDevice_ = InputDevice::KeyboardMouse;
    // Has to stay behind the recording check, which compares against the old state to tell a
    // change from a key repeat.
    if (k < Key::Count)
        keyLatch_[size_t(k)].Set(down);
}

void InputSystem::SetGamepadAxis(GamepadAxis axis, float value) {
    if (axis < GamepadAxis::Count)
        Record(std::string("pad-axis ") + PadAxisName(axis) + " " + Num(value));
    // A non-finite value becomes 0, since clamping alone would let NaN through into the stick
    // maths. The recorded line holds the raw value, and a replay passes it through this same step.
    if (axis < GamepadAxis::Count)
        padAxis_[size_t(axis)] = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    // Past half way: a resting stick's drift is not a player reaching for the pad.
    if (axis < GamepadAxis::Count && std::abs(padAxis_[size_t(axis)]) > 0.5f)
        lastDevice_ = InputDevice::Gamepad;
}

void InputSystem::SetGamepadButton(GamepadButton b, bool down) {
    if (b < GamepadButton::Count)
        Record(std::string("pad-button ") + PadButtonName(b) + " " + UpDown(down));
    if (b < GamepadButton::Count && down)
        lastDevice_ = InputDevice::Gamepad;
    if (b < GamepadButton::Count)
        padButton_[size_t(b)].Set(down);
}

void InputSystem::SetGamepadConnected(bool connected) {
    if (connected) {
        lastDevice_ = InputDevice::Gamepad; // a pad just plugged in is the one to be used
        return;
    }
    // A pad that is gone sends no more releases, so its axes are centred and its buttons let go
    // here. Otherwise a stick pushed at that moment would stay pushed.
    Record("pad-gone");
    padAxis_ = {};
    for (auto& b : padButton_)
        b.Set(false);
}

void InputSystem::SetOnScreenStick(Vec2 v) {
    // The on-screen controls write every frame: keep only changes.
    if (ClampStick(v) != screenStick_)
        Record("screen-stick " + Xy(v));
    // Stores the clamped value because the comparison above clamps as well; an off-range input
    // repeated each frame then counts as unchanged.
    screenStick_ = ClampStick(v);
}

void InputSystem::SetOnScreenButton(int n, bool down) {
    if (!ValidButton(n) || screenButton_[size_t(n - 1)].down != down)
        Record("screen-button " + std::to_string(n) + " " + UpDown(down));
    if (ValidButton(n))
        screenButton_[size_t(n - 1)].Set(down);
}

void InputSystem::SetScriptStick(Vec2 v) {
    Record("script-stick " + Xy(v));
    scriptStick_ = ClampStick(v);
}

void InputSystem::SetScriptButton(int n, bool down) {
    Record("script-button " + std::to_string(n) + " " + UpDown(down));
    if (ValidButton(n))
        scriptButton_[size_t(n - 1)].Set(down);
}

bool InputSystem::ScriptButtonHeld(int n) const {
    // Reads the latch itself, not the frame snapshot, so a press made by a script is visible
    // before any frame has run. The "release" command depends on this.
    return ValidButton(n) && scriptButton_[size_t(n - 1)].down;
}

// ---- Reading --------------------------------------------------------------------------------

Vec2 InputSystem::pointerPosition() const {
    // The oldest touch leads, including one that ended in this frame, so the place of a lift can
    // still be read.
    if (!touches_.empty())
        return touches_.front().position;
    return hasHover_ ? hover_ : Vec2(0);
}

bool InputSystem::ButtonHeld(int n) const {
    return ValidButton(n) && buttonNow_[size_t(n - 1)];
}
bool InputSystem::ButtonPressedThisFrame(int n) const {
    // Compares final button states, after all sources and toggles are merged. A second source
    // joining a held button is therefore no new press.
    return ValidButton(n) && buttonNow_[size_t(n - 1)] && !buttonBefore_[size_t(n - 1)];
}
bool InputSystem::ButtonReleasedThisFrame(int n) const {
    return ValidButton(n) && !buttonNow_[size_t(n - 1)] && buttonBefore_[size_t(n - 1)];
}
bool InputSystem::KeyHeld(Key k) const {
    return k < Key::Count && keyNow_[size_t(k)];
}
bool InputSystem::KeyPressedThisFrame(Key k) const {
    return k < Key::Count && keyNow_[size_t(k)] && !keyBefore_[size_t(k)];
}
bool InputSystem::GamepadButtonPressedThisFrame(GamepadButton b) const {
    return b < GamepadButton::Count && padNow_[size_t(b)] && !padBefore_[size_t(b)];
}
bool InputSystem::KeyReleasedThisFrame(Key k) const {
    return k < Key::Count && !keyNow_[size_t(k)] && keyBefore_[size_t(k)];
}

// ---- Facades ----------------------------------------------------------------------------------

int Input::touchCount() {
    auto* s = InputSystem::Get();
    return s ? int(s->touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
    auto* s = InputSystem::Get();
    // The Canceled phase lets a caller that reads a bad index treat the touch as over.
    if (!s || index < 0 || index >= int(s->touches().size()))
        return Touch{0, Vec2(0), Vec2(0), TouchPhase::Canceled};
    return s->touches()[size_t(index)];
}

Vec2 Input::mousePosition() {
    auto* s = InputSystem::Get();
    return s ? s->pointerPosition() : Vec2(0);
}

bool Input::GetKey(Key k) {
    auto* s = InputSystem::Get();
    // Raw keys ignore the controls-enabled switch.
    return s && s->KeyHeld(k);
}
bool Input::GetKeyDown(Key k) {
    auto* s = InputSystem::Get();
    return s && s->KeyPressedThisFrame(k);
}
bool Input::GetGamepadButtonDown(GamepadButton b) {
    auto* s = InputSystem::Get();
    return s && s->GamepadButtonPressedThisFrame(b);
}
bool Input::GetActionDown(const std::string& action) {
    auto* s = InputSystem::Get();
    return s && s->ActionPressedThisFrame(action);
}
bool Input::GetKeyUp(Key k) {
    auto* s = InputSystem::Get();
    return s && s->KeyReleasedThisFrame(k);
}

const char* InputDeviceName(InputDevice d) {
    switch (d) {
    case InputDevice::Touch:
        return "touch";
    case InputDevice::KeyboardMouse:
        return "keyboard";
    case InputDevice::Gamepad:
        return "gamepad";
    case InputDevice::None:
        break;
    }
    return "none";
}

InputDevice Input::lastDevice() {
    InputSystem* s = InputSystem::Get();
    return s ? s->lastDevice() : InputDevice::None;
}

bool Input::controlsEnabled() {
    auto* s = InputSystem::Get();
    // With no system running the answer is true, matching the switch's default.
    return !s || s->controlsEnabled();
}

void Input::SetControlsEnabled(bool on) {
    if (auto* s = InputSystem::Get())
        s->SetControlsEnabled(on);
}

Vec2 CameraOrbit::Drag() {
    auto* s = InputSystem::Get();
    // Already zeroed by OnFrameStart when the orbit button is not held, so callers need no check
    // of their own.
    return s ? s->orbitDrag() : Vec2(0);
}
Vec2 CameraOrbit::Stick() {
    auto* s = InputSystem::Get();
    return s ? s->orbitStick() : Vec2(0);
}
bool CameraOrbit::Held() {
    auto* s = InputSystem::Get();
    return s && s->orbitHeld();
}

float ControlStick::X() {
    // X and Y each read the same per-frame value, so taking them separately within a frame still
    // gives a matching pair.
    return Value().x;
}
float ControlStick::Y() {
    return Value().y;
}
Vec2 ControlStick::Value() {
    auto* s = InputSystem::Get();
    return s ? s->stick() : Vec2(0);
}

bool ActionButton::IsPressed(int n) {
    auto* s = InputSystem::Get();
    return s && s->ButtonHeld(n);
}
bool ActionButton::WasPressed(int n) {
    auto* s = InputSystem::Get();
    return s && s->ButtonPressedThisFrame(n);
}
bool ActionButton::WasReleased(int n) {
    auto* s = InputSystem::Get();
    // For a toggling button this is true on the press that switches it off, not when the finger
    // lifts.
    return s && s->ButtonReleasedThisFrame(n);
}

} // namespace qb

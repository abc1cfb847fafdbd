/*
 * Turns pointer events on UI elements into on-screen stick and button state in the InputSystem,
 * and shows or hides the controls with the shared input switch. Stick and button each remember the
 * pointer that pressed them and ignore the others until it lifts. Since -1 marks a free control,
 * pointer ids must be zero or more. Disabling a held control releases it, so no input stays stuck.
 */
#include "platform/touch/TouchControls.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/RectTransform.h"

namespace qb {

QB_REFLECT(OnScreenStick, qb::Component, QB_FIELD(knob) QB_FIELD(movementRange));
QB_REFLECT(OnScreenButton, qb::Component, QB_FIELD(button));
QB_REFLECT(TouchControlManager, qb::Component, QB_FIELD(controls));
// clang-format off
QB_STATICS(TouchControlManager,
    QB_SOP(SetControlsEnabled) QB_SGETTER("controlsEnabled", &TouchControlManager::ControlsEnabled));
// clang-format on

// ---- Stick
// ----------------------------------------------------------------------------------------

void OnScreenStick::Awake() {
    EnsureRect(*this);
}

// Centres the stick as well as freeing it, because the lifting event may not reach a disabled
// object and the last deflection would remain.
void OnScreenStick::OnDisable() {
    finger_ = -1;
    Set(Vec2(0));
}

void OnScreenStick::OnPointerDown(PointerEventData& e) {
    if (finger_ >= 0)
        return; // another finger already holds the stick
    finger_ = e.pointerId;
    MoveTo(e.position);
}

void OnScreenStick::OnDrag(PointerEventData& e) {
    if (e.pointerId == finger_)
        MoveTo(e.position);
}

void OnScreenStick::OnPointerUp(PointerEventData& e) {
    if (e.pointerId != finger_)
        return;
    finger_ = -1;
    Set(Vec2(0));
}

// Converts a screen point to a deflection of length 0 to 1. With a range of 50, an offset of (60,
// 80) has length 100, is halved to (30, 40) and yields (0.6, 0.8). A range of zero or less is
// refused because it is a divisor.
void OnScreenStick::MoveTo(Vec2 screen) {
    auto* base = GetComponent<RectTransform>();
    if (!base || movementRange <= 0)
        return;
    // Offset from the base's centre, in the base's canvas units.
    const Rect r = base->rect();
    // The rect's origin depends on its pivot, so the centre is computed from its corner and size.
    Vec2 offset = base->ScreenToLocal(screen) - Vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    const float len = glm::length(offset);
    if (len > movementRange)
        offset *= movementRange / len;
    Set(offset / movementRange);
}

// The single place where the stored value, the knob and the input system change, which keeps the
// three in step.
void OnScreenStick::Set(Vec2 v) {
    value_ = v;
    if (RectTransform* k = knob.Get())
        k->SetAnchoredPosition(v * movementRange);
    if (auto* input = gameObject().engine().GetSystem<InputSystem>())
        input->SetOnScreenStick(v);
}

// ---- Buttons
// ----------------------------------------------------------------------------------------

void OnScreenButton::Awake() {
    EnsureRect(*this);
    if (button < 1 || button > ActionButton::kCount)
        Log::Warning("OnScreenButton '" + gameObject().name() + "': button must be 1..4, not " +
                     std::to_string(button));
}

void OnScreenButton::OnDisable() {
    // Sends a release only for a press this button itself reported.
    if (finger_ < 0)
        return;
    finger_ = -1;
    if (auto* input = gameObject().engine().GetSystem<InputSystem>())
        input->SetOnScreenButton(button, false);
}

void OnScreenButton::OnPointerDown(PointerEventData& e) {
    if (finger_ >= 0)
        return;
    finger_ = e.pointerId;
    if (auto* input = gameObject().engine().GetSystem<InputSystem>())
        input->SetOnScreenButton(button, true);
}

void OnScreenButton::OnPointerUp(PointerEventData& e) {
    if (e.pointerId != finger_)
        return;
    finger_ = -1;
    if (auto* input = gameObject().engine().GetSystem<InputSystem>())
        input->SetOnScreenButton(button, false);
}

// ---- Manager
// ----------------------------------------------------------------------------------------

void TouchControlManager::SetControlsEnabled(bool on) {
    // The switch must change before the managers sync, since Sync reads it back. It is set even
    // when no engine is running.
    Input::SetControlsEnabled(on);
    if (Engine* e = Engine::Current())
        for (auto* m : e->FindObjectsOfType<TouchControlManager>())
            m->Sync();
}

bool TouchControlManager::ControlsEnabled() {
    return Input::controlsEnabled();
}

void TouchControlManager::Sync() {
    GameObject* c = controls.Get();
    if (!c)
        return;
    // Hiding its own object would stop LateUpdate, and with it the Sync that could show the
    // controls again. Dropping the reference also keeps the warning from repeating every frame.
    if (c == &gameObject()) {
        Log::Warning(
            "TouchControlManager: 'controls' must be a child object, not the manager's own object");
        controls.Reset();
        return;
    }
    const bool on = Input::controlsEnabled();
    // Sync runs every frame, so SetActive is called only on a real change.
    if (c->activeSelf() != on)
        c->SetActive(on);
}

} // namespace qb

/*
 * Decides whether pressable elements react and which tint they show. Selectable combines its own
 * flag with the CanvasGroups above it; Button and Toggle ask it before acting on a click, then
 * raise their event. Toggle updates its state and graphic first, so listeners see the finished
 * change.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace qb {

// clang-format off
QB_REFLECT(Selectable, qb::Component,
    QB_FIELD(interactable) QB_FIELD(targetGraphic) QB_FIELD(pressedTint) QB_FIELD(highlightedTint)
    QB_FIELD(disabledTint));
// clang-format on
QB_REFLECT(Button, qb::Selectable, QB_FIELD(onClick) QB_OP(Press));
QB_REFLECT(Toggle, qb::Selectable,
           QB_FIELD(isOn) QB_FIELD(graphic) QB_FIELD(onValueChanged) QB_OP(SetIsOn));

void Selectable::Awake() {
    EnsureRect(*this);
    if (!targetGraphic)
        targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
}

bool Selectable::IsInteractable() const {
    if (!interactable)
        return false;
    // Walks from this object upwards. A group's own interactable flag is tested before
    // ignoreParentGroups, so a blocking group still blocks when it ignores its parents.
    for (const Transform* t = &transform(); t; t = t->parent()) {
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!g->enabled())
                continue;
            if (!g->interactable)
                return false;
            if (g->ignoreParentGroups)
                return true;
        }
    }
    return true;
}

Color Selectable::CurrentTint() const {
    // Order matters: disabled wins over pressed, and pressed over hovered.
    if (!IsInteractable())
        return disabledTint;
    if (pressed_)
        return pressedTint;
    return hovered_ ? highlightedTint : Color{1, 1, 1, 1};
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

bool Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable())
        return false;
    onClick.Invoke();
    return true;
}

void Toggle::Awake() {
    Selectable::Awake();
    UpdateGraphic();
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (isActiveAndEnabled() && IsInteractable())
        SetIsOn(!isOn);
}

void Toggle::SetIsOn(bool on) {
    // Also ends a loop in which a listener sets the same state again.
    if (on == isOn)
        return;
    isOn = on;
    UpdateGraphic();
    onValueChanged.Invoke(isOn);
}

// Refreshes the graphic even when the state is unchanged, which repairs it after a direct write to
// isOn.
void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    UpdateGraphic();
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic.Get(); g && g->enabled() != isOn)
        g->SetEnabled(isOn);
}

} // namespace qb

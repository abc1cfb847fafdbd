#pragma once
// Selectables: UI elements the player presses. They ignore the pointer while not
// interactable (their own flag, or a CanvasGroup above them with interactable = false).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventData.h"
#include "engine/ui/UiEvent.h"

namespace qb {

class Graphic;

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;
    /// The graphic tinted by the press state (default: the Graphic on this object).
    Ref<Graphic> targetGraphic;
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    /// Tint while the desktop mouse rests over it (and it is not pressed).
    Color highlightedTint{0.9f, 0.9f, 0.9f, 1};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    void Awake() override;
    /// interactable, and no CanvasGroup above says otherwise.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }
    bool isHovered() const { return hovered_; }
    /// The UiSystem says whether the mouse is over this element (desktop hover).
    void SetHovered(bool on) { hovered_ = on; }
    /// Colour multiplier for the target graphic in the current state.
    Color CurrentTint() const;

    void OnPointerDown(PointerEventData&) override { pressed_ = IsInteractable(); }
    void OnPointerUp(PointerEventData&) override { pressed_ = false; }
    void OnDisable() override { pressed_ = hovered_ = false; }

private:
    bool pressed_ = false;
    bool hovered_ = false;
};

/// A push button: onClick runs when a press is released over it.
class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    /// Clicks the button as the player would (nothing happens unless it is active and
    /// interactable). Returns whether onClick ran.
    bool Press();
};

/// An on/off switch: a click flips isOn; onValueChanged runs on every real change.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool isOn = true;
    /// Shown only while on (the check mark).
    Ref<Graphic> graphic;
    UiEvent<bool> onValueChanged;

    void Awake() override;
    void OnPointerClick(PointerEventData& e) override;
    /// Sets the state; onValueChanged runs only when it changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    /// Shows the check mark for the current state (layout passes call it too).
    void UpdateGraphic();
};

} // namespace qb

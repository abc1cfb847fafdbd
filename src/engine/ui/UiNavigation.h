#pragma once
// UiNavigation: keyboard focus for the UI, as desktop players expect of menus.
//
// Keys (read each frame after the UiSystem has handled the pointer):
//   Tab            focus the next element in reading order (top to bottom, left to right),
//                  wrapping; Tab is also what shows the focus ring in any scene
//   Up / Down      focus the nearest element above / below
//   Left / Right   step a focused slider by a tenth; otherwise page the strip or gallery on
//                  screen (IPageHandler); with neither, focus the nearest element that way
//   Enter          press the focused button, flip the focused toggle
//   Escape         press the topmost visible button marked with CancelButton (a dialog's
//                  close, a screen's back)
// The arrows start focusing only under a canvas with KeyboardMenu (menu screens): in play,
// where the arrows steer the dog, only Tab starts keyboard focus. A mouse press or touch
// hides the ring and drops the focus.
//
// Only elements a player could click take focus: active, enabled, interactable Selectables
// whose centre is not covered by anything else (so an open dialog keeps the focus inside
// itself). The ring is drawn by the UiSystem around the focused element.
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <vector>

namespace qb {

class InputSystem;
class Selectable;

/// Marks the Button that Escape presses while it is visible.
class CancelButton : public Component {};

/// Marks a canvas as a menu: the arrow keys start keyboard focus in it.
class KeyboardMenu : public Component {};

class UiNavigation : public EngineSystem {
public:
    explicit UiNavigation(Engine& engine);
    static UiNavigation* Get();

    void OnFrameStart() override;

    /// The focused object (nullptr when none).
    GameObject* focused() const;
    void SetFocus(GameObject* go);
    /// Elements that may take focus now, in reading order.
    std::vector<Selectable*> Candidates() const;
    /// While held, the keys do nothing here (a screen is waiting for "press a key to bind"
    /// and takes every key itself). The focus stays where it was.
    void SetHeld(bool held) { held_ = held; }
    bool held() const { return held_; }

    // --- The key actions (public for tests and scripts) ------------------------------------
    void Next(int step);
    void Move(Vec2 direction);
    void Horizontal(int step);
    void Submit();
    void Cancel();

private:
    bool Visible(GameObject& go) const;
    bool MenuOnScreen() const;
    void Keys(InputSystem& in); ///< Enter and Escape
    Engine& engine_;
    Ref<GameObject> focus_;
    bool held_ = false;
};

} // namespace qb

#pragma once
// The on-screen controls: a draggable stick and four action buttons, usable by touch or
// mouse, and the touch-control manager that switches them on and off together.
//
// OnScreenStick: put it on the stick's base (a UI element); its `knob` child follows the
// finger within `movementRange` canvas units of the base's centre and the stick value is
// the knob offset / movementRange, fed to the InputSystem as the on-screen stick. Letting
// go re-centres it. OnScreenButton: holds action button `button` (1..4) while a finger
// presses it. Both track their own finger, so stick and buttons work at once.
//
// TouchControlManager::SetControlsEnabled(false) switches the controls off: the stick and
// the buttons read nothing (see Input.h) and every manager hides its `controls` object
// (a child of the manager's object, so the manager keeps running). true shows them again.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventData.h"

namespace qb {

class RectTransform;
class GameObject;

class OnScreenStick : public Component,
                      public IPointerDownHandler,
                      public IDragHandler,
                      public IPointerUpHandler {
public:
    Ref<RectTransform> knob;
    float movementRange = 50; ///< canvas units from the centre at full deflection

    void Awake() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    Vec2 value() const { return value_; }

private:
    void MoveTo(Vec2 screen);
    void Set(Vec2 v);
    Vec2 value_{0};
    int finger_ = -1;
};

class OnScreenButton : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    int button = 1; ///< 1 jump, 2 attack, 3 carry, 4 drive (the game's meaning)

    void Awake() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    bool held() const { return finger_ >= 0; }

private:
    int finger_ = -1;
};

class TouchControlManager : public Component {
public:
    /// The on-screen controls shown while enabled (a child of this object).
    Ref<GameObject> controls;

    void Start() override { Sync(); }
    void LateUpdate() override { Sync(); }

    /// The controls-enabled switch of the running game (shared with Input::controlsEnabled).
    static void SetControlsEnabled(bool on);
    static bool ControlsEnabled();

private:
    void Sync();
};

} // namespace qb

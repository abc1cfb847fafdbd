#pragma once
// Pointer events of the UI and the handler interfaces components implement to get them.
//
// The UiSystem hit-tests each finger (the mouse is finger 0) against the Graphics with
// raycastTarget and sends, to components that implement these interfaces:
//   OnPointerDown       the finger went down: to the nearest object, from the hit object up,
//                       that has a down handler (all its handling components get it)
//   OnInitializePotentialDrag, OnBeginDrag, OnDrag, OnEndDrag
//                       to the nearest object up from the hit that has a drag handler; a drag
//                       begins after the finger moves kDragThreshold pixels (or at once if
//                       OnInitializePotentialDrag clears useDragThreshold)
//   OnPointerUp         the finger went up (or a drag took over from the pressed object)
//   OnPointerClick      up over the same click handler it went down on, with no drag between
//   OnScroll            the desktop mouse wheel turned: to the nearest object, from the object
//                       under the mouse up, that has a scroll handler (scrollDelta in notches)
// A handler runs only if its component is enabled and its object active. The data passed
// is valid during the call only.
#include "engine/core/Math.h"

namespace qb {

class GameObject;

struct PointerEventData {
    int pointerId = 0;
    Vec2 position{0};          ///< screen pixels, y from the bottom
    Vec2 delta{0};             ///< movement since the previous frame
    Vec2 pressPosition{0};     ///< where the finger went down
    GameObject* hit = nullptr; ///< topmost raycast target under the finger now (or nullptr)
    GameObject* pointerPress = nullptr;
    GameObject* pointerDrag = nullptr;
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    Vec2 scrollDelta{0}; ///< OnScroll: wheel notches, y > 0 turned away from the player
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
/// Keyboard paging of a strip or gallery: the focus navigator (UiNavigation.h) sends the
/// Left (-1) and Right (+1) arrows here when the focused element does not use them itself.
struct IPageHandler {
    virtual ~IPageHandler() = default;
    virtual void OnPage(int step) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

} // namespace qb

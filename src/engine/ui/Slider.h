#pragma once
// Slider: a value between minValue and maxValue that the player drags.
//
// SetValue clamps (and rounds with wholeNumbers) and runs onValueChanged only when the
// stored value really changes, so setting a slider to the value it has is silent. Writing
// the `value` field directly (content, scripts) never notifies. The fill rectangle spans
// from the start edge to the value; the handle sits at the value. Pressing or dragging
// inside the slider's area (the handle's parent, else the fill's parent, else the slider)
// moves the value to the pointer; dragging the handle keeps the grab offset.
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace qb {

class RectTransform;

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
    UiEvent<float> onValueChanged;

    void Awake() override;

    /// Sets the value (clamped); onValueChanged runs only on a real change.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    /// The value as 0..1 between minValue and maxValue.
    float normalizedValue() const;
    void SetNormalizedValue(float n);
    /// Places the fill and handle for the current value (layout passes call it too).
    void UpdateVisuals();

    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void OnDrag(PointerEventData& e) override;

private:
    float Clamped(float v) const;
    void Set(float v, bool notify);
    void UpdateDrag(Vec2 screen);
    RectTransform* ClickArea() const;
    int axis() const {
        return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    }
    bool reversed() const {
        return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    }
    Vec2 grabOffset_{0};
};

} // namespace qb

/*
 * Turns pointer positions into a value and the value into anchors for the fill and handle. A press
 * or drag becomes a fraction of the click area, which passes through SetNormalizedValue and
 * SetValue to Set, where it is limited, stored, drawn and reported, in that order. Content may
 * write the fields directly, so Awake and UpdateVisuals bring the stored value and the picture
 * back in line.
 */
#include "engine/ui/Slider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace qb {

// clang-format off
QB_REFLECT(Slider, qb::Selectable,
    QB_FIELD(fillRect) QB_FIELD(handleRect) QB_FIELD(direction) QB_FIELD(minValue)
    QB_FIELD(maxValue) QB_FIELD(wholeNumbers) QB_FIELD(value) QB_FIELD(onValueChanged)
    QB_OP(SetValue));
// clang-format on

void Slider::Awake() {
    Selectable::Awake();
    // Assigned directly, so limiting the loaded value raises no event.
    value = Clamped(value);
    UpdateVisuals();
}

float Slider::Clamped(float v) const {
    if (!std::isfinite(v))
        v = minValue;
    // std::clamp needs its lower bound first, while minValue may be the larger one.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers)
        v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    const float c = Clamped(v);
    if (c == value) {
        // Drawn even without a change, since value, the range or the direction may have been
        // written directly.
        UpdateVisuals();
        return;
    }
    value = c;
    UpdateVisuals();
    if (notify)
        onValueChanged.Invoke(value);
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue)
        return 0;
    // Also works with a falling range: from 10 to 0, a value of 8 gives -2 / -10 = 0.2.
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::UpdateVisuals() {
    const int a = axis();
    const float n = normalizedValue();
    if (RectTransform* f = fillRect.Get()) {
        Vec2 mn = f->anchorMin, mx = f->anchorMax;
        // At 0.3 the fill covers 0..0.3, or 0.7..1 when reversed, and the handle sits at 0.3 or
        // 0.7. The other axis is stretched over the full parent.
        mn[a] = reversed() ? 1 - n : 0;
        mx[a] = reversed() ? 1 : n;
        mn[1 - a] = 0;
        mx[1 - a] = 1;
        if (mn != f->anchorMin || mx != f->anchorMax)
            f->SetAnchors(mn, mx);
    }
    if (RectTransform* h = handleRect.Get()) {
        Vec2 mn = h->anchorMin, mx = h->anchorMax;
        mn[a] = mx[a] = reversed() ? 1 - n : n;
        mn[1 - a] = 0;
        mx[1 - a] = 1;
        if (mn != h->anchorMin || mx != h->anchorMax)
            h->SetAnchors(mn, mx);
    }
}

RectTransform* Slider::ClickArea() const {
    if (RectTransform* h = handleRect.Get())
        if (RectTransform* p = h->parentRect())
            return p;
    if (RectTransform* f = fillRect.Get())
        if (RectTransform* p = f->parentRect())
            return p;
    return GetComponent<RectTransform>();
}

void Slider::OnPointerDown(PointerEventData& e) {
    // Runs first so that the pressed state is set even when the handle is grabbed and the value
    // stays put.
    Selectable::OnPointerDown(e);
    if (!isActiveAndEnabled() || !IsInteractable())
        return;
    // Cleared on each press, or a press on the track would reuse the offset of an earlier grab.
    grabOffset_ = Vec2(0);
    RectTransform* h = handleRect.Get();
    if (h && h->gameObject().activeInHierarchy() && h->ContainsScreenPoint(e.position)) {
        // Grabbing the handle keeps it under the finger instead of jumping to its centre.
        grabOffset_ = h->ScreenToLocal(e.position);
        return;
    }
    UpdateDrag(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (isActiveAndEnabled() && IsInteractable())
        UpdateDrag(e.position);
}

void Slider::UpdateDrag(Vec2 screen) {
    RectTransform* area = ClickArea();
    if (!area)
        return;
    const Rect r = area->rect();
    const int a = axis();
    const float extent = a == 0 ? r.width : r.height;
    if (extent <= 0)
        return;
    Vec2 local = area->ScreenToLocal(screen);
    // The grab offset is in the handle's space; handle and area share their scale here.
    local -= grabOffset_;
    const float start = a == 0 ? r.x : r.y;
    // For an area from -100 with width 200, a local position of 20 gives 120 / 200 = 0.6, and 0.4
    // when reversed.
    float n = std::clamp((local[a] - start) / extent, 0.0f, 1.0f);
    if (reversed())
        n = 1 - n;
    SetNormalizedValue(n);
}

} // namespace qb

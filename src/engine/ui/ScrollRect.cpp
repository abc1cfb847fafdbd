/*
 * Moves a content rectangle inside a viewport from drag events, leftover speed and direct setters,
 * measuring both as boxes in the viewport's space. CalculateOffset is the shared rule for the
 * ends: it gives the correction that would close a gap between content and view, which dragging
 * softens with RubberDelta and LateUpdate springs back or clamps. OnBeginDrag records the start,
 * OnDrag moves the content from it, and LateUpdate samples the speed that later carries the
 * content on. The prev fields hold the last reported state, so NotifyIfMoved must run after the
 * position is final for the frame.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace qb {

// clang-format off
QB_REFLECT(ScrollRect, qb::Component,
    QB_FIELD(content) QB_FIELD(viewport) QB_FIELD(horizontal) QB_FIELD(vertical)
    QB_FIELD(movementType) QB_FIELD(elasticity) QB_FIELD(inertia) QB_FIELD(decelerationRate)
    QB_FIELD(onValueChanged));
// clang-format on

namespace {

// Resistance when pulled past an end: grows towards viewSize, never reaches it.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0)
        return 0;
    // The result keeps the sign of the pull. In a view 200 wide, a pull of 100 gives (1 - 1 /
    // 1.275) * 200, about 43.
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

// Critically damped spring towards target (the usual "smooth damp").
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step passed the target. Landing exactly on it and dropping the speed prevents
    // a swing to the other side.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = (out - target) / dt;
    }
    return out;
}

} // namespace

void ScrollRect::Awake() {
    EnsureRect(*this);
}

void ScrollRect::OnEnable() {
    // Start from the current place, so enabling is not reported as a move.
    if (RectTransform* c = content.Get())
        prevPosition_ = c->anchoredPosition;
    prevContent_ = ContentBounds();
    prevView_ = ViewBounds();
}

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.Get())
        return v;
    return GetComponent<RectTransform>();
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    RectTransform* v = viewRect();
    if (!v)
        return {};
    const Rect r = v->rect();
    return {{r.x, r.y}, {r.x + r.width, r.y + r.height}};
}

// The result is measured afresh on each call, so it reflects a position set earlier in the same
// frame.
ScrollRect::Bounds ScrollRect::ContentBounds() const {
    RectTransform* c = content.Get();
    RectTransform* v = viewRect();
    if (!c || !v)
        return {};
    c->Apply();
    const Rect r = c->rect();
    const Mat4 toView = v->transform().worldToLocal() * c->transform().localToWorld();
    // Starts inside out so that the first corner sets both min and max.
    Bounds b{Vec2(1e30f), Vec2(-1e30f)};
    // All four corners are needed because rotation or negative scale can make any of them the
    // extreme one in the view's space.
    for (Vec2 corner : {Vec2(r.x, r.y), Vec2(r.x + r.width, r.y), Vec2(r.x, r.y + r.height),
                        Vec2(r.x + r.width, r.y + r.height)}) {
        const Vec2 p = Vec2(toView * Vec4(corner, 0, 1));
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    // Content smaller than the view counts as view-sized, placed by the content's pivot.
    const Bounds view = ViewBounds();
    const Vec2 excess = view.size() - b.size();
    // Each axis is widened on its own. With a view of 0..100, content at 30..70 and pivot 1, the
    // shift is -30 and the box becomes -30..70: the content's top edge stays the box's top edge,
    // so aligning the box to the view puts the content at the top.
    for (int i = 0; i < 2; ++i)
        if (excess[i] > 0) {
            const float shift = -excess[i] * (c->pivot[i] - 0.5f);
            const float centre = (b.min[i] + b.max[i]) * 0.5f + shift;
            b.min[i] = centre - view.size()[i] * 0.5f;
            b.max[i] = centre + view.size()[i] * 0.5f;
        }
    return b;
}

// Returns what must be added, after a move by delta, to leave no gap at an end; zero means the
// move is fine. With a view of 0..100 and content at 0..300, a delta of 20 leaves a gap at the low
// end and yields -20.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset{0};
    if (movementType == MovementType::Unrestricted)
        return offset;
    const Bounds view = ViewBounds();
    Bounds c = ContentBounds();
    c.min += delta;
    c.max += delta;
    const bool axes[2] = {horizontal, vertical};
    for (int i = 0; i < 2; ++i) {
        if (!axes[i])
            continue;
        // One correction per axis is enough, since ContentBounds makes the content at least as
        // large as the view.
        if (c.min[i] > view.min[i])
            offset[i] = view.min[i] - c.min[i];
        else if (c.max[i] < view.max[i])
            offset[i] = view.max[i] - c.max[i];
    }
    return offset;
}

// Keeps the current coordinate on a disabled axis, so callers can compute both axes without
// checking the flags.
void ScrollRect::SetContentPosition(Vec2 p) {
    RectTransform* c = content.Get();
    if (!c)
        return;
    if (!horizontal)
        p.x = c->anchoredPosition.x;
    if (!vertical)
        p.y = c->anchoredPosition.y;
    if (p != c->anchoredPosition)
        c->SetAnchoredPosition(p);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* c = content.Get();
    RectTransform* v = viewRect();
    if (!c || !v || !isActiveAndEnabled())
        return;
    // Both start values are kept for the whole drag. OnDrag works from them rather than from the
    // previous event, so the resistance is not applied again to an already softened position.
    pointerStart_ = v->ScreenToLocal(e.position);
    contentStart_ = c->anchoredPosition;
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* c = content.Get();
    RectTransform* v = viewRect();
    if (!dragging_ || !c || !v || !isActiveAndEnabled())
        return;
    // The pointer's movement in the viewport's units moves the content's anchored position
    // (content is a child of the viewport, so the units agree).
    const Vec2 delta = v->ScreenToLocal(e.position) - pointerStart_;
    Vec2 position = contentStart_ + delta;
    // ContentBounds sees the content where it is now, so the proposed move is passed relative to
    // the current position, not to the drag's start.
    const Vec2 offset = CalculateOffset(position - c->anchoredPosition);
    position += offset;
    // Adding the offset put the content exactly at its end; this gives back a softened part of the
    // pull. For 100 past the low end in a view of 200, the offset is -100, RubberDelta gives about
    // -43, and the content rests 43 past the end.
    if (movementType == MovementType::Elastic) {
        const Bounds view = ViewBounds();
        for (int i = 0; i < 2; ++i)
            if (offset[i] != 0)
                position[i] -= RubberDelta(offset[i], view.size()[i]);
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    // velocity_ is left as it is, so LateUpdate can carry the content on from the next frame.
    dragging_ = false;
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c)
        return;
    const float dt = gameObject().engine().time().unscaledDeltaTime;
    // The drag speed below divides by dt. The move check is skipped too, so a change waits for a
    // later frame with time in it.
    if (dt <= 0)
        return;
    const Vec2 offset = CalculateOffset(Vec2(0));
    if (!dragging_ && (offset != Vec2(0) || velocity_ != Vec2(0))) {
        Vec2 position = c->anchoredPosition;
        for (int i = 0; i < 2; ++i) {
            // Past an end the spring takes over from inertia, and works even with inertia off. It
            // starts from the current speed, so a fling over the end turns back smoothly.
            if (movementType == MovementType::Elastic && offset[i] != 0) {
                float speed = velocity_[i];
                position[i] = SmoothDamp(c->anchoredPosition[i], c->anchoredPosition[i] + offset[i],
                                         speed, elasticity, dt);
                // Speeds under one unit per second count as rest, which ends the slow tail of the
                // motion.
                if (std::abs(speed) < 1)
                    speed = 0;
                velocity_[i] = speed;
            } else if (inertia) {
                // The power of dt makes the slowing independent of frame rate: at 0.135, a speed
                // of 1000 falls to 135 after one second however many frames that took.
                velocity_[i] *= std::pow(decelerationRate, dt);
                if (std::abs(velocity_[i]) < 1)
                    velocity_[i] = 0;
                position[i] += velocity_[i] * dt;
            } else {
                velocity_[i] = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            // Checks the position about to be set, so the content never shows past its end for a
            // frame.
            const Vec2 clamp = CalculateOffset(position - c->anchoredPosition);
            position += clamp;
        }
        SetContentPosition(position);
    }
    // Must come before NotifyIfMoved, which overwrites prevPosition_. The blend smooths uneven
    // pointer input: a 0.02 s frame takes 20% of the new speed, and one of 0.1 s or longer takes
    // all of it.
    if (dragging_ && inertia) {
        const Vec2 v = (c->anchoredPosition - prevPosition_) / dt;
        velocity_ = glm::mix(velocity_, v, std::min(1.0f, dt * 10));
    }
    NotifyIfMoved();
}

void ScrollRect::NotifyIfMoved() {
    RectTransform* c = content.Get();
    if (!c)
        return;
    const Bounds cb = ContentBounds(), vb = ViewBounds();
    // The boxes are compared as well as the position, because resizing the content or the view
    // changes the normalized position without moving the anchor.
    const bool moved = c->anchoredPosition != prevPosition_ || cb.min != prevContent_.min ||
                       cb.max != prevContent_.max || vb.min != prevView_.min ||
                       vb.max != prevView_.max;
    if (!moved)
        return;
    // Stored before the listeners run, so a listener that calls a setter is compared with the new
    // state and does not report the same move again.
    prevPosition_ = c->anchoredPosition;
    prevContent_ = cb;
    prevView_ = vb;
    onValueChanged.Invoke(normalizedPosition());
}

Vec2 ScrollRect::normalizedPosition() const {
    const Bounds view = ViewBounds(), c = ContentBounds();
    Vec2 n{0};
    for (int i = 0; i < 2; ++i) {
        // The hidden length is the scrollable distance. A view of 0..100 over content at -50..250
        // hides 200 and gives 50 / 200 = 0.25. The result is not clamped, so content pulled past
        // an end reads below 0 or above 1.
        const float hidden = c.size()[i] - view.size()[i];
        // With nothing to scroll the division has no meaning, so the axis reports one end or the
        // other.
        if (hidden <= 0.0001f)
            n[i] = view.min[i] > c.min[i] + 0.0001f ? 1.0f : 0.0f;
        else
            n[i] = (view.min[i] - c.min[i]) / hidden;
    }
    return n;
}

// Inverse of normalizedPosition for one axis: with 200 hidden, a view starting at 0 and v = 0.25,
// the content's low edge must go to -50. It writes the position directly, so it also moves an axis
// whose dragging is disabled, and v may lie outside 0..1.
void ScrollRect::SetNormalized(float v, int axis) {
    RectTransform* c = content.Get();
    if (!c || !std::isfinite(v))
        return;
    const Bounds view = ViewBounds(), cb = ContentBounds();
    const float hidden = cb.size()[axis] - view.size()[axis];
    const float wantMin = view.min[axis] - v * hidden;
    Vec2 p = c->anchoredPosition;
    p[axis] += wantMin - cb.min[axis];
    // Tiny differences are ignored, which also leaves a running fling alone; a real jump stops the
    // speed on this axis.
    if (std::abs(p[axis] - c->anchoredPosition[axis]) > 0.01f) {
        c->SetAnchoredPosition(p);
        velocity_[axis] = 0;
    }
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
    SetNormalized(p.x, 0);
    SetNormalized(p.y, 1);
    // Called once after both axes, so listeners get a single event with the final position.
    NotifyIfMoved();
}
void ScrollRect::SetHorizontalNormalizedPosition(float v) {
    SetNormalized(v, 0);
    NotifyIfMoved();
}
void ScrollRect::SetVerticalNormalizedPosition(float v) {
    SetNormalized(v, 1);
    NotifyIfMoved();
}

} // namespace qb

/*
 * Computes a UI element's rectangle from its parent's and keeps the object's Transform in step
 * with it. Sizes and anchor references are worked out on demand by walking up the parents, so
 * nothing needs invalidating when an ancestor changes. Apply is the meeting point: it compares the
 * Transform with the position it last wrote, takes over a move made from outside, and then writes
 * the new position. The setters call it before changing a field, so that such a move is read
 * against the old anchors and pivot.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Canvas.h"

#include <algorithm>

namespace qb {

// clang-format off
QB_REFLECT(RectTransform, qb::Component,
    QB_FIELD(anchorMin) QB_FIELD(anchorMax) QB_FIELD(pivot) QB_FIELD(anchoredPosition)
    QB_FIELD(sizeDelta));
// clang-format on

RectTransform& EnsureRect(Component& c) {
    if (auto* r = c.GetComponent<RectTransform>())
        return *r;
    return *c.gameObject().AddComponent<RectTransform>();
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

// The recursion ends at a root canvas, which supplies its own size, or at an element without a
// parent rectangle, whose sizeDelta is its whole size.
Vec2 RectTransform::size() const {
    if (auto* c = gameObject().GetComponent<Canvas>(); c && c->isRootCanvas())
        return c->canvasSize();
    if (RectTransform* p = parentRect())
        return p->size() * (anchorMax - anchorMin) + sizeDelta;
    return sizeDelta;
}

Rect RectTransform::rect() const {
    const Vec2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vec2 RectTransform::AnchorReference() const {
    RectTransform* p = parentRect();
    if (!p)
        return Vec2(0);
    const Rect pr = p->rect();
    const Vec2 ps{pr.width, pr.height};
    // With a parent 200 wide and pivot 0.5, its left edge is at -100; anchors 0 to 1 and our pivot
    // 0.25 give -100 + 200 * 0.25 = -50.
    return Vec2(pr.x, pr.y) + ps * (anchorMin + (anchorMax - anchorMin) * pivot);
}

void RectTransform::Apply() {
    if (auto* c = gameObject().GetComponent<Canvas>(); c && c->isRootCanvas()) {
        c->ApplyRoot();
        return;
    }
    Transform& t = transform();
    Vec3 lp = t.localPosition();
    const Vec2 ref = AnchorReference();
    // The comparison is exact because written_ holds the very values stored last time. Before the
    // first write there is nothing to compare, so anchoredPosition wins over the Transform's
    // initial position.
    if (hasWritten_ && (lp.x != written_.x || lp.y != written_.y))
        anchoredPosition = Vec2(lp.x, lp.y) - ref; // someone moved the Transform: adopt it
    const Vec2 want = ref + anchoredPosition;
    if (lp.x != want.x || lp.y != want.y) {
        lp.x = want.x;
        lp.y = want.y;
        t.SetLocalPosition(lp);
    }
    written_ = want;
    hasWritten_ = true;
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    Apply(); // take in any direct Transform write first
    anchoredPosition = p;
    Apply();
}

void RectTransform::SetSizeDelta(Vec2 s) {
    Apply();
    sizeDelta = s;
    // Children's anchor references moved with our size.
    for (Transform* c : transform().children())
        if (auto* r = c->gameObject().GetComponent<RectTransform>())
            r->Apply();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    Apply();
    anchorMin = min;
    anchorMax = max;
    Apply();
}

void RectTransform::SetPivot(Vec2 p) {
    Apply();
    pivot = p;
    Apply();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float s) {
    const int i = axis == Axis::Horizontal ? 0 : 1;
    RectTransform* p = parentRect();
    const float parent = p ? p->size()[i] : 0.0f;
    Vec2 d = sizeDelta;
    // Inverts the formula in size(): to be 150 long in a parent of 200 with anchors 0 to 1,
    // sizeDelta becomes -50.
    d[i] = s - parent * (anchorMax[i] - anchorMin[i]);
    SetSizeDelta(d);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float s) {
    Apply();
    const int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool far = edge == Edge::Top || edge == Edge::Right;
    const float a = far ? 1.0f : 0.0f;
    anchorMin[i] = a;
    anchorMax[i] = a;
    Vec2 d = sizeDelta;
    d[i] = s;
    sizeDelta = d;
    // The position is that of the pivot, so the part between edge and pivot is added to the inset.
    // From the top, inset 10, size 40 and pivot 0.5 give -30.
    anchoredPosition[i] = far ? -inset - s * (1 - pivot[i]) : inset + s * pivot[i];
    Apply();
    for (Transform* c : transform().children())
        if (auto* r = c->gameObject().GetComponent<RectTransform>())
            r->Apply();
}

Rect RectTransform::screenRect() const {
    const Rect r = rect();
    const Transform& t = transform();
    Vec2 lo{1e30f}, hi{-1e30f};
    // All four corners are transformed, since under rotation any of them can be the outermost.
    for (Vec2 corner : {Vec2(r.x, r.y), Vec2(r.x + r.width, r.y), Vec2(r.x, r.y + r.height),
                        Vec2(r.x + r.width, r.y + r.height)}) {
        const Vec3 w = t.TransformPoint(Vec3(corner, 0));
        lo = glm::min(lo, Vec2(w));
        hi = glm::max(hi, Vec2(w));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// The point is given this element's own world z, so that it starts at the pivot's depth.
Vec2 RectTransform::ScreenToLocal(Vec2 screen) const {
    return Vec2(transform().InverseTransformPoint(Vec3(screen, transform().position().z)));
}

Canvas* RectTransform::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

} // namespace qb

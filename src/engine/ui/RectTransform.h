#pragma once
// RectTransform: the rectangle of a UI element inside its parent's rectangle.
//
// Sits beside the object's Transform and drives its local position: the element's pivot
// lands at the anchor reference point plus anchoredPosition, where the anchor reference is
// the point of the parent's rectangle between anchorMin and anchorMax, weighted by pivot.
// Size = parent size × (anchorMax − anchorMin) + sizeDelta. Units are canvas units; a
// screen-space canvas turns them into pixels with its scale.
//
// Keeping the Transform in step:
// - The setters (SetAnchoredPosition, SetSizeDelta, SetAnchors, SetPivot) apply at once.
// - Writing the public fields directly takes effect at the next layout pass (every frame
//   start and after LateUpdate), or at once with Apply().
// - Writing the Transform's local position directly (x, y) is adopted: anchoredPosition is
//   recomputed from it at the next Apply, so code that positions containers by their local
//   position keeps working. z is always left as written.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace qb {

class Canvas;

class RectTransform : public Component {
public:
    /// An object has one rectangle in its parent.
    static constexpr bool kOnePerObject = true;

    enum class Axis { Horizontal, Vertical };
    enum class Edge { Left, Right, Top, Bottom };

    // --- Content fields ----------------------------------------------------------------
    Vec2 anchorMin{0.5f, 0.5f}; ///< 0..1 of the parent rectangle
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};   ///< 0..1 of this rectangle; rotation and position origin
    Vec2 anchoredPosition{0}; ///< pivot relative to the anchor reference point
    Vec2 sizeDelta{100, 100}; ///< size beyond the anchored span

    void Awake() override { Apply(); }

    // --- Setters that apply at once ----------------------------------------------------
    void SetAnchoredPosition(Vec2 p);
    void SetSizeDelta(Vec2 s);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 p);
    /// Sets the size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    /// Anchors this element to one parent edge, `inset` units in, `size` long on that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // --- Geometry ------------------------------------------------------------------------
    /// The parent's RectTransform, or nullptr at the top of a UI tree.
    RectTransform* parentRect() const;
    /// Size of the rectangle in its own units.
    Vec2 size() const;
    /// The rectangle in its own local space (origin at the pivot): x, y = lower-left corner.
    Rect rect() const;
    /// Where the pivot goes in the parent's local space, ignoring anchoredPosition.
    Vec2 AnchorReference() const;
    /// Writes the Transform's local position (adopting a direct Transform write first).
    void Apply();
    /// Bounding box on screen, in pixels from the bottom-left (screen-space canvases).
    Rect screenRect() const;
    /// A screen point in this element's local space (origin at the pivot).
    Vec2 ScreenToLocal(Vec2 screen) const;
    bool ContainsScreenPoint(Vec2 screen) const { return screenRect().Contains(screen); }
    /// The Canvas this element belongs to (nearest up the hierarchy), or nullptr.
    Canvas* canvas() const;

private:
    Vec2 written_{0};
    bool hasWritten_ = false;
};

/// The RectTransform of `c`'s object, added if it has none (UI components need one).
RectTransform& EnsureRect(Component& c);

} // namespace qb

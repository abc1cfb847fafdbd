#pragma once
// ScrollRect: a scroll view — a content rectangle moved inside a viewport by dragging.
//
// Positions are measured in the viewport's space. normalizedPosition is (0, 0) with the
// content's lower-left corner at the viewport's lower-left and (1, 1) at the upper-right
// end (vertical 1 = top of the content showing). While dragging, the content follows the
// finger; with Elastic movement it may be pulled past its ends with growing resistance
// and springs back (elasticity: seconds to settle), with Clamped it stops at the ends.
// After a drag the content keeps its speed and slows by decelerationRate per second
// (inertia). onValueChanged runs once in a frame in which the content moved (from
// LateUpdate, or at once from the setters), with the new normalizedPosition.
// Other components on the same object receive the same drag events (a paging strip).
#include "engine/core/Ref.h"
#include "engine/ui/EventData.h"
#include "engine/ui/UiEvent.h"

#include "engine/core/Component.h"

namespace qb {

class RectTransform;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport; ///< empty: this object's own rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    UiEvent<Vec2> onValueChanged;

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v);
    void SetVerticalNormalizedPosition(float v);
    /// Content speed in viewport units per second (inertia).
    Vec2 velocity() const { return velocity_; }
    void SetVelocity(Vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = Vec2(0); }
    bool isDragging() const { return dragging_; }
    RectTransform* viewRect() const;

    void OnInitializePotentialDrag(PointerEventData&) override { velocity_ = Vec2(0); }
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

private:
    struct Bounds {
        Vec2 min{0}, max{0};
        Vec2 size() const { return max - min; }
    };
    Bounds ViewBounds() const;
    Bounds ContentBounds() const; ///< in viewport space, widened to the view when smaller
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetContentPosition(Vec2 p);
    void SetNormalized(float v, int axis);
    void NotifyIfMoved();

    bool dragging_ = false;
    Vec2 pointerStart_{0};
    Vec2 contentStart_{0};
    Vec2 velocity_{0};
    Vec2 prevPosition_{0};
    Bounds prevContent_, prevView_;
};

} // namespace qb

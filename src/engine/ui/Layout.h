#pragma once
// Automatic layout: groups that place their children, size fitters, and per-child hints.
//
// Layout passes run every frame start and after LateUpdate (and on Canvas::ForceUpdateCanvases
// or LayoutRebuilder::ForceRebuild). Only active children count, so hiding a child closes
// the gap; a child with an enabled LayoutElement.ignoreLayout is left where it is. A group
// or fitter that is disabled does nothing (its last placement stays). Placed children are
// anchored to the group's top-left corner; positions are in canvas units.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiTypes.h"

#include <vector>

namespace qb {

class RectTransform;

/// Per-child layout hints. Sizes below 0 are unset.
class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    float preferredWidth = -1;
    float preferredHeight = -1;
};

class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    void Awake() override;
    /// Places the children now.
    virtual void SetLayout() = 0;
    /// Size the group would like for its children (for a ContentSizeFitter), canvas units.
    virtual Vec2 PreferredSize() const = 0;
    /// The children that take part in the layout, in sibling order.
    std::vector<RectTransform*> LayoutChildren() const;

protected:
    float StartOffset(int axis, float requiredWithoutPadding) const;
    /// Anchors `child` to the top-left, `pos` in from that edge along `axis`, `size` long.
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
};

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class StartAxis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Vec2 cellSize{100, 100};
    Vec2 spacing{0};
    Corner startCorner = Corner::UpperLeft;
    StartAxis startAxis = StartAxis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void SetLayout() override;
    Vec2 PreferredSize() const override;
};

/// Children in one row (horizontal) or one column (vertical).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth =
        false; ///< set children's widths (preferred, or shared with force expand)
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

    void SetLayout() override;
    Vec2 PreferredSize() const override;

protected:
    virtual bool isVertical() const = 0;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
protected:
    bool isVertical() const override { return false; }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
protected:
    bool isVertical() const override { return true; }
};

/// Resizes its own rectangle to what its layout group (or text) prefers.
class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void Awake() override;
    void SetLayout();
};

/// Preferred size of an element: its LayoutElement's, else its group's, else its text's,
/// else its current size.
Vec2 PreferredSizeOf(RectTransform& rt);

struct LayoutRebuilder {
    /// Runs the fitters and groups of `root`'s subtree now.
    static void ForceRebuild(RectTransform& root);
};

} // namespace qb

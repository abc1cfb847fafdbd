/*
 * Measures and places UI elements inside their parent's rectangle. A group's SetLayout collects
 * the children that count, works out how much room they need, turns that into a start offset with
 * padding and alignment, and then places each child one axis at a time. PreferredSize answers the
 * opposite question, how large the group would like to be, and for rows and columns it descends
 * through PreferredSizeOf into nested groups. ContentSizeFitter applies that answer to its own
 * rectangle. Nothing is cached between calls: results live in the RectTransforms, so a group sees
 * a new size only if it is laid out after the change.
 */
#include "engine/ui/Layout.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace qb {

QB_REFLECT(LayoutElement, qb::Component,
           QB_FIELD(ignoreLayout) QB_FIELD(preferredWidth) QB_FIELD(preferredHeight));
QB_REFLECT(LayoutGroup, qb::Component, QB_FIELD(padding) QB_FIELD(childAlignment));
// clang-format off
QB_REFLECT(GridLayoutGroup, qb::LayoutGroup,
    QB_FIELD(cellSize) QB_FIELD(spacing) QB_FIELD(startCorner) QB_FIELD(startAxis)
    QB_FIELD(constraint) QB_FIELD(constraintCount));
QB_REFLECT(HorizontalOrVerticalLayoutGroup, qb::LayoutGroup,
    QB_FIELD(spacing) QB_FIELD(childControlWidth) QB_FIELD(childControlHeight)
    QB_FIELD(childForceExpandWidth) QB_FIELD(childForceExpandHeight));
// clang-format on
QB_REFLECT(HorizontalLayoutGroup, qb::HorizontalOrVerticalLayoutGroup, );
QB_REFLECT(VerticalLayoutGroup, qb::HorizontalOrVerticalLayoutGroup, );
QB_REFLECT(ContentSizeFitter, qb::Component, QB_FIELD(horizontalFit) QB_FIELD(verticalFit));

// ---- Shared -----------------------------------------------------------------------------------

void LayoutGroup::Awake() {
    EnsureRect(*this);
}

// Looks at each child's own active flag, not at its ancestors', so a group can still be measured
// while something above it is inactive.
std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* t : transform().children()) {
        GameObject& go = t->gameObject();
        // A child queued for destruction gives up its place at once, without waiting until it is
        // really gone.
        if (!go.activeSelf() || go.IsDestroyed() || go.destroyQueued)
            continue;
        auto* rt = go.GetComponent<RectTransform>();
        if (!rt)
            continue;
        if (auto* le = go.GetComponent<LayoutElement>(); le && le->enabled() && le->ignoreLayout)
            continue;
        out.push_back(rt);
    }
    return out;
}

// Returns where the first child starts, measured from the left or top edge. The surplus is the
// room left after children and padding, and `along` is the share of it placed before them: 100
// available, 60 required, no padding and a share of 0.5 give 20. When the children need more than
// there is, the surplus is negative and that share of the overflow sticks out before the start.
float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding) const {
    const auto* rt = GetComponent<RectTransform>();
    const float available = rt ? rt->size()[axis] : 0.0f;
    const float required =
        requiredWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
    const float surplus = available - required;
    const float along = axis == 0 ? AnchorX(childAlignment) : AnchorYFromTop(childAlignment);
    return (axis == 0 ? padding.left : padding.top) + surplus * along;
}

// Axis 1 is measured down from the top edge, so a larger `pos` is lower on screen. One call
// settles one axis only, which is why the layouts call it twice per child.
void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    child.SetInsetAndSizeFromParentEdge(
        axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

// Later sources override earlier ones: the current size is the fallback, an enabled group replaces
// it, and text is asked only when there is no such group. A LayoutElement then overrides each axis
// separately, so setting just a preferred width leaves the height to the group or text.
Vec2 PreferredSizeOf(RectTransform& rt) {
    Vec2 s = rt.size();
    Vec2 pref = s;
    bool fromGroup = false;
    if (auto* g = rt.GetComponent<LayoutGroup>(); g && g->enabled()) {
        pref = g->PreferredSize();
        fromGroup = true;
    }
    if (!fromGroup)
        if (auto* t = rt.GetComponent<Text>(); t && t->enabled())
            pref = t->PreferredSize();
    if (auto* le = rt.GetComponent<LayoutElement>(); le && le->enabled()) {
        if (le->preferredWidth >= 0)
            pref.x = le->preferredWidth;
        if (le->preferredHeight >= 0)
            pref.y = le->preferredHeight;
    }
    return pref;
}

// ---- Grid ---------------------------------------------------------------------------------------

namespace {
// Rounds up, so 7 children in rows of 3 need 3 rows; a divisor of zero or less gives 0.
int CeilDiv(int a, int b) {
    return b <= 0 ? 0 : (a + b - 1) / b;
}
} // namespace

// Fixes the number of columns and rows first, then the block of cells really used, and last the
// cell of each child. Every child gets exactly cellSize, whatever size it had.
void GridLayoutGroup::SetLayout() {
    auto* self = GetComponent<RectTransform>();
    if (!self)
        return;
    const auto children = LayoutChildren();
    const int n = int(children.size());
    // Beyond this point n is at least 1, which the clamps to the range 1..n below depend on.
    if (n == 0)
        return;
    const Vec2 size = self->size();
    // A count below 1 is treated as 1, which keeps the divisions by it valid.
    const int count = std::max(1, constraintCount);
    int cellsX = 1, cellsY = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cellsX = count;
        cellsY = CeilDiv(n, cellsX);
    } else if (constraint == Constraint::FixedRowCount) {
        cellsY = count;
        cellsX = CeilDiv(n, cellsY);
    } else {
        // n cells have only n - 1 gaps, so one spacing is added to the room before dividing: 320
        // wide with 100 cells and 10 spacing is 330 / 110 = 3 columns. The small 0.001 keeps an
        // exact fit from losing a cell to float rounding.
        const float w = cellSize.x + spacing.x, h = cellSize.y + spacing.y;
        cellsX = w > 0 ? std::max(1, int(std::floor(
                                         (size.x - padding.horizontal() + spacing.x + 0.001f) / w)))
                       : 1;
        cellsY =
            h > 0 ? std::max(
                        1, int(std::floor((size.y - padding.vertical() + spacing.y + 0.001f) / h)))
                  : 1;
    }
    // Splits the corner's value into right (1) and lower (1) flags; LowerLeft is 2, giving 0 and
    // 1.
    const int cornerX = int(startCorner) % 2, cornerY = int(startCorner) / 2;
    int perMain, actualX, actualY;
    if (startAxis == StartAxis::Horizontal) {
        perMain = cellsX;
        // Only the cells in use are aligned: 2 children in a grid of 3 columns, filled by rows,
        // form a block 2 wide, so centring is not thrown off by an empty third column.
        actualX = std::clamp(cellsX, 1, n);
        actualY = std::clamp(cellsY, 1, CeilDiv(n, perMain));
    } else {
        perMain = cellsY;
        actualY = std::clamp(cellsY, 1, n);
        actualX = std::clamp(cellsX, 1, CeilDiv(n, perMain));
    }
    const Vec2 required{float(actualX) * cellSize.x + float(actualX - 1) * spacing.x,
                        float(actualY) * cellSize.y + float(actualY - 1) * spacing.y};
    const Vec2 start{StartOffset(0, required.x), StartOffset(1, required.y)};
    for (int i = 0; i < n; ++i) {
        int px, py;
        if (startAxis == StartAxis::Horizontal) {
            px = i % perMain;
            py = i / perMain;
        } else {
            px = i / perMain;
            py = i % perMain;
        }
        // Starting from the right or the bottom mirrors the index within the used block; with 3
        // columns in use, 0 becomes 2.
        if (cornerX == 1)
            px = actualX - 1 - px;
        if (cornerY == 1)
            py = actualY - 1 - py;
        SetChildAlongAxis(*children[size_t(i)], 0, start.x + (cellSize.x + spacing.x) * float(px),
                          cellSize.x);
        SetChildAlongAxis(*children[size_t(i)], 1, start.y + (cellSize.y + spacing.y) * float(py),
                          cellSize.y);
    }
}

Vec2 GridLayoutGroup::PreferredSize() const {
    const int n = int(LayoutChildren().size());
    const int count = std::max(1, constraintCount);
    int cols, rows;
    if (constraint == Constraint::FixedColumnCount) {
        cols = count;
        rows = CeilDiv(n, cols);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = count;
        cols = CeilDiv(n, rows);
    } else {
        // The two axes answer differently here. The width asks for a roughly square grid, while
        // the height counts rows from the columns that fit the current width: 10 children ask for
        // 4 columns wide, but 2 rows high if 5 fit now.
        cols = int(std::ceil(std::sqrt(float(n))));
        const auto* rt = GetComponent<RectTransform>();
        const float w = cellSize.x + spacing.x;
        const float width = rt ? rt->size().x : 0.0f;
        const int fit =
            w > 0 ? std::max(
                        1, int(std::floor((width - padding.horizontal() + spacing.x + 0.001f) / w)))
                  : 1;
        rows = CeilDiv(n, fit);
    }
    // Without the check, zero cells would give minus one spacing instead of 0.
    auto extent = [](int cells, float cell, float space) {
        return cells > 0 ? float(cells) * cell + float(cells - 1) * space : 0.0f;
    };
    return {padding.horizontal() + extent(cols, cellSize.x, spacing.x),
            padding.vertical() + extent(rows, cellSize.y, spacing.y)};
}

// ---- Row / column -------------------------------------------------------------------------------

void HorizontalOrVerticalLayoutGroup::SetLayout() {
    auto* self = GetComponent<RectTransform>();
    if (!self)
        return;
    const auto children = LayoutChildren();
    if (children.empty())
        return;
    // Axis 0 is x and 1 is y, so the same code serves rows and columns by indexing with main and
    // cross.
    const int main = isVertical() ? 1 : 0, cross = 1 - main;
    const bool control[2] = {childControlWidth, childControlHeight};
    const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
    const Vec2 size = self->size();
    const float innerMain = size[main] - (main == 0 ? padding.horizontal() : padding.vertical());
    const float innerCross = size[cross] - (cross == 0 ? padding.horizontal() : padding.vertical());

    // All lengths are measured before any child is placed, because the start offset depends on
    // their total.
    std::vector<float> lengths;
    float total = 0;
    for (RectTransform* c : children) {
        const float l = control[main] ? PreferredSizeOf(*c)[main] : c->size()[main];
        lengths.push_back(l);
        total += l;
    }
    total += spacing * float(children.size() - 1);
    // Spare room is shared equally, and only when this group controls the main axis. Lengths 50
    // and 70 with spacing 10 in 200 leave 70, so they become 85 and 105.
    if (control[main] && expand[main] && total < innerMain) {
        const float extra = (innerMain - total) / float(children.size());
        for (float& l : lengths)
            l += extra;
        total = innerMain;
    }
    float pos = StartOffset(main, total);
    for (size_t i = 0; i < children.size(); ++i) {
        RectTransform& c = *children[i];
        // An uncontrolled child is handed back its own current length, so placing it replaces its
        // anchors but keeps its size.
        float crossLen = c.size()[cross];
        if (control[cross])
            crossLen = expand[cross] ? innerCross : PreferredSizeOf(c)[cross];
        SetChildAlongAxis(c, main, pos, lengths[i]);
        SetChildAlongAxis(c, cross, StartOffset(cross, crossLen), crossLen);
        pos += lengths[i] + spacing;
    }
}

// Adds up along the main axis and takes the largest across it: a row of 50 by 20 and 70 by 30 with
// spacing 10 wants 130 by 30 before padding. Force expand is not counted, since it only shares out
// spare room.
Vec2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
    const int main = isVertical() ? 1 : 0, cross = 1 - main;
    const auto children = LayoutChildren();
    const bool control[2] = {childControlWidth, childControlHeight};
    Vec2 s{0};
    for (RectTransform* c : children) {
        const Vec2 pref = PreferredSizeOf(*c);
        const Vec2 cur = c->size();
        s[main] += control[main] ? pref[main] : cur[main];
        s[cross] = std::max(s[cross], control[cross] ? pref[cross] : cur[cross]);
    }
    // size() is unsigned, so subtracting 1 from an empty list would wrap to a huge number.
    if (!children.empty())
        s[main] += spacing * float(children.size() - 1);
    return s + Vec2(padding.horizontal(), padding.vertical());
}

// ---- Fitter
// ----------------------------------------------------------------------------------------

void ContentSizeFitter::Awake() {
    EnsureRect(*this);
}

void ContentSizeFitter::SetLayout() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt)
        return;
    // Measured once, before either axis is resized. Without a group, text or hint this is the
    // current size, so a preferred fit changes nothing.
    const Vec2 pref = PreferredSizeOf(*rt);
    const FitMode modes[2] = {horizontalFit, verticalFit};
    for (int i = 0; i < 2; ++i) {
        if (modes[i] == FitMode::Unconstrained)
            continue;
        // A min-size fit has no minimum to honour here beyond zero.
        const float want = modes[i] == FitMode::PreferredSize ? pref[i] : 0.0f;
        // Skipping a size that already matches avoids re-applying the children on each pass.
        if (std::abs(rt->size()[i] - want) > 1e-4f)
            rt->SetSizeWithCurrentAnchors(
                i == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, want);
    }
}

} // namespace qb

// Layout groups and size fitters; scroll views dragged by a finger.
#include "UiFixture.h"

#include "engine/ui/EventData.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

namespace qb::test {
namespace {

struct LayoutTest : UiFixture {};

TEST_F(LayoutTest, GridPlacesActiveChildrenInRowsAndSkipsHiddenOnes) {
    // Anchor and pivot are at the top left, so rows go down into negative y. The height of 10 is
    // too small on purpose, to show that the fitter replaces it.
    RectTransform* content = Element("Content", root, {0, 1}, {0, 1}, {0, 0}, {300, 10}, {0, 1});
    auto* grid = content->gameObject().AddComponent<GridLayoutGroup>();
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 2;
    grid->cellSize = {100, 50};
    grid->spacing = {10, 5};
    // The order is left, right, top, bottom: the checks below use 5 for x, 7 above the first row
    // and 3 under the last.
    grid->padding = {5, 0, 7, 3};
    auto* fitter = content->gameObject().AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 6; ++i)
        cells.push_back(Box("Cell" + std::to_string(i), &content->gameObject(), {0, 0}, {1, 1}));
    cells[2]->gameObject().SetActive(false);
    ui.UpdateLayout();

    // Counts the cells that are shown, which is what decides a cell's place, not its index among
    // the children.
    int slot = 0;
    for (int i = 0; i < 6; ++i) {
        if (i == 2)
            continue;
        // A step is cell plus spacing: 110 across and 55 down. Cell 3 takes slot 2 because cell 2
        // is hidden, so x = 5 and y = 7 + 55 = 62. With its pivot at the bottom it sits at -(62 +
        // 50) = -112.
        const float x = 5 + float(slot % 2) * 110, y = 7 + float(slot / 2) * 55;
        EXPECT_EQ(cells[size_t(i)]->anchoredPosition, Vec2(x, -(y + 50)))
            << "cell " << i; // pivot (0, 0)
        EXPECT_EQ(cells[size_t(i)]->size(), Vec2(100, 50));
        ++slot;
    }
    // Five shown cells in two columns need three rows, with two gaps between them: 170 in all.
    EXPECT_FLOAT_EQ(content->size().y, 7 + 3 * 50 + 2 * 5 + 3)
        << "the fitter takes the grid's height";
    EXPECT_TRUE(RectNear(cells[0]->screenRect(), {5, 720 - 7 - 50, 100, 50}));

    cells[2]->gameObject().SetActive(true);
    ui.UpdateLayout();
    EXPECT_EQ(cells[2]->anchoredPosition, Vec2(5, -(7 + 55 + 50)))
        << "shown again, it takes its place";
    EXPECT_EQ(cells[5]->anchoredPosition, Vec2(5 + 110, -(7 + 110 + 50)));

    // A disabled grid leaves placement to code (a recycling list moves cells itself).
    grid->SetEnabled(false);
    fitter->SetEnabled(false);
    cells[0]->SetAnchoredPosition({0, -500});
    ui.UpdateLayout();
    EXPECT_EQ(cells[0]->anchoredPosition, Vec2(0, -500));
}

TEST_F(LayoutTest, FlexibleGridsFitColumnsToTheWidthAndRowsCanRunRightToLeft) {
    RectTransform* content = Element("Content", root, {0, 1}, {0, 1}, {0, 0}, {330, 200}, {0, 1});
    auto* grid = content->gameObject().AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 40};
    grid->spacing = {10, 0};
    // The order is mirrored within the block of columns, not against the content's right edge.
    // Three columns take 320 of the 330, so the first cell lands at 2 * 110 = 220 and the spare 10
    // stays on the right.
    grid->startCorner = GridLayoutGroup::Corner::UpperRight;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 4; ++i)
        cells.push_back(Box("C" + std::to_string(i), &content->gameObject(), {0, 0}, {1, 1}));
    ui.UpdateLayout();
    // 330 wide fits three 100-wide cells with 10 between; the first row starts at the right.
    EXPECT_EQ(cells[0]->anchoredPosition.x, 220);
    EXPECT_EQ(cells[2]->anchoredPosition.x, 0);
    // The cell left over starts its row at the right as well. There is no vertical spacing, so its
    // row begins 40 down and its bottom-left pivot is 40 lower.
    EXPECT_EQ(cells[3]->anchoredPosition, Vec2(220, -(40 + 40)));
}

TEST_F(LayoutTest, RowsAndColumnsStackTheirChildren) {
    RectTransform* row = Box("Row", root, {0, 0}, {400, 60});
    auto* h = row->gameObject().AddComponent<HorizontalLayoutGroup>();
    h->spacing = 10;
    h->padding = {4, 0, 0, 0};
    h->childAlignment = TextAnchor::MiddleLeft;
    RectTransform* a = Box("A", &row->gameObject(), {0, 0}, {50, 20});
    RectTransform* b = Box("B", &row->gameObject(), {0, 0}, {80, 40});
    ui.UpdateLayout();
    // Middle alignment centres each child by its own height: (60 - 20) / 2 = 20 for A and (60 -
    // 40) / 2 = 10 for B. B starts at 4 + 50 + 10 = 64.
    EXPECT_TRUE(RectNear(a->screenRect(), {4, 20, 50, 20}));
    EXPECT_TRUE(RectNear(b->screenRect(), {64, 10, 80, 40}));
    a->gameObject().SetActive(false);
    ui.UpdateLayout();
    EXPECT_TRUE(RectNear(b->screenRect(), {4, 10, 80, 40})) << "a hidden child leaves no gap";
    // With one child shown there is no spacing to add, and the height is that of the tallest child
    // shown.
    EXPECT_EQ(h->PreferredSize(), Vec2(4 + 80, 40));
}

// ---- Scroll views ----------------------------------------------------------------------------

struct DragProbe : Component, IBeginDragHandler, IEndDragHandler {
    int begins = 0, ends = 0;
    void OnBeginDrag(PointerEventData&) override { ++begins; }
    void OnEndDrag(PointerEventData&) override { ++ends; }
};

struct ScrollTest : UiFixture {
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    // The normalised positions reported by the scroll view since the list was last cleared.
    std::vector<Vec2> seen;

    // A 200 × 200 view in the middle of the screen over a 200 × 600 column, top showing.
    ScrollTest() {
        RectTransform* view =
            Element("Scroll", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
        view->gameObject().AddComponent<Image>();
        view->gameObject().AddComponent<RectMask2D>();
        scroll = view->gameObject().AddComponent<ScrollRect>();
        // Hangs from the view's top edge and takes its width, so anchoredPosition.y is the
        // distance scrolled. It runs from 0 at the top to 600 - 200 = 400 at the bottom.
        content =
            Element("Content", &view->gameObject(), {0, 1}, {1, 1}, {0, 0}, {0, 600}, {0.5f, 1});
        scroll->content = Ref<RectTransform>(content);
        scroll->horizontal = false;
        // Without coasting or stretching, the content stops exactly where the finger leaves it,
        // which the exact checks depend on. Tests of those effects switch them on themselves.
        scroll->inertia = false;
        scroll->movementType = ScrollRect::MovementType::Clamped;
        scroll->onValueChanged.AddListener([this](Vec2 p) { seen.push_back(p); });
        // The first frame settles the layout, and whatever it reported is dropped so that tests
        // see just their own changes.
        Frames(1);
        seen.clear();
    }
    // Drags up or down so that the content moves by exactly to.y - from.y. The first 20 pixels go
    // into starting the drag and do not scroll, so the later points are shifted by the same 20.
    // From 300 to 500 the finger goes to 320 and then 520, and the content moves 200.
    void Drag(Vec2 from, Vec2 to) {
        in.TouchDown(0, from);
        Frames(1);
        in.TouchMove(0, from + Vec2(0, 20 * (to.y > from.y ? 1 : -1))); // past the drag threshold
        Frames(1);
        in.TouchMove(0, to + Vec2(0, 20 * (to.y > from.y ? 1 : -1)));
        Frames(1);
        in.TouchUp(0, to + Vec2(0, 20 * (to.y > from.y ? 1 : -1)));
        Frames(1);
    }
};

TEST_F(ScrollTest, DraggingMovesTheContentAndItsNormalisedPosition) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1) << "the top of the column shows";
    auto* probe = scroll->gameObject().AddComponent<DragProbe>();
    Drag({640, 300}, {640, 500});
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 200);
    // 200 of the 400 that can be scrolled, counted from 1 at the top down to 0 at the bottom.
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.5f);
    ASSERT_FALSE(seen.empty());
    EXPECT_FLOAT_EQ(seen.back().y, 0.5f) << "value changed reports the new position";
    EXPECT_EQ(probe->begins, 1) << "other handlers on the scroll view's object get the drag too";
    EXPECT_EQ(probe->ends, 1);

    // Asks for 1000 more, far beyond the 200 that remain.
    Drag({640, 300}, {640, 1300});
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0) << "clamped at the bottom end";
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 400);

    seen.clear();
    scroll->SetVerticalNormalizedPosition(0.25f);
    // (1 - 0.25) * 400 = 300.
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 300);
    ASSERT_EQ(seen.size(), 1u) << "setting the position reports it at once";
    Frames(2);
    EXPECT_EQ(seen.size(), 1u) << "and only once";
}

TEST_F(ScrollTest, ElasticContentStretchesPastItsEndAndSpringsBack) {
    scroll->movementType = ScrollRect::MovementType::Elastic;
    in.TouchDown(0, {640, 400});
    Frames(1);
    // These 20 pixels start the drag, so the pull that counts is the 100 from 380 to 280.
    in.TouchMove(0, {640, 380});
    Frames(1);
    in.TouchMove(0, {640, 280}); // pull the top 100 px down, past the start
    Frames(1);
    const float pulled = content->anchoredPosition.y;
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -100) << "resistance: the content moves less than the finger";
    in.TouchUp(0, {640, 280});
    Frames(1);
    Frames(30);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 0.5f) << "it springs back to the end";
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 0.01f);
}

TEST_F(ScrollTest, InertiaKeepsTheContentMovingAfterTheFingerLifts) {
    scroll->inertia = true;
    // Without limits, no end of the column can cut the coasting short.
    scroll->movementType = ScrollRect::MovementType::Unrestricted;
    in.TouchDown(0, {640, 300});
    Frames(1);
    // Steady steps of 20 pixels per frame give the view a speed to carry on with after the
    // release.
    for (int i = 1; i <= 4; ++i) {
        in.TouchMove(0, {640, 300 + 20.0f * float(i)});
        Frames(1);
    }
    in.TouchUp(0, {640, 380});
    Frames(1);
    // Read after the release has been handled, so any later movement comes from inertia and not
    // from the finger.
    const float released = content->anchoredPosition.y;
    Frames(5);
    EXPECT_GT(content->anchoredPosition.y, released + 10) << "coasting on";
    EXPECT_GT(scroll->velocity().y, 0);
    Frames(300);
    // Compared exactly: the speed must reach zero and not just become very small.
    EXPECT_EQ(scroll->velocity().y, 0) << "and slowing to a stop";
}

TEST_F(ScrollTest, ADragThatStartsOnAButtonScrollsAndDoesNotClick) {
    int clicks = 0;
    // As large as the whole column, so any touch in the view lands on the button.
    RectTransform* cell = Box("Cell", &content->gameObject(), {0, 0}, {200, 600});
    cell->gameObject().AddComponent<Image>();
    auto* b = cell->gameObject().AddComponent<Button>();
    b->onClick.AddListener([&] { ++clicks; });
    ui.UpdateLayout();
    // The finger lifts at 420, still over the button, so it is the drag and not the place of
    // release that prevents the click.
    Drag({640, 300}, {640, 400});
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 100);
    Tap({640, 300});
    EXPECT_EQ(clicks, 1) << "a tap still clicks";
}

} // namespace
} // namespace qb::test

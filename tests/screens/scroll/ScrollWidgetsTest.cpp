// The paged strip (UICenterOnChild) and the recycling list (UIScrollLoop) on real scroll
// views built in the test.
#include "engine/ui/UiFixture.h"

#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "screens/scroll/UICenterOnChild.h"
#include "screens/scroll/UIScrollLoop.h"

#include <map>

namespace qb::test {
namespace {

// ---- Paged strip
// ---------------------------------------------------------------------------------

struct CenterOnChildTest : UiFixture {
    ScrollRect* scroll = nullptr;
    UICenterOnChild* strip = nullptr;
    std::vector<int> told;

    // Pages are as wide as the view, 200, so five of them leave 800 of travel and page i rests at
    // i / (pages - 1): page 1 at 200 / 800 = 0.25.
    void Build(int pages) {
        RectTransform* view = Box("Strip", root, {100, 100}, {200, 200});
        view->gameObject().AddComponent<Image>();
        RectTransform* content = Element("Grid", &view->gameObject(), {0, 0}, {0, 1}, {0, 0},
                                         {200 * float(pages), 0}, {0, 0.5f});
        for (int i = 0; i < pages; ++i)
            Element("Page" + std::to_string(i), &content->gameObject(), {0, 0}, {0, 1},
                    {200 * float(i), 0}, {200, 0}, {0, 0.5f});
        scroll = view->gameObject().AddComponent<ScrollRect>();
        scroll->content = Ref<RectTransform>(content);
        // With one axis and no inertia, nothing but the strip's own easing moves the content once
        // a drag has ended.
        scroll->vertical = false;
        scroll->inertia = false;
        scroll->movementType = ScrollRect::MovementType::Clamped;
        strip = view->gameObject().AddComponent<UICenterOnChild>();
        strip->UIGrid = Ref<GameObject>(&content->gameObject());
        strip->onCenterChildrenCallback = [this](int p) { told.push_back(p); };
        Frames(1);
    }
    void EndDragAt(float position) {
        // A default event is enough, because the position is set by hand between the two handlers,
        // while the drag flag keeps the easing from pulling it away.
        PointerEventData e;
        strip->OnBeginDrag(e);
        scroll->SetHorizontalNormalizedPosition(position);
        strip->OnEndDrag(e);
    }
};

TEST_F(CenterOnChildTest, PagesSitEvenlyFromZeroToOne) {
    Build(5);
    EXPECT_EQ(strip->GetTotalPages(), 5);
    EXPECT_EQ(strip->pageArray, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(strip->scrollRect.Get(), scroll) << "taken from its own object";
}

TEST_F(CenterOnChildTest, ASinglePageSitsAtZero) {
    // For one page i / (pages - 1) would divide by zero, so its position is plainly 0. The page is
    // both first and last, and the arrow has nowhere to go.
    Build(1);
    EXPECT_EQ(strip->pageArray, std::vector<float>{0});
    strip->ToRight();
    EXPECT_TRUE(told.empty());
}

TEST_F(CenterOnChildTest, ADragSnapsToTheNearestPageAndATieKeepsTheLowerOne) {
    Build(5);
    // 0.375 lies exactly between 0.25 and 0.5 and stays with page 1. 0.4 is 0.15 from page 1 but
    // 0.1 from page 2, and 0.9 is nearer to 1 than to 0.75, so it goes to page 4.
    struct Case {
        float endsAt;
        int page;
    } cases[] = {{0.375f, 1}, {0.4f, 2}, {0.1f, 0}, {0.9f, 1 + 3}, {0.5f, 2}};
    for (const Case& c : cases) {
        told.clear();
        EndDragAt(c.endsAt);
        EXPECT_EQ(strip->currentPage, c.page) << "drag ending at " << c.endsAt;
        EXPECT_EQ(strip->targetPagePosition, strip->pageArray[size_t(c.page)]);
        EXPECT_EQ(told, std::vector<int>{c.page}) << "told even when the page is the same";
    }
}

TEST_F(CenterOnChildTest, TheStripEasesToItsTargetButNotWhileDragged) {
    Build(5);
    strip->SetCurrentPageIndex(2);
    EXPECT_TRUE(told.empty()) << "setting the page tells no one";
    Frames(1);
    const float after1 = scroll->horizontalNormalizedPosition();
    EXPECT_GT(after1, 0);
    EXPECT_LT(after1, 0.5f);
    PointerEventData e;
    strip->OnBeginDrag(e);
    Frames(5);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), after1) << "paused by the drag";
    // The flag is cleared by hand because OnEndDrag would snap to the page nearest the present
    // position and could replace the target of page 2.
    strip->isDrag = false;
    Frames(60);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-3f);
}

TEST_F(CenterOnChildTest, ArrowsStepOnePageAndStopAtTheEnds) {
    Build(3);
    strip->ToLeft();
    EXPECT_EQ(strip->currentPage, 0);
    EXPECT_TRUE(told.empty()) << "no call back on page 0";
    strip->ToRight();
    strip->ToRight();
    strip->ToRight();
    EXPECT_EQ(strip->currentPage, 2);
    EXPECT_EQ(told, (std::vector<int>{1, 2})) << "no call back on the last page";
    strip->ToLeft();
    EXPECT_EQ(told.back(), 1);
    EXPECT_EQ(strip->targetPagePosition, 0.5f);
    // The wheel over the strip and the arrow keys step the same way.
    in.MouseMove({150, 150});
    // A negative wheel step goes forward, from page 1 to 2. The pointer has to be over the strip
    // first for the wheel to reach it.
    in.MouseWheel({0, -1});
    Frames(1);
    EXPECT_EQ(strip->currentPage, 2);
    strip->OnPage(-1);
    EXPECT_EQ(strip->currentPage, 1);
}

// ---- Recycling list
// --------------------------------------------------------------------------------

struct ScrollLoopTest : UiFixture {
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    UIScrollLoop* loop = nullptr;
    GridLayoutGroup* grid = nullptr;
    std::map<const RectTransform*, int> shows; // cell → item it was last filled with
    // Item numbers in the order of the callback's calls, which also shows the items it was not
    // called for.
    std::vector<int> fills;

    /// A view `viewSize` big (pivot at its top-left) over a pool of `cells` cells of 100 x 50.
    void Build(bool vertical, int cells, int perLine, int amount, Vec2 viewSize) {
        RectTransform* view = Element("View", root, {0, 1}, {0, 1}, {0, 0}, viewSize, {0, 1});
        view->gameObject().AddComponent<Image>();
        RectTransform* port =
            Element("Viewport", &view->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 1});
        content = Element("Content", &port->gameObject(), {0, 1}, {0, 1}, {0, 0}, {0, 0}, {0, 1});
        grid = content->gameObject().AddComponent<GridLayoutGroup>();
        grid->cellSize = {100, 50};
        grid->constraint = vertical ? GridLayoutGroup::Constraint::FixedColumnCount
                                    : GridLayoutGroup::Constraint::FixedRowCount;
        grid->startAxis = vertical ? GridLayoutGroup::StartAxis::Horizontal
                                   : GridLayoutGroup::StartAxis::Vertical;
        grid->constraintCount = perLine;
        auto* fitter = content->gameObject().AddComponent<ContentSizeFitter>();
        fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
        fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        for (int i = 0; i < cells; ++i)
            Element("Cell" + std::to_string(i), &content->gameObject(), {0, 1}, {0, 1}, {0, 0},
                    {100, 50}, {0, 1});
        scroll = view->gameObject().AddComponent<ScrollRect>();
        scroll->content = Ref<RectTransform>(content);
        scroll->viewport = Ref<RectTransform>(port);
        scroll->horizontal = !vertical;
        scroll->vertical = vertical;
        scroll->inertia = false;
        // Unrestricted movement keeps the scroll view from pulling the content back, so Move can
        // push it past either end.
        scroll->movementType = ScrollRect::MovementType::Unrestricted;
        // Added once the cells exist; the layout pass below then gives them their grid places
        // before the list takes over.
        loop = content->gameObject().AddComponent<UIScrollLoop>();
        loop->minAmount = cells;
        loop->amount = amount;
        loop->updateChildrenCallback = [this](int index, RectTransform* cell) {
            shows[cell] = index;
            fills.push_back(index);
        };
        ui.UpdateLayout();
        Frames(3); // the list initialises one frame after it starts
    }
    // The argument is a cell's present place among its siblings, not the number in its name,
    // because recycling reorders them. A hidden cell reads as -1.
    int Shown(int cell) {
        auto* r = content->transform().GetChild(cell)->gameObject().GetComponent<RectTransform>();
        return r->gameObject().activeSelf() ? shows[r] : -1;
    }
    /// Moves the content by `d` and runs one scroll event.
    void Move(Vec2 d) {
        content->SetAnchoredPosition(content->anchoredPosition + d);
        loop->UpdateChildren();
    }
};

TEST_F(ScrollLoopTest, AVerticalListRecyclesRowsDownToTheLastItemAndNoFurther) {
    // Three rows of two cells over a view two rows high leave one spare row to recycle. realIndex
    // is the last slot handed out, 5 at the start.
    Build(true, 6, 2, 21, {200, 100});
    ASSERT_TRUE(loop->hasInit);
    EXPECT_EQ(fills, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(loop->realIndex, 5);
    EXPECT_FALSE(grid->enabled()) << "the list places the cells itself";
    const float startHeight = content->sizeDelta.y;
    fills.clear();
    Move({0, 60}); // the first row's lower edge passes the view's top
    EXPECT_EQ(fills, (std::vector<int>{6, 7}));
    // The first row moved below the third, to y = -3 x 50 = -150, and the content grew by that one
    // row so that it still encloses all its cells.
    EXPECT_FLOAT_EQ(content->sizeDelta.y, startHeight + 50);
    EXPECT_EQ(Shown(4), 6) << "the moved cells are now the last siblings";
    EXPECT_EQ(Shown(5), 7);
    EXPECT_FLOAT_EQ(content->transform()
                        .GetChild(4)
                        ->gameObject()
                        .GetComponent<RectTransform>()
                        ->anchoredPosition.y,
                    -150);
    Move({0, 0.5f}); // the next row is still inside: nothing moves
    EXPECT_EQ(fills.size(), 2u);
    for (int i = 0; i < 40; ++i)
        Move({0, 50});
    EXPECT_EQ(fills.back(), 20);
    // 21 items need 11 rows of two, which is one slot too many. realIndex counts that empty slot,
    // while the callback is not called for it, so fills ends with 20.
    EXPECT_EQ(loop->realIndex, 21);
    EXPECT_EQ(Shown(4), 20) << "the last row shows item 20";
    EXPECT_EQ(Shown(5), -1) << "and hides the cell that would show item 21";
    const size_t before = fills.size();
    const float height = content->sizeDelta.y;
    Move({0, 200});
    EXPECT_EQ(fills.size(), before) << "past the end nothing moves";
    EXPECT_FLOAT_EQ(content->sizeDelta.y, height);

    // Back up: rows come back to the top filled with the earlier items, down to item 0.
    for (int i = 0; i < 80; ++i)
        Move({0, -50});
    // The 80 steps cover 4000 units against about 2260 travelled down, so the content is pulled
    // well past its top and recycling must stop at item 0 by itself.
    EXPECT_EQ(loop->realIndex, 5);
    EXPECT_EQ(Shown(0), 0);
    EXPECT_EQ(Shown(1), 1);
    EXPECT_EQ(Shown(5), 5);
}

TEST_F(ScrollLoopTest, FewerItemsThanCellsHideTheRestAndShrinkTheContent) {
    struct Case {
        int cells, amount;
        int hiddenFrom;
        float shrinkRows;
    } cases[] = {
        {10, 3, 3, 3}, // (10 − 3) / 2 = 3 rows
        {10, 10, 10, 0},
        {10, 9, 9, 0}, // (10 − 9) / 2 truncates to 0
    };
    for (const Case& c : cases) {
        // A fresh canvas for each case.
        if (Transform* old = root->transform().Find("View"))
            engine.DestroyImmediate(&old->gameObject());
        fills.clear();
        // The keys are addresses of cells that no longer exist; a new cell could get an old
        // address and seem to be filled already.
        shows.clear();
        Build(true, c.cells, 2, c.amount, {200, 100});
        // Ten cells make five rows, 250 high. Three items take 150 off and leave two rows; nine
        // items still need all five, which is why the division rounds down.
        const float fullHeight = loop->gridLayoutSize.y;
        for (int i = 0; i < c.cells; ++i)
            EXPECT_EQ(Shown(i) >= 0, i < c.hiddenFrom) << c.amount << " items, cell " << i;
        EXPECT_FLOAT_EQ(content->sizeDelta.y, fullHeight - 50 * c.shrinkRows)
            << c.amount << " items";
    }
}

TEST_F(ScrollLoopTest, SetAmountStartsAgainFromTheRememberedLayout) {
    Build(true, 6, 2, 21, {200, 100});
    for (int i = 0; i < 5; ++i)
        Move({0, 50});
    EXPECT_GT(loop->realIndex, 5);
    fills.clear();
    loop->SetAmount(4);
    Frames(2);
    // This first fill calls the callback for all six cells, even for 4 and 5, which have no item
    // and are hidden. A callback must therefore cope with an index past the amount.
    EXPECT_EQ(fills, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(loop->realIndex, 5);
    EXPECT_EQ(content->anchoredPosition, loop->gridLayoutPos);
    EXPECT_EQ(Shown(0), 0);
    EXPECT_EQ(Shown(4), -1);
    // Two spare cells make (6 - 4) / 2 = 1 row, taken off the remembered size and not off the
    // height that scrolling had added to.
    EXPECT_FLOAT_EQ(content->sizeDelta.y, loop->gridLayoutSize.y - 50);
}

TEST_F(ScrollLoopTest, AHorizontalListRecyclesColumnsToTheRightAndBack) {
    Build(false, 6, 2, 9, {200, 100}); // 3 columns of 2 cells
    fills.clear();
    // The first column's right edge is at 100, so a shift of 110 carries it 10 past the view's
    // left side, and it moves to x = 3 x 100 = 300.
    Move({-110, 0});
    EXPECT_EQ(fills, (std::vector<int>{6, 7}));
    EXPECT_EQ(content->transform()
                  .GetChild(4)
                  ->gameObject()
                  .GetComponent<RectTransform>()
                  ->anchoredPosition.x,
              300);
    Move({-100, 0});
    EXPECT_EQ(fills, (std::vector<int>{6, 7, 8}));
    EXPECT_EQ(Shown(5), -1) << "item 9 does not exist";
    // Item 8 was the last, and its column already used the empty slot 9, so another column leaving
    // the view brings no new fill.
    Move({-100, 0});
    EXPECT_EQ(fills.size(), 3u);
    for (int i = 0; i < 10; ++i)
        Move({100, 0});
    EXPECT_EQ(loop->realIndex, 5);
    EXPECT_EQ(Shown(0), 0);
}

} // namespace
} // namespace qb::test

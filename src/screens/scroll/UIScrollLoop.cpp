/*
 * Shows a long list on a small pool of cells by carrying a line of cells from one end of the
 * content to the other. InitChildren has to run first: it finds the grid and scroll view, records
 * the starting layout, fills the pool and hooks UpdateChildren to the scroll events.
 * UpdateChildren then reads the scroll direction from startPosition, tests the edge line against
 * the view and, after a move, adjusts realIndex, the content size and the pool. The children
 * vector must match the sibling order, since its front and back stand for the two ends of the
 * list.
 */
#include "screens/scroll/UIScrollLoop.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

QB_REFLECT(UIScrollLoop, qb::Component,
           QB_FIELD(minAmount) QB_FIELD(rectTransform) QB_FIELD(gridLayoutGroup)
               QB_FIELD(contentSizeFitter) QB_FIELD(scrollRect) QB_FIELD(startPosition)
                   QB_FIELD(amount) QB_FIELD(realIndex) QB_FIELD(hasInit) QB_FIELD(gridLayoutSize)
                       QB_FIELD(gridLayoutPos) QB_OP(SetAmount));

namespace {

// Content and view have different local spaces, so their edges are compared in world space.
qb::Vec2 World(const qb::Transform& t, qb::Vec2 local) {
    return qb::Vec2(t.TransformPoint(qb::Vec3(local, 0)));
}

qb::Vec2 Local(const qb::RectTransform& r) {
    return qb::Vec2(r.transform().localPosition());
}

} // namespace

void UIScrollLoop::Start() {
    StartCoroutine(InitNextFrame());
}

// The new amount counts at once, while the cells keep their old items until the coroutine resumes.
// If Start's own run is also waiting, the list is initialised twice; the second run resets to the
// recorded layout, so the result is the same.
void UIScrollLoop::SetAmount(int count) {
    amount = count;
    StartCoroutine(InitNextFrame());
}

// The first InitChildren switches the grid off and records where the cells stand, so the grid's
// layout has to be done by then.
qb::Coroutine UIScrollLoop::InitNextFrame() {
    co_await qb::NextFrame{};
    InitChildren();
}

void UIScrollLoop::UpdateChildrenCallback(int index, qb::RectTransform* trans) {
    if (updateChildrenCallback)
        updateChildrenCallback(index, trans);
}

// Also false without a grid, so callers test the grid pointer themselves before relying on the
// horizontal case.
bool UIScrollLoop::IsVertical() const {
    const qb::GridLayoutGroup* g = gridLayoutGroup.Get();
    return g && g->constraint == qb::GridLayoutGroup::Constraint::FixedColumnCount;
}

// Rereads the pool after sibling indexes have changed. Children without a RectTransform are left
// out, so the pool can be smaller than childCount().
void UIScrollLoop::RebuildChildren() {
    children.clear();
    for (qb::Transform* t : transform().children())
        if (auto* r = t->gameObject().GetComponent<qb::RectTransform>())
            children.emplace_back(r);
}

void UIScrollLoop::InitChildren() {
    qb::Transform& content = transform();
    if (!hasInit) {
        rectTransform = qb::Ref<qb::RectTransform>(&qb::EnsureRect(*this));
        gridLayoutGroup = qb::Ref<qb::GridLayoutGroup>(GetComponent<qb::GridLayoutGroup>());
        // An enabled grid could lay the cells out again and undo the places UpdateChildren gives
        // them.
        if (gridLayoutGroup)
            gridLayoutGroup->SetEnabled(false);
        contentSizeFitter = qb::Ref<qb::ContentSizeFitter>(GetComponent<qb::ContentSizeFitter>());
        if (contentSizeFitter)
            contentSizeFitter->SetEnabled(false);
        // Recorded on the first run only. Later runs start from these values, so size changes from
        // scrolling or from a short list do not add up.
        gridLayoutPos = rectTransform->anchoredPosition;
        gridLayoutSize = rectTransform->sizeDelta;
        qb::Transform* viewport = content.parent();
        qb::Transform* view = viewport ? viewport->parent() : nullptr;
        scrollRect = qb::Ref<qb::ScrollRect>(
            view ? view->gameObject().GetComponent<qb::ScrollRect>() : nullptr);
        // The lambda holds `this`, so OnDestroy must remove it; an id of 0 means nothing is
        // registered.
        if (scrollRect && listener_ == 0)
            listener_ =
                scrollRect->onValueChanged.AddListener([this](qb::Vec2) { UpdateChildren(); });
        for (qb::Transform* t : content.children()) {
            auto* r = t->gameObject().GetComponent<qb::RectTransform>();
            if (!r)
                continue;
            childsAnchoredPosition[r] = r->anchoredPosition;
            childsSiblingIndex[r] = t->GetSiblingIndex();
        }
    } else {
        // A later run undoes the scrolling first: content position and size, then cell positions,
        // then sibling order.
        rectTransform->SetAnchoredPosition(gridLayoutPos);
        rectTransform->SetSizeDelta(gridLayoutSize);
        children.clear();
        realIndex = -1;
        const std::vector<qb::Transform*> cells = content.children();
        for (qb::Transform* t : cells) {
            auto* r = t->gameObject().GetComponent<qb::RectTransform>();
            if (!r)
                continue;
            auto pos = childsAnchoredPosition.find(r);
            // A cell added after the first run has no recorded place. It stays where it is but
            // still joins the pool below.
            if (pos == childsAnchoredPosition.end()) {
                qb::Log::Error("childsAnchoredPosition no contain " + t->gameObject().name());
                continue;
            }
            r->SetAnchoredPosition(pos->second);
        }
        // Walks the copied list, because SetSiblingIndex reorders the content's own children
        // during the loop.
        for (qb::Transform* t : cells)
            if (auto* r = t->gameObject().GetComponent<qb::RectTransform>())
                if (auto s = childsSiblingIndex.find(r); s != childsSiblingIndex.end())
                    t->SetSiblingIndex(s->second);
    }

    int i = 0;
    const std::vector<qb::Transform*> cells = content.children();
    // The callback runs for the whole pool, even when the list is shorter: with 12 cells and 7
    // items it also receives 7 to 11, and those cells are hidden afterwards.
    for (qb::Transform* t : cells) {
        auto* r = t->gameObject().GetComponent<qb::RectTransform>();
        if (!r)
            continue;
        t->gameObject().SetActive(true);
        children.emplace_back(r);
        UpdateChildrenCallback(i++, r);
    }
    startPosition = rectTransform->anchoredPosition;
    // Cell i holds item i after a reset, so this is the last cell's index even when it lies past
    // the list's end. With 12 cells and 7 items it is 11, and neither direction in UpdateChildren
    // then moves a line.
    realIndex = int(children.size()) - 1;
    hasInit = true;

    for (int k = 0; k < minAmount && k < int(children.size()); ++k)
        if (auto* cell = children[size_t(k)].Get())
            cell->gameObject().SetActive(k < amount);

    const qb::GridLayoutGroup* g = gridLayoutGroup.Get();
    const int perLine = g && g->constraintCount > 0 ? g->constraintCount : 1;
    // Counts only wholly empty lines. With 12 cells, 7 items and 3 per line, 5 / 3 gives 1, so the
    // content loses one line and the partly filled one keeps its space. A list longer than the
    // pool gives zero or less and leaves the size alone.
    const int lines = (minAmount - amount) / perLine; // truncates towards zero
    if (lines >= 1 && g) {
        qb::Vec2 size = rectTransform->sizeDelta;
        if (IsVertical())
            size.y -= (g->cellSize.y + g->spacing.y) * float(lines);
        else
            size.x -= (g->cellSize.x + g->spacing.x) * float(lines);
        rectTransform->SetSizeDelta(size);
    }
}

void UIScrollLoop::UpdateChildren() {
    if (!hasInit || !rectTransform || transform().childCount() < minAmount || children.empty())
        return;
    const qb::GridLayoutGroup* g = gridLayoutGroup.Get();
    qb::ScrollRect* view = scrollRect.Get();
    if (!g || !view)
        return;
    const int perLine = g->constraintCount > 0 ? g->constraintCount : 1;
    const qb::Vec2 cell = g->cellSize, gap = g->spacing;
    const qb::Transform& content = transform();
    const qb::Transform& viewT = view->transform();
    const qb::Vec2 viewOrigin = World(viewT, qb::Vec2(0));
    const qb::Vec2 pos = rectTransform->anchoredPosition;
    const qb::Vec2 moved = pos - startPosition;
    const int cells = int(children.size());
    auto first = [&] { return children.front().Get(); };
    auto last = [&] { return children.back().Get(); };
    qb::RectTransform* viewRect = view->viewRect();
    const qb::Vec2 viewSize = viewRect ? viewRect->size() : qb::Vec2(0);

    if (IsVertical()) {
        if (moved.y > 0) {
            const qb::Vec2 lowerEdge = World(content, Local(*first()) - qb::Vec2(0, cell.y));
            // A line moves forward only while items remain after the last cell and the first line
            // has fully passed the view's top.
            if (realIndex < amount - 1 && lowerEdge.y >= viewOrigin.y) {
                // The pool is not reread inside the loop, so last() stays the old last cell and
                // the whole line lands at one height below it. Each cell keeps its x and with it
                // its column.
                for (int k = 0; k < perLine && k < cells; ++k) {
                    qb::RectTransform* c = children[size_t(k)].Get();
                    qb::RectTransform* end = last();
                    c->transform().SetSiblingIndex(transform().childCount() - 1);
                    c->SetAnchoredPosition(
                        {c->anchoredPosition.x, end->anchoredPosition.y - cell.y - gap.y});
                    ++realIndex;
                    // realIndex runs past the end to keep lines whole. With 10 items, 9 cells and
                    // 3 per line it goes from 8 to 11: one cell gets item 9, two are hidden. The
                    // way back can then subtract a full line.
                    if (realIndex > amount - 1)
                        c->gameObject().SetActive(false);
                    else
                        UpdateChildrenCallback(realIndex, c);
                }
                rectTransform->SetSizeDelta(rectTransform->sizeDelta + qb::Vec2(0, cell.y + gap.y));
                RebuildChildren();
            }
        } else {
            const qb::Vec2 bottom = World(viewT, qb::Vec2(0, -viewSize.y - gap.y));
            // Moves back only if items precede the first cell and the last line's top lies more
            // than one gap below the view.
            if (realIndex + 1 > cells && World(content, Local(*last())).y < bottom.y) {
                // Goes from the last cell backwards, because each goes to sibling index 0. With
                // realIndex 11, 9 cells and 3 per line the items are 2, 1, 0, which end up in the
                // order 0, 1, 2.
                for (int k = 1; k <= perLine && k <= cells; ++k) {
                    qb::RectTransform* c = children[size_t(cells - k)].Get();
                    qb::RectTransform* top = children.front().Get();
                    c->transform().SetSiblingIndex(0);
                    c->SetAnchoredPosition(
                        {c->anchoredPosition.x, top->anchoredPosition.y + cell.y + gap.y});
                    // The cell may have been hidden past the end of the list.
                    c->gameObject().SetActive(true);
                    UpdateChildrenCallback(realIndex - cells + 1 - k, c);
                }
                realIndex -= perLine;
                rectTransform->SetSizeDelta(rectTransform->sizeDelta - qb::Vec2(0, cell.y + gap.y));
                RebuildChildren();
            }
        }
    } else {
        // The same steps along x: the content moving left brings later items in on the right.
        if (moved.x < 0) {
            const qb::Vec2 rightEdge = World(content, Local(*first()) + qb::Vec2(cell.x, 0));
            if (realIndex < amount - 1 && rightEdge.x <= viewOrigin.x) {
                for (int k = 0; k < perLine && k < cells; ++k) {
                    qb::RectTransform* c = children[size_t(k)].Get();
                    qb::RectTransform* end = last();
                    c->transform().SetSiblingIndex(transform().childCount() - 1);
                    c->SetAnchoredPosition(
                        {end->anchoredPosition.x + cell.x + gap.x, c->anchoredPosition.y});
                    ++realIndex;
                    if (realIndex > amount - 1)
                        c->gameObject().SetActive(false);
                    else
                        UpdateChildrenCallback(realIndex, c);
                }
                rectTransform->SetSizeDelta(rectTransform->sizeDelta + qb::Vec2(cell.x + gap.x, 0));
                RebuildChildren();
            }
        } else {
            const qb::Vec2 right = World(viewT, qb::Vec2(viewSize.x + gap.x, 0));
            if (realIndex + 1 > cells && World(content, Local(*last())).x >= right.x) {
                for (int k = 1; k <= perLine && k <= cells; ++k) {
                    qb::RectTransform* c = children[size_t(cells - k)].Get();
                    qb::RectTransform* head = children.front().Get();
                    c->transform().SetSiblingIndex(0);
                    c->SetAnchoredPosition(
                        {head->anchoredPosition.x - cell.x - gap.x, c->anchoredPosition.y});
                    c->gameObject().SetActive(true);
                    UpdateChildrenCallback(realIndex - cells + 1 - k, c);
                }
                realIndex -= perLine;
                rectTransform->SetSizeDelta(rectTransform->sizeDelta - qb::Vec2(cell.x + gap.x, 0));
                RebuildChildren();
            }
        }
    }
    // The next event measures its direction from here, so the comparison covers one event's
    // movement, not the whole scroll.
    startPosition = rectTransform->anchoredPosition;
}

void UIScrollLoop::OnDestroy() {
    if (scrollRect && listener_ != 0)
        scrollRect->onValueChanged.RemoveListener(listener_);
    listener_ = 0;
}

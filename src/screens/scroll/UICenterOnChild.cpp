/*
 * Pages a scroll view by easing its normalised position towards targetPagePosition. Start collects
 * the pages and their positions; drags, wheel steps and page steps then choose currentPage and the
 * target, and Update does the moving. A finished drag or a step that changes the page also reports
 * through Tell, after both values are set, so the callback can read the new state.
 */
#include "screens/scroll/UICenterOnChild.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

QB_REFLECT(UICenterOnChild, qb::Component,
           QB_FIELD(scrollSpeed) QB_FIELD(UIGrid) QB_FIELD(scrollRect) QB_FIELD(pageArray)
               QB_FIELD(targetPagePosition) QB_FIELD(isDrag) QB_FIELD(pageCount)
                   QB_FIELD(currentPage) QB_OP(ToLeft) QB_OP(ToRight) QB_OP(SetCurrentPageIndex));

void UICenterOnChild::Awake() {
    scrollRect = qb::Ref<qb::ScrollRect>(GetComponent<qb::ScrollRect>());
}

void UICenterOnChild::Start() {
    CollectPages();
}

// Adds active children not yet in items, then spreads the positions evenly from 0 to 1: five pages
// give 0, 0.25, 0.5, 0.75 and 1.
void UICenterOnChild::CollectPages() {
    if (qb::GameObject* grid = UIGrid.Get()) {
        for (qb::Transform* t : grid->transform().children()) {
            qb::GameObject& page = t->gameObject();
            if (!page.activeSelf())
                continue;
            const bool known = std::any_of(items.begin(), items.end(),
                                           [&](const auto& r) { return r.Get() == &page; });
            if (!known)
                items.emplace_back(&page);
        }
    }
    pageCount = int(items.size());
    pageArray.assign(size_t(pageCount), 0.0f);
    // A single page sits at 0 (there is no span to divide).
    for (int i = 0; i < pageCount && pageCount > 1; ++i)
        pageArray[size_t(i)] = (1.0f / float(pageCount - 1)) * float(i);
}

void UICenterOnChild::Update() {
    qb::ScrollRect* s = scrollRect.Get();
    if (isDrag || !s)
        return;
    // Each frame covers this share of the remaining distance: speed 8 at 0.02 s gives 0.16. The
    // clamp stops a long frame from overshooting, as 0.2 s would give 1.6.
    const float t = std::clamp(scrollSpeed * qb::Time::deltaTime(), 0.0f, 1.0f);
    auto lerp = [&](float from) { return from + (targetPagePosition - from) * t; };
    if (s->horizontal)
        s->SetHorizontalNormalizedPosition(lerp(s->horizontalNormalizedPosition()));
    else if (s->vertical)
        s->SetVerticalNormalizedPosition(lerp(s->verticalNormalizedPosition()));
}

void UICenterOnChild::OnBeginDrag(qb::PointerEventData&) {
    // Update stands still while this is set, so the easing does not pull against the drag.
    isDrag = true;
}

void UICenterOnChild::OnEndDrag(qb::PointerEventData&) {
    isDrag = false;
    qb::ScrollRect* s = scrollRect.Get();
    if (!s || pageArray.empty())
        return;
    const float pos =
        s->horizontal ? s->horizontalNormalizedPosition() : s->verticalNormalizedPosition();
    int best = 0;
    // The strict comparison leaves a tie with the lower page. With five pages, a drag ending at
    // 0.6 is 0.1 from page 2 and 0.15 from page 3, so page 2 wins.
    for (int i = 1; i < int(pageArray.size()); ++i)
        if (std::abs(pageArray[size_t(i)] - pos) < std::abs(pageArray[size_t(best)] - pos))
            best = i;
    currentPage = best;
    targetPagePosition = pageArray[size_t(best)];
    Tell();
}

void UICenterOnChild::SetCurrentPageIndex(int index) {
    currentPage = index;
    if (index >= 0 && index < int(pageArray.size()))
        targetPagePosition = pageArray[size_t(index)];
}

void UICenterOnChild::ToLeft() {
    if (currentPage < 1)
        return;
    --currentPage;
    // SetCurrentPageIndex stores any index, so the page may still lie past the end after a step
    // back; the target then stays as it was.
    if (currentPage < int(pageArray.size()))
        targetPagePosition = pageArray[size_t(currentPage)];
    Tell();
}

void UICenterOnChild::ToRight() {
    if (currentPage >= pageCount - 1)
        return;
    ++currentPage;
    // Guards against a negative stored page: from -3 the step reaches -2, which has no position.
    if (currentPage >= 0)
        targetPagePosition = pageArray[size_t(currentPage)];
    Tell();
}

void UICenterOnChild::OnScroll(qb::PointerEventData& e) {
    const qb::Vec2 d = e.scrollDelta;
    // The larger axis decides, a tie going to the vertical one, whose sign is flipped: a delta of
    // (0, -1) gives 1 and steps forward. Only the sign counts, so one event moves at most one
    // page.
    const float amount = std::abs(d.x) > std::abs(d.y) ? d.x : -d.y;
    OnPage(amount > 0 ? 1 : amount < 0 ? -1 : 0);
}

void UICenterOnChild::OnPage(int step) {
    if (step < 0)
        ToLeft();
    else if (step > 0)
        ToRight();
}

void UICenterOnChild::Tell() {
    if (onCenterChildrenCallback)
        onCenterChildrenCallback(currentPage);
}

#pragma once
// UICenterOnChild: turns a scroll view into a paged strip.
//
// Sits on the ScrollRect's object. The pages are the active children of UIGrid when the
// scene starts; page i of n sits at normalised scroll position i / (n − 1) (a single page
// at 0). After a drag the strip eases to the page nearest to where the drag ended; ToLeft
// and ToRight step one page; onCenterChildrenCallback is told the page after either (also
// when a drag ends on the page it started from). On the desktop the mouse wheel over the
// strip and the Left/Right arrow keys (through the focus navigator) step like the arrows.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventData.h"

#include <functional>
#include <vector>

namespace qb {
class GameObject;
class ScrollRect;
} // namespace qb

/// Told the new page index after a drag or an arrow step.
using OnCenterCallbackDelegate = std::function<void(int page)>;

class UICenterOnChild : public qb::Component,
                        public qb::IBeginDragHandler,
                        public qb::IEndDragHandler,
                        public qb::IScrollHandler,
                        public qb::IPageHandler {
public:
    // --- Fields, in the design's order ---------------------------------------------------------
    float scrollSpeed = 8;              ///< easing speed towards the target page, per second
    qb::Ref<qb::GameObject> UIGrid;     ///< content: the container whose children are the pages
    qb::Ref<qb::ScrollRect> scrollRect; ///< the scroll view on this object (taken at creation)
    std::vector<float> pageArray;       ///< normalised position of each page
    float targetPagePosition = 0;       ///< where the strip eases to
    bool isDrag = false;                ///< a drag is in progress
    int pageCount = 0;
    int currentPage = 0;
    std::vector<qb::Ref<qb::GameObject>> items;        ///< the pages, in child order
    OnCenterCallbackDelegate onCenterChildrenCallback; ///< may be empty

    // --- Operations ----------------------------------------------------------------------------
    int GetCurrentPageIndex() const { return currentPage; }
    /// Sets the page and eases to it; tells no one.
    void SetCurrentPageIndex(int index);
    int GetTotalPages() const { return pageCount; }
    /// One page back (nothing on page 0).
    void ToLeft();
    /// One page forward (nothing on the last page).
    void ToRight();

    // --- Engine callbacks ----------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnBeginDrag(qb::PointerEventData& e) override;
    void OnEndDrag(qb::PointerEventData& e) override;
    void OnScroll(qb::PointerEventData& e) override;
    void OnPage(int step) override;

private:
    void CollectPages();
    void Tell();
};

/*
 * Moves a strip of items by a fractional index and lays the item views out around it. The input
 * handlers change the track and leave the drawing to Update, which steps the track, places the
 * items and reports the nearest index. That order makes the layout and the title agree on one
 * position. The track takes its count from RefreshItems, and its index limits follow from that
 * count.
 */
#include "platform/gallery/LevelGallery.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace qb::gallery {

// clang-format off
QB_REFLECT(LevelGallery, qb::Component,
    QB_FIELD(content) QB_FIELD(itemSpacing) QB_FIELD(horizontal) QB_FIELD(sideScale)
    QB_FIELD(decelerationRate) QB_FIELD(snapTime) QB_FIELD(startIndex) QB_FIELD(titleText)
    QB_FIELD(onNearestChanged) QB_OP(Next) QB_OP(Previous) QB_OP(ScrollTo) QB_OP(JumpTo)
    QB_OP(RefreshItems));
// clang-format on
QB_REFLECT(GalleryItemView, qb::Component, QB_FIELD(text) QB_FIELD(index) QB_FIELD(levelName));

// ---- Track ------------------------------------------------------------------------------------

int GalleryTrack::Nearest() const {
    if (count <= 0)
        return 0;
    // floor(x + 0.5) would round a tie up; a tie keeps the lower index.
    const float down = std::floor(position);
    // At -0.5, the furthest a drag can pull before the first item, this gives -1 and the clamp
    // makes it 0.
    const int n = (position - down > 0.5f) ? int(down) + 1 : int(down);
    return std::clamp(n, 0, last());
}

void GalleryTrack::BeginDrag() {
    dragging = true;
    velocity = 0;
}

void GalleryTrack::Drag(float items) {
    const float lo = 0, hi = float(last());
    // Past an end the strip gives way by half, so the end is felt.
    if ((position <= lo && items < 0) || (position >= hi && items > 0))
        items *= 0.5f;
    // A move that starts inside the strip counts in full even if it crosses the end. With last()
    // at 3, 0.4 from 2.9 reaches 3.3; the next 0.4 is halved and stops at 3.5.
    position = std::clamp(position + items, lo - 0.5f, hi + 0.5f);
    target = position;
}

void GalleryTrack::Release(float itemsPerSecond, float decelerationRate) {
    dragging = false;
    // Speed v decaying as v·r^t coasts v / −ln r in all.
    const float r = std::clamp(decelerationRate, 0.001f, 0.999f);
    // With r kept off 0 and 1 the logarithm is finite and not zero. At a rate of 0.05 the divisor
    // is about 3, so 6 items per second coasts about 2 items: from 1.2 to 3.2, which lands on item
    // 3.
    const float coast = itemsPerSecond / -std::log(r);
    // The cap of `count` items still lets a flick cross the whole strip, and it keeps the
    // conversion to int below in range.
    const float landing = position + std::clamp(coast, -float(count), float(count));
    const float down = std::floor(landing);
    const int n = (landing - down > 0.5f) ? int(down) + 1 : int(down);
    target = float(std::clamp(n, 0, last()));
    // Step moves by position and target alone and overwrites this value, so the finger's speed
    // acts through the chosen target.
    velocity = itemsPerSecond;
}

void GalleryTrack::GlideTo(int index) {
    target = float(std::clamp(index, 0, last()));
}

void GalleryTrack::JumpTo(int index) {
    target = position = float(std::clamp(index, 0, last()));
    velocity = 0;
}

void GalleryTrack::Step(float dt, float snapTime) {
    // The dt test also protects the division by dt that yields the velocity.
    if (dragging || dt <= 0)
        return;
    if (count <= 0) {
        position = target = 0;
        return;
    }
    // Exponential approach: framerate-independent, never overshoots.
    const float k = 1 - std::exp(-dt / std::max(0.001f, snapTime));
    // When dt equals snapTime, k is about 0.63, so a strip at 1 heading for 2 moves to 1.63.
    const float next = position + (target - position) * k;
    velocity = (next - position) / dt;
    position = next;
    // The approach alone only gets ever closer, so the last small gap is closed here to let
    // resting() become true.
    if (std::abs(target - position) < 0.002f) {
        position = target;
        velocity = 0;
    }
}

// ---- Gallery ------------------------------------------------------------------------------------

void LevelGallery::Awake() {
    EnsureRect(*this);
    // Must come before JumpTo, which clamps to the item count: with the count still 0, any
    // startIndex would become 0.
    RefreshItems();
    track_.JumpTo(startIndex);
}

void LevelGallery::Start() {
    Place();
    Report();
}

void LevelGallery::RefreshItems() {
    items_.clear();
    GameObject& parent = content ? content->gameObject() : gameObject();
    for (Transform* t : parent.transform().children()) {
        GameObject& go = t->gameObject();
        if (!go.activeSelf() || go.IsDestroyed())
            continue;
        auto* view = go.GetComponent<GalleryItemView>();
        if (!view)
            continue;
        // Numbers count only the accepted views, so hidden children and children without a view
        // leave no gaps.
        view->index = float(items_.size());
        view->gallery_ = Ref<LevelGallery>(this);
        items_.emplace_back(view);
    }
    track_.count = int(items_.size());
    // The strip may have become shorter: going from 5 items to 3 pulls a target of 4 back to 2.
    // During a drag the position is left alone, and the next Drag clamps it.
    track_.target = std::clamp(track_.target, 0.0f, float(track_.last()));
    if (!track_.dragging)
        track_.position = std::clamp(track_.position, -0.5f, float(track_.last()) + 0.5f);
}

GalleryItemView* LevelGallery::ItemAt(int index) const {
    if (index < 0 || index >= int(items_.size()))
        return nullptr;
    return items_[size_t(index)].Get();
}

void LevelGallery::ScrollTo(int index) {
    track_.GlideTo(index);
}

void LevelGallery::JumpTo(int index) {
    track_.JumpTo(index);
    Place();
}

void LevelGallery::Update() {
    track_.Step(Time::unscaledDeltaTime(), snapTime);
    Place();
    Report();
}

void LevelGallery::Place() {
    for (size_t i = 0; i < items_.size(); ++i) {
        // An item whose reference has gone empty keeps its slot, so its neighbours do not move
        // until RefreshItems.
        GalleryItemView* view = items_[i].Get();
        if (!view)
            continue;
        auto* rt = view->GetComponent<RectTransform>();
        const float d = float(i) - track_.position;
        const Vec2 along = horizontal ? Vec2(d * itemSpacing, 0) : Vec2(0, -d * itemSpacing);
        rt->anchorMin = rt->anchorMax = Vec2(0.5f);
        rt->SetAnchoredPosition(along);
        // The distance is capped at one spacing, so items further out stay at sideScale. At 0.78,
        // an item 0.75 away is drawn at 0.835.
        const float s = 1 + (sideScale - 1) * std::min(1.0f, std::abs(d));
        view->transform().SetLocalScale(Vec3(s, s, 1));
    }
}

void LevelGallery::Report() {
    const int n = GetNearestIndex();
    // Done before the early return below, so a levelName that changes while the same item stays
    // nearest still reaches the label.
    if (titleText) {
        GalleryItemView* v = ItemAt(n);
        titleText->text = v ? v->levelName : "";
    }
    if (n == reported_)
        return;
    // Starting from -1 makes the first report of a filled gallery invoke the event even for index
    // 0.
    reported_ = n;
    if (track_.count > 0)
        onNearestChanged.Invoke(n);
}

float LevelGallery::UnitsPerPixel() const {
    const auto* rt = GetComponent<RectTransform>();
    const Canvas* c = rt ? rt->canvas() : nullptr;
    const Canvas* root = c ? c->rootCanvas() : nullptr;
    const float scale = root ? root->scale() : 1;
    // At scale 2, 90 pixels are 45 canvas units, an eighth of an item at a spacing of 360. Without
    // a canvas or a positive scale, pixels count as units.
    return scale > 0 ? 1 / scale : 1;
}

void LevelGallery::OnInitializePotentialDrag(PointerEventData&) {
    // A finger on a coasting strip stops it where it is.
    track_.target = track_.position;
}

void LevelGallery::OnBeginDrag(PointerEventData&) {
    track_.BeginDrag();
    dragVelocity_ = 0;
}

void LevelGallery::OnDrag(PointerEventData& e) {
    if (!track_.dragging || itemSpacing <= 0)
        return;
    const float pixels = horizontal ? e.delta.x : -e.delta.y;
    // Moving the finger right brings earlier items to the centre.
    const float items = -pixels * UnitsPerPixel() / itemSpacing;
    track_.Drag(items);
    const float dt = std::max(Time::unscaledDeltaTime(), 1e-4f);
    // Each move halves the weight of the earlier ones: a steady 4 items per second reads 2, then
    // 3, then 3.5. The floor on dt keeps the division finite.
    dragVelocity_ = 0.5f * dragVelocity_ + 0.5f * (items / dt);
}

void LevelGallery::OnEndDrag(PointerEventData&) {
    if (!track_.dragging)
        return;
    track_.Release(dragVelocity_, decelerationRate);
}

void LevelGallery::OnScroll(PointerEventData& e) {
    const Vec2 d = e.scrollDelta;
    // The larger axis decides and only its sign is used: a delta of (1, -3) gives 3, which is one
    // item forward.
    const float amount = std::abs(d.x) > std::abs(d.y) ? d.x : -d.y;
    if (amount != 0)
        ScrollTo(GetNearestIndex() + (amount > 0 ? 1 : -1));
}

// ---- Item views ---------------------------------------------------------------------------------

void GalleryItemView::Awake() {
    EnsureRect(*this);
}

void GalleryItemView::OnPointerClick(PointerEventData&) {
    // The reference is set by RefreshItems, so a view that was never collected ignores clicks.
    LevelGallery* g = gallery_.Get();
    if (g && g->GetNearestIndex() != int(index))
        g->ScrollTo(int(index));
}

} // namespace qb::gallery

#pragma once
// LevelGallery: a swipeable gallery of items laid out on a strip, with the item nearest to
// the centre as the current one (the level-gallery selector of the scene-selection and
// puzzle screens).
//
// Content shape:
//   Gallery            RectTransform (the visible window), LevelGallery, an Image so that
//                      drags anywhere in the window start on it
//     Items            RectTransform: `content`; its active children with a GalleryItemView
//       Item0 …        are the items, in child order (index 0, 1, …)
//
// The gallery places every item itself each frame: item i's centre sits at
// (i − position) × itemSpacing from the window's centre along the strip, scaled from 1 at the
// centre down to sideScale one spacing away. `position` is the fractional item index at the
// centre. Players move it by:
//   - dragging (mouse or finger): the strip follows; past either end it gives way by half;
//   - flicking: on release the strip keeps its speed, slowing by decelerationRate, and comes
//     to rest exactly on an item (the landing item is chosen at release);
//   - the mouse wheel and the keyboard's Left/Right arrows (IPageHandler): one item a step;
//   - clicking an item that is not the current one: the strip glides to it.
// GetNearestIndex() is the item nearest to the centre at any moment (also mid-flight);
// onNearestChanged runs once in the frame in which it changes, and titleText shows the
// current item's levelName.
//
// Lifetime: items are collected when the gallery is created and again by RefreshItems();
// a destroyed item drops out at the next RefreshItems. Main thread only.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventData.h"
#include "engine/ui/UiEvent.h"

#include <string>
#include <vector>

namespace qb {
class RectTransform;
class Text;
} // namespace qb

namespace qb::gallery {

/// The motion of a strip of `count` items, in item units, without the engine (the part of
/// the gallery that tests drive directly).
struct GalleryTrack {
    int count = 0;
    float position = 0; ///< fractional item index at the centre
    float velocity = 0; ///< items per second while coasting towards `target`
    float target = 0;   ///< the item the strip comes to rest on
    bool dragging = false;

    /// Largest index (0 for an empty strip).
    int last() const { return count > 0 ? count - 1 : 0; }
    /// The item nearest to the centre (ties go to the lower index), clamped to the strip.
    int Nearest() const;
    void BeginDrag();
    /// Moves the strip by `items` under the finger; past an end the strip moves by half.
    void Drag(float items);
    /// Lets go with the finger's speed (items per second): picks the landing item from the
    /// distance that speed would coast with `decelerationRate` (speed left after 1 s).
    void Release(float itemsPerSecond, float decelerationRate);
    /// Glides to item `index` (clamped).
    void GlideTo(int index);
    /// Puts the strip on item `index` (clamped) at once.
    void JumpTo(int index);
    /// Advances `dt` seconds: eases towards `target`, taking about `snapTime` seconds to get
    /// most of the way, and lands exactly on it.
    void Step(float dt, float snapTime);
    bool resting() const { return !dragging && position == target; }
};

class GalleryItemView;

class LevelGallery : public Component,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IScrollHandler,
                     public IPageHandler {
public:
    // --- Content fields ----------------------------------------------------------------------
    Ref<RectTransform> content;     ///< parent of the items (empty: this object)
    float itemSpacing = 360;        ///< canvas units between two items' centres
    bool horizontal = true;         ///< false: a vertical strip (item 0 at the top)
    float sideScale = 0.78f;        ///< item scale one spacing away from the centre (1 = none)
    float decelerationRate = 0.05f; ///< fraction of a flick's speed left after 1 s (0..1)
    float snapTime = 0.12f;         ///< seconds of the glide's time constant
    int startIndex = 0;             ///< the item at the centre when the gallery starts
    Ref<Text> titleText;            ///< shows the current item's levelName; may be missing
    UiEvent<int> onNearestChanged;  ///< the new nearest index

    // --- Queries and moves ---------------------------------------------------------------
    /// The item nearest to the centre (0 when there are no items).
    int GetNearestIndex() const { return track_.Nearest(); }
    int ItemCount() const { return track_.count; }
    /// Item `index`'s view, or nullptr.
    GalleryItemView* ItemAt(int index) const;
    /// Fractional index at the centre (for drawing and tests).
    float position() const { return track_.position; }
    bool isDragging() const { return track_.dragging; }
    /// Glides to item `index` (clamped to the items).
    void ScrollTo(int index);
    /// Puts item `index` at the centre at once.
    void JumpTo(int index);
    void Next() { ScrollTo(GetNearestIndex() + 1); }
    void Previous() { ScrollTo(GetNearestIndex() - 1); }
    /// Collects the items again (after adding, removing or hiding some).
    void RefreshItems();

    // --- Engine callbacks --------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void OnPage(int step) override { ScrollTo(GetNearestIndex() + step); }

private:
    void Place();
    void Report();
    float UnitsPerPixel() const;

    GalleryTrack track_;
    std::vector<Ref<GalleryItemView>> items_;
    int reported_ = -1;
    float dragVelocity_ = 0; ///< items per second, smoothed over the drag
};

/// One item of a LevelGallery. Derive from it to title items another way (a view may write
/// `levelName` in its own Start; the gallery reads it every frame).
class GalleryItemView : public Component, public IPointerClickHandler {
public:
    Ref<Text> text;        ///< the item's own label; may be missing
    float index = 0;       ///< the item's position in the gallery, from 0 (set by the gallery)
    std::string levelName; ///< the item's title, shown in the gallery's titleText

    void Awake() override;
    /// A click on an item that is not at the centre glides the gallery to it.
    void OnPointerClick(PointerEventData& e) override;

private:
    friend class LevelGallery;
    Ref<LevelGallery> gallery_;
};

} // namespace qb::gallery

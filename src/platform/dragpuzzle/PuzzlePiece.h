#pragma once
// PuzzlePiece: one piece of a DragPuzzle board, a UI image under the board.
//
// Takes the pointer: a drag lifts it above the other pieces and it follows the finger
// with the grab point kept under it; the drop goes to the puzzle, which swaps it into the
// cell under the finger or sends it back. A tap (press and release without a drag) picks
// it for a swap with the next piece tapped. Between cells it glides: `offset` is where it
// is drawn relative to its cell, and it shrinks to zero over the puzzle's snapTime.
// A piece is a Button, so anything that presses buttons (keyboard focus and Enter, scripts'
// clicks) picks and swaps pieces the way a tap does.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Selectable.h"

namespace qb {

class DragPuzzle;
class Image;

class PuzzlePiece : public Button,
                    public IBeginDragHandler,
                    public IDragHandler,
                    public IEndDragHandler {
public:
    int piece = 0; ///< the piece's number: the cell it belongs in
    int cell = 0;  ///< the cell it lies in now
    Ref<DragPuzzle> puzzle;
    Ref<Image> image;
    bool dragging = false;

    void Awake() override;
    void Update() override;

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

    /// Draw offset from its cell's centre (board units).
    Vec2 offset() const { return offset_; }
    /// Starts gliding home from `from` (board units from its cell centre) over `seconds`.
    void GlideFrom(Vec2 from, float seconds);
    /// Stops any glide or drag: drawn exactly in its cell.
    void Settle();
    bool gliding() const { return glideLeft_ > 0; }

private:
    void ApplyOffset();
    Vec2 offset_{0};
    Vec2 glideStart_{0};
    float glideLeft_ = 0, glideTotal_ = 0;
    Vec2 grabLocal_{0};
};

} // namespace qb

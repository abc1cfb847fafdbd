#include "platform/dragpuzzle/PuzzlePiece.h"

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "platform/dragpuzzle/DragPuzzle.h"

#include <algorithm>

namespace qb {

QB_REFLECT(PuzzlePiece, qb::Button,
           QB_FIELD(piece) QB_FIELD(cell) QB_FIELD(puzzle) QB_FIELD(image) QB_FIELD(dragging));

namespace {
/// Canvas units a lifted piece grows by, so it reads as picked up.
constexpr float kLift = 10;
} // namespace

void PuzzlePiece::Update() {
    if (glideLeft_ <= 0 || dragging)
        return;
    // Unscaled: a piece let go just before a pause still lands in its cell.
    glideLeft_ = std::max(0.0f, glideLeft_ - Time::unscaledDeltaTime());
    const float t = glideTotal_ > 0 ? glideLeft_ / glideTotal_ : 0;
    offset_ = glideStart_ * (t * t); // eases in to the cell
    ApplyOffset();
}

void PuzzlePiece::Awake() {
    Button::Awake();
    // No press tint: the picked piece shows the puzzle's own highlight instead.
    pressedTint = {1, 1, 1, 1};
    onClick.AddListener([this] {
        if (DragPuzzle* p = puzzle.Get())
            p->OnPieceTapped(*this);
    });
}

void PuzzlePiece::OnBeginDrag(PointerEventData& e) {
    DragPuzzle* p = puzzle.Get();
    if (!p || !p->IsPlaying() || !p->board)
        return;
    dragging = true;
    glideLeft_ = 0;
    grabLocal_ = p->board->ScreenToLocal(e.pressPosition) - offset_;
    if (auto* rt = GetComponent<RectTransform>())
        rt->SetSizeDelta(rt->sizeDelta + Vec2(kLift));
    p->OnPieceLifted(*this);
    OnDrag(e);
}

void PuzzlePiece::OnDrag(PointerEventData& e) {
    DragPuzzle* p = puzzle.Get();
    if (!dragging || !p || !p->board)
        return;
    offset_ = p->board->ScreenToLocal(e.position) - grabLocal_;
    ApplyOffset();
}

void PuzzlePiece::OnEndDrag(PointerEventData& e) {
    DragPuzzle* p = puzzle.Get();
    const bool wasDragging = dragging;
    dragging = false;
    if (!p)
        return;
    if (wasDragging)
        p->OnPieceDropped(*this, e.position);
}

void PuzzlePiece::GlideFrom(Vec2 from, float seconds) {
    glideStart_ = offset_ = from;
    glideTotal_ = glideLeft_ = std::max(0.0f, seconds);
    if (glideLeft_ <= 0)
        offset_ = Vec2(0);
    ApplyOffset();
}

void PuzzlePiece::Settle() {
    glideLeft_ = 0;
    offset_ = Vec2(0);
    dragging = false;
    ApplyOffset();
}

void PuzzlePiece::ApplyOffset() {
    if (auto* rt = GetComponent<RectTransform>())
        rt->SetAnchoredPosition(offset_);
}

} // namespace qb

/*
 * Cuts a picture into UI tiles, deals them out of order and runs the round until the picture is
 * whole or the time is gone. cellOfPiece_ is the record of the board, indexed by piece number;
 * each piece's own cell field is a copy that must change with it. Awake loads, builds and deals in
 * that order, because each step uses what the one before produced. Drops and second taps both end
 * in SwapCells, which updates the record, starts the glides and tests for a finished picture. The
 * solved and timeUp flags close the round through IsPlaying, and Deal opens the next one by
 * clearing them.
 */
#include "platform/dragpuzzle/DragPuzzle.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiNavigation.h"
#include "platform/dragpuzzle/PuzzlePicture.h"
#include "platform/dragpuzzle/PuzzlePiece.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace qb {

// clang-format off
QB_REFLECT(DragPuzzle, qb::Component,
    QB_FIELD(rows)
    QB_FIELD(columns)
    QB_FIELD(timeLimit)
    QB_FIELD(gap)
    QB_FIELD(snapTime)
    QB_FIELD(board)
    QB_FIELD(peekImage)
    QB_FIELD(timerText)
    QB_FIELD(movesText)
    QB_FIELD(urgentColor)
    QB_FIELD(selectedTint)
    QB_FIELD(backgroundMusic)
    QB_FIELD(pickClip)
    QB_FIELD(swapClip)
    QB_FIELD(placedClip)
    QB_FIELD(returnClip)
    QB_FIELD(tickClip)
    QB_FIELD(timeUpClip)
    QB_FIELD(onPuzzleSolved)
    QB_FIELD(onTimeUp)
    QB_FIELD(pictureName)
    QB_FIELD(picturePath)
    QB_FIELD(timeLeft)
    QB_FIELD(moves)
    QB_FIELD(solved)
    QB_FIELD(timeUp)
    QB_OP(Restart));
// clang-format on

namespace {

/// Tile colours for pieces with no picture: distinct, so the numbers are not the only cue.
Color TileColor(int i, int n) {
    // The hue goes once round the colour circle over n tiles, with the three channels a third of a
    // turn apart and each between 0.2 and 0.9. Tile 0 gets red 0.9 and green and blue 0.375. The
    // max keeps n = 0 from dividing by zero.
    const float h = float(i) / float(std::max(1, n));
    auto ch = [h](float o) { return 0.55f + 0.35f * std::cos(6.2831853f * (h + o)); };
    return {ch(0), ch(1.0f / 3), ch(2.0f / 3), 1};
}

} // namespace

// ---- Lifecycle ------------------------------------------------------------------------------

void DragPuzzle::Awake() {
    pictureName = Settings::GetString(kTextureKey, kDefaultTexture);
    // The label's own colour must be saved before Deal, whose RefreshLabels call overwrites it
    // with either this saved colour or urgentColor.
    if (Text* t = timerText.Get())
        timerColor_ = t->color;
    LoadPicture();
    BuildPieces();
    Deal();
}

void DragPuzzle::Start() {
    if (IPuzzleAudio* audio = Audio())
        audio->PlayMusic(backgroundMusic);
}

void DragPuzzle::Update() {
    if (!IsPlaying() || Time::deltaTime() <= 0)
        return;
    // Clamped at zero so the labels do not show a negative time and the test below ends the round
    // on the frame that reaches it.
    timeLeft = std::max(0.0f, timeLeft - Time::deltaTime());
    // Rounding up makes a tick fall when a whole second is crossed: going from 10.02 to 9.99
    // changes whole from 11 to 10 and plays one. Zero is left out because the time-up sound takes
    // its place.
    const int whole = int(std::ceil(timeLeft));
    if (whole != lastTick_ && whole <= 10 && whole > 0)
        Play(tickClip);
    lastTick_ = whole;
    if (timeLeft <= 0) {
        // Set before the listeners run, so they see a closed round, and one that calls Restart has
        // its cleared flag left alone afterwards.
        timeUp = true;
        Finish();
        Play(timeUpClip);
        Log::Info("DragPuzzle: time is up");
        onTimeUp.Invoke();
    }
    RefreshLabels();
}

// ---- Picture and pieces ----------------------------------------------------------------------

std::string DragPuzzle::ResolvePicture(const std::string& name, std::string& error) {
    return ResolvePuzzlePicture(std::string(kTextureFolder), name, error);
}

void DragPuzzle::LoadPicture() {
    std::string error;
    picturePath = ResolvePicture(pictureName, error);
    if (!picturePath.empty())
        return;
    Log::Error("DragPuzzle: cannot use the picture '" + pictureName + "': " + error);
    // When the default itself has just failed, a second try would only repeat the error;
    // picturePath stays empty and the tiles get numbers.
    if (pictureName == kDefaultTexture)
        return;
    std::string fallbackError;
    picturePath = ResolvePicture(kDefaultTexture, fallbackError);
    if (picturePath.empty())
        Log::Error("DragPuzzle: the fallback picture '" + std::string(kDefaultTexture) +
                   "' cannot be used either (" + fallbackError + "); the pieces show numbers");
    else
        Log::Warning("DragPuzzle: dealing the picture '" + std::string(kDefaultTexture) +
                     "' instead");
}

// The field keeps the value it was given; layout code takes its grid size from here and from
// gridColumns, so its divisors are at least 2.
int DragPuzzle::gridRows() const {
    return std::clamp(rows, kMinGrid, kMaxGrid);
}
int DragPuzzle::gridColumns() const {
    return std::clamp(columns, kMinGrid, kMaxGrid);
}

Vec4 DragPuzzle::PieceUv(int piece) const {
    // In a 4 x 4 grid piece 5 is row 1, column 1, which gives x 0.25, y 1 - 2 x 0.25 = 0.5, and
    // width and height 0.25.
    const int r = gridRows(), c = gridColumns();
    const int row = piece / c, col = piece % c;
    const float w = 1.0f / float(c), h = 1.0f / float(r);
    // Rows count from the top; picture coordinates have v up.
    return {float(col) * w, 1.0f - float(row + 1) * h, w, h};
}

void DragPuzzle::BuildPieces() {
    if (rows != gridRows() || columns != gridColumns())
        Log::Warning("DragPuzzle: a " + std::to_string(rows) + " x " + std::to_string(columns) +
                     " grid is outside 2..8; dealing " + std::to_string(gridRows()) + " x " +
                     std::to_string(gridColumns()));
    if (peekImage && !picturePath.empty())
        peekImage->sprite = Sprite{picturePath};
    RectTransform* boardRect = board.Get();
    if (!boardRect) {
        Log::Error("DragPuzzle: no board to lay the pieces on");
        return;
    }
    // Pieces are appended in number order, so the index in pieces_ is the piece number, which
    // Piece relies on. They start in their home cells until Deal moves them.
    const int n = gridRows() * gridColumns();
    pieces_.clear();
    for (int i = 0; i < n; ++i) {
        GameObject* go =
            gameObject().engine().CreateObject("Piece" + std::to_string(i), gameObject().scene());
        go->SetLayer(boardRect->gameObject().layer());
        go->transform().SetParent(&boardRect->transform(), false);
        EnsureRect(*go->AddComponent<Image>());
        auto* img = go->GetComponent<Image>();
        if (!picturePath.empty()) {
            img->sprite = Sprite{picturePath};
            img->uvRect = PieceUv(i);
        } else {
            img->color = TileColor(i, n);
            GameObject* label = gameObject().engine().CreateObject("Number", gameObject().scene());
            label->SetLayer(go->layer());
            label->transform().SetParent(&go->transform(), false);
            auto* t = label->AddComponent<Text>();
            // The label covers the whole tile, so it must not catch the pointer in place of the
            // piece beneath it.
            t->raycastTarget = false;
            t->text = std::to_string(i + 1);
            t->fontSize = 40;
            t->alignment = TextAnchor::MiddleCenter;
            t->color = {0.15f, 0.12f, 0.1f, 1};
            auto* lr = label->GetComponent<RectTransform>();
            lr->SetAnchors({0, 0}, {1, 1});
            lr->SetSizeDelta({0, 0});
        }
        auto* p = go->AddComponent<PuzzlePiece>();
        p->piece = i;
        p->cell = i;
        p->puzzle = this;
        p->image = img;
        pieces_.push_back(p);
    }
    // Reached only when a board exists. Without one the flag stays false, and both Restart and
    // IsPlaying refuse.
    built_ = true;
}

std::vector<int> DragPuzzle::Shuffle(int n, RandomSource& rng) {
    // A negative n counts as zero. Sizes 0 and 1 return early, having no other order to offer, and
    // an empty list could not be rotated below.
    std::vector<int> order(size_t(std::max(0, n)));
    std::iota(order.begin(), order.end(), 0);
    if (n < 2)
        return order;
    // Fisher-Yates; a draw that lands back on the identity is rotated by one, which is
    // never the identity and keeps the shuffle a single draw (reproducible per seed).
    for (int i = n - 1; i > 0; --i)
        std::swap(order[size_t(i)], order[size_t(rng.Range(0, i + 1))]);
    bool identity = true;
    for (int i = 0; i < n && identity; ++i)
        identity = order[size_t(i)] == i;
    // For n = 4 the rotation turns 0,1,2,3 into 1,2,3,0, which leaves no piece at home.
    if (identity)
        std::rotate(order.begin(), order.begin() + 1, order.end());
    return order;
}

void DragPuzzle::Deal() {
    const int n = int(pieces_.size());
    // order[cell] = the piece dealt into that cell.
    const std::vector<int> order = Shuffle(n, gameObject().engine().random());
    // Turns the shuffle inside out, from piece by cell to cell by piece. An order of 2,0,1 puts
    // piece 2 in cell 0, so cellOfPiece_ becomes 1,2,0.
    cellOfPiece_.assign(size_t(n), 0);
    for (int cell = 0; cell < n; ++cell)
        cellOfPiece_[size_t(order[size_t(cell)])] = cell;
    timeLeft = std::max(0.0f, timeLimit);
    moves = 0;
    // Must be cleared before LayoutPieces, because PlaceInCell drops the gap between pieces while
    // solved is true.
    solved = false;
    timeUp = false;
    selected_ = -1;
    lastTick_ = int(std::ceil(timeLeft)); // no tick for the starting second
    LayoutPieces();
    RefreshLabels();
}

void DragPuzzle::Restart() {
    // A new round reuses the pieces and picture made in Awake; the stored picture name is not read
    // again.
    if (!built_)
        return;
    Deal();
    Log::Info("DragPuzzle: new round of '" + pictureName + "'");
}

void DragPuzzle::LayoutPieces() {
    // Brings the piece objects in line with cellOfPiece_ and clears any tint left by a tap. Pieces
    // whose object is gone are skipped.
    for (int i = 0; i < int(pieces_.size()); ++i)
        if (PuzzlePiece* p = pieces_[size_t(i)].Get()) {
            p->cell = cellOfPiece_[size_t(i)];
            PlaceInCell(*p, p->cell, false);
            if (p->image)
                p->image->color =
                    picturePath.empty() ? TileColor(i, int(pieces_.size())) : Color{1, 1, 1, 1};
        }
}

void DragPuzzle::PlaceInCell(PuzzlePiece& p, int cell, bool glide) {
    auto* rt = p.GetComponent<RectTransform>();
    if (!rt)
        return;
    const int c = gridColumns(), r = gridRows();
    const int row = cell / c, col = cell % c;
    // Anchors are fractions of the board, so a piece keeps its cell when the board is resized.
    // Rows count down while anchors count up, hence the subtraction from 1.
    const Vec2 min{float(col) / float(c), 1.0f - float(row + 1) / float(r)};
    const Vec2 max{float(col + 1) / float(c), 1.0f - float(row) / float(r)};
    // Where the piece is drawn now, as an offset from the new cell's centre.
    Vec2 from{0};
    if (glide && board) {
        const Vec2 size = board->size();
        // Must be worked out before SetAnchors replaces the old anchors. On a board 400 wide with
        // 4 columns, a resting piece going from column 0 to column 2 has centres 50 and 250, so it
        // starts at -200 and glides to zero.
        const Vec2 oldCentre = (rt->anchorMin + rt->anchorMax) * 0.5f * size + p.offset();
        const Vec2 newCentre = (min + max) * 0.5f * size;
        from = oldCentre - newCentre;
    }
    rt->SetAnchors(min, max);
    // A negative size delta makes the piece smaller than its cell by the gap; once solved it fills
    // the cell and the picture closes up.
    const float g = solved ? 0.0f : gap;
    rt->SetSizeDelta({-g, -g});
    if (glide)
        p.GlideFrom(from, snapTime);
    else
        p.Settle();
}

// ---- Moves
// ---------------------------------------------------------------------------------------

int DragPuzzle::CellOfPiece(int piece) const {
    return piece >= 0 && piece < pieceCount() ? cellOfPiece_[size_t(piece)] : -1;
}

int DragPuzzle::PieceAtCell(int cell) const {
    // A plain search is enough for at most 64 pieces and saves keeping a second table in step with
    // cellOfPiece_.
    for (int i = 0; i < pieceCount(); ++i)
        if (cellOfPiece_[size_t(i)] == cell)
            return i;
    return -1;
}

bool DragPuzzle::IsSolved() const {
    for (int i = 0; i < pieceCount(); ++i)
        if (cellOfPiece_[size_t(i)] != i)
            return false;
    // An empty board does not count as solved.
    return pieceCount() > 0;
}

bool DragPuzzle::IsPlaying() const {
    return built_ && !solved && !timeUp && Time::timeScale() > 0 && pieceCount() > 0;
}

bool DragPuzzle::SwapCells(int a, int b) {
    // All refusals come before any change, so a caller that gets false can simply send the piece
    // back, as OnPieceDropped does.
    if (!IsPlaying() || a == b || a < 0 || b < 0 || a >= pieceCount() || b >= pieceCount())
        return false;
    // Both searches succeed because cellOfPiece_ holds each cell exactly once; exchanging two
    // entries keeps it that way.
    const int pa = PieceAtCell(a), pb = PieceAtCell(b);
    cellOfPiece_[size_t(pa)] = b;
    cellOfPiece_[size_t(pb)] = a;
    ++moves;
    if (PuzzlePiece* p = Piece(pa)) {
        p->cell = b;
        PlaceInCell(*p, b, true);
    }
    if (PuzzlePiece* p = Piece(pb)) {
        p->cell = a;
        PlaceInCell(*p, a, true);
    }
    // Piece pa now lies in cell b and pb in cell a, so either equality means that a piece has just
    // come home.
    Play(pa == b || pb == a ? placedClip : swapClip);
    if (IsSolved()) {
        // Set before the pieces are placed again, since PlaceInCell reads it to drop the gap. The
        // anchors do not change this time, so each glide carries on from the piece's current
        // offset.
        solved = true;
        Finish();
        for (auto& ref : pieces_)
            if (PuzzlePiece* p = ref.Get())
                PlaceInCell(*p, p->cell, true); // close the gaps: the picture is whole
        Log::Info("DragPuzzle: solved in " + std::to_string(moves) + " moves");
        onPuzzleSolved.Invoke();
    }
    RefreshLabels();
    return true;
}

PuzzlePiece* DragPuzzle::Piece(int piece) const {
    return piece >= 0 && piece < int(pieces_.size()) ? pieces_[size_t(piece)].Get() : nullptr;
}

Vec2 DragPuzzle::CellCentreOnScreen(int cell) const {
    if (!board || cell < 0 || cell >= pieceCount())
        return Vec2(0);
    const Rect r = board->screenRect();
    const int c = gridColumns(), rowsN = gridRows();
    // Cell 5 of a 4 x 4 board gives u = 1.5 / 4 = 0.375 and v = 1 - 0.375 = 0.625.
    const float u = (float(cell % c) + 0.5f) / float(c);
    const float v = 1.0f - (float(cell / c) + 0.5f) / float(rowsN);
    return {r.x + u * r.width, r.y + v * r.height};
}

int DragPuzzle::CellAtScreen(Vec2 screen) const {
    if (!board)
        return -1;
    const Rect r = board->screenRect();
    // An empty rectangle is refused first, as its size is a divisor below.
    if (r.width <= 0 || r.height <= 0 || !r.Contains(screen))
        return -1;
    const int c = gridColumns(), rowsN = gridRows();
    // With 4 columns, a point 60 % across gives int(2.4) = 2. The clamp keeps a point exactly on
    // the far edge in the last column instead of one past it.
    const int col = std::clamp(int((screen.x - r.x) / r.width * float(c)), 0, c - 1);
    const int row =
        std::clamp(int((1.0f - (screen.y - r.y) / r.height) * float(rowsN)), 0, rowsN - 1);
    return row * c + col;
}

void DragPuzzle::OnPieceLifted(PuzzlePiece& p) {
    // Starting a drag cancels a first tap that was waiting for its partner.
    if (selected_ >= 0)
        if (PuzzlePiece* s = Piece(selected_); s && s->image)
            s->image->color = {1, 1, 1, 1};
    selected_ = -1;
    // Drawn above every other piece while it moves.
    p.transform().SetSiblingIndex(int(p.transform().parent()->children().size()) - 1);
    Play(pickClip);
}

void DragPuzzle::OnPieceDropped(PuzzlePiece& p, Vec2 screen) {
    const int target = CellAtScreen(screen);
    // SwapCells also refuses when the round has ended or is paused, so a piece dropped then glides
    // back to its own cell. After a successful swap it has already started the glide and the
    // sound.
    if (target < 0 || target == p.cell || !SwapCells(p.cell, target)) {
        PlaceInCell(p, p.cell, true);
        Play(returnClip);
    }
}

void DragPuzzle::OnPieceTapped(PuzzlePiece& p) {
    if (!IsPlaying())
        return;
    auto tint = [this](int piece, bool on) {
        if (PuzzlePiece* s = Piece(piece); s && s->image)
            s->image->color = on ? selectedTint : Color{1, 1, 1, 1};
    };
    if (selected_ < 0) {
        selected_ = p.piece;
        tint(selected_, true);
        Play(pickClip);
        return;
    }
    const int first = selected_;
    tint(first, false);
    selected_ = -1;
    if (first == p.piece) {
        Play(returnClip);
        return;
    }
    PuzzlePiece* a = Piece(first);
    // Kept now because the swap changes p.cell, and the focus step below needs the cell where the
    // tap happened.
    const int cursor = p.cell;
    if (!a || !SwapCells(a->cell, cursor))
        return;
    // Pressed with the keyboard focus on it: the focus stays on the cell (now holding the
    // other piece), drawn on top so nothing covers it while the two glide past each other.
    UiNavigation* nav = UiNavigation::Get();
    if (nav && nav->focused() == &p.gameObject())
        if (PuzzlePiece* now = Piece(PieceAtCell(cursor))) {
            now->transform().SetSiblingIndex(int(now->transform().parent()->children().size()) - 1);
            nav->SetFocus(&now->gameObject());
        }
}

// ---- Presentation
// ---------------------------------------------------------------------------------

void DragPuzzle::Play(const std::shared_ptr<AudioClip>& clip) {
    if (!clip)
        return;
    if (IPuzzleAudio* audio = Audio())
        audio->PlaySFXSound(clip);
}

IPuzzleAudio* DragPuzzle::Audio() const {
    // Searched on each call, so the audio component may be added or removed during play.
    // IPuzzleAudio is not itself a Component, hence the dynamic cast; the first match not
    // destroyed is used.
    for (auto& c : gameObject().components())
        if (auto* audio = dynamic_cast<IPuzzleAudio*>(c.get()); audio && !c->IsDestroyed())
            return audio;
    return nullptr;
}

void DragPuzzle::RefreshLabels() {
    if (Text* t = timerText.Get()) {
        // Rounded up as in Update, so the label and the ticks change together and 0:00 appears
        // only when no time is left. 65 seconds reads 1:05.
        const int whole = int(std::ceil(timeLeft));
        const int s = whole % 60;
        t->text = std::to_string(whole / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
        t->color = whole <= 10 ? urgentColor : timerColor_;
    }
    if (Text* t = movesText.Get())
        t->text = std::to_string(moves) + (moves == 1 ? " move" : " moves");
}

void DragPuzzle::Finish() {
    // Shared by both endings of a round. With no piece selected the index is -1, for which Piece
    // returns nullptr.
    if (PuzzlePiece* s = Piece(selected_); s && s->image)
        s->image->color = {1, 1, 1, 1};
    for (auto& ref : pieces_)
        if (PuzzlePiece* p = ref.Get())
            p->dragging = false;
    selected_ = -1;
}

} // namespace qb

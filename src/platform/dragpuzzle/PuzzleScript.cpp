// Scenario commands of the picture puzzle (the first DragPuzzle in the loaded scenes):
//   puzzle drag A B          drags piece A with the finger onto the cell where piece B lies:
//                            down on A, two moves, up over B, one frame each (real touches,
//                            so whatever covers the board gets them first), then waits for
//                            the pieces to settle
//   puzzle drag A cell N     the same onto cell N
//   puzzle solve [N]         drags pieces home in cell order until N cells (default: all)
//                            hold their own piece; fails if a drag does not land
//   puzzle show              prints the board: the piece in each cell, row by row
//   expect puzzle solved true|false
//   expect puzzle piece A cell OP N
//   expect puzzle home OP N  how many pieces lie in their own cell
//   expect puzzle focus cell OP N   the cell of the piece with the keyboard focus (-1: none)
#include "engine/core/FieldTraits.h"
#include "engine/core/Script.h"
#include "engine/core/ScriptTargets.h"
#include "engine/core/StrCat.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiNavigation.h"
#include "platform/dragpuzzle/DragPuzzle.h"
#include "platform/dragpuzzle/PuzzlePiece.h"

#include <functional>
#include <memory>

namespace qb {
namespace {

using Step = std::function<bool(ScriptContext&)>;

DragPuzzle* Find(ScriptContext& ctx) {
    auto* p = dynamic_cast<DragPuzzle*>(FindComponentOfType(ctx.engine, "DragPuzzle"));
    if (!p)
        ctx.Fail("no active DragPuzzle in the loaded scenes");
    return p;
}

bool PieceNumber(ScriptContext& ctx, DragPuzzle& p, const std::string& text, int& out) {
    if (!ParseInt(Unquote(text), out) || out < 0 || out >= p.pieceCount())
        return ctx.Fail("expected a piece number 0.." + std::to_string(p.pieceCount() - 1) +
                        ", got '" + text + "'");
    return true;
}

int HomeCount(const DragPuzzle& p) {
    int n = 0;
    for (int i = 0; i < p.pieceCount(); ++i)
        n += p.CellOfPiece(i) == i;
    return n;
}

/// Runs `steps` one per frame (each step's frame runs after it), then `done`.
void RunSteps(ScriptContext& ctx, std::shared_ptr<std::vector<Step>> steps, size_t i, Step done) {
    ctx.afterFrames.push_back([steps, i, done](ScriptContext& c) {
        if (i < steps->size()) {
            if (!(*steps)[i](c))
                return false;
            c.framesToRun += 1;
            RunSteps(c, steps, i + 1, done);
            return true;
        }
        return done ? done(c) : true;
    });
}

/// A finger drag from one screen point to another, with two moves between.
std::shared_ptr<std::vector<Step>> DragSteps(Vec2 from, Vec2 to) {
    auto touch = [](int phase, Vec2 at) -> Step {
        return [phase, at](ScriptContext& c) {
            auto* in = c.engine.GetSystem<InputSystem>();
            if (!in)
                return c.Fail("the input module is not running");
            if (phase == 0)
                in->TouchDown(InputSystem::kMouseFinger, at);
            else if (phase == 1)
                in->TouchMove(InputSystem::kMouseFinger, at);
            else
                in->TouchUp(InputSystem::kMouseFinger, at);
            return true;
        };
    };
    // The frame after the release, the pieces glide into their cells: wait that out, as a
    // player would, so the next drag starts on a settled board.
    auto settle = [](ScriptContext& c) {
        DragPuzzle* p = Find(c);
        if (!p)
            return false;
        int frames = 0;
        for (int i = 0; i < p->pieceCount(); ++i)
            if (PuzzlePiece* piece = p->Piece(i); piece && piece->gliding())
                frames = 8;
        c.framesToRun += frames;
        return true;
    };
    return std::make_shared<std::vector<Step>>(std::vector<Step>{
        touch(0, from), touch(1, from + (to - from) * 0.5f), touch(1, to), touch(2, to), settle});
}

/// One pass of `puzzle solve`: drags the first piece that is not home, then checks it landed.
bool SolveNext(ScriptContext& ctx, int target) {
    DragPuzzle* p = Find(ctx);
    if (!p)
        return false;
    if (p->IsSolved() || HomeCount(*p) >= target)
        return true;
    int piece = 0;
    while (piece < p->pieceCount() && p->CellOfPiece(piece) == piece)
        ++piece;
    const Vec2 from = p->CellCentreOnScreen(p->CellOfPiece(piece));
    const Vec2 to = p->CellCentreOnScreen(piece);
    RunSteps(ctx, DragSteps(from, to), 0, [piece, target](ScriptContext& c) {
        DragPuzzle* q = Find(c);
        if (!q)
            return false;
        if (q->CellOfPiece(piece) != piece)
            return c.Fail("puzzle solve: piece " + std::to_string(piece) +
                          " did not land in its cell (is something covering the board, or is "
                          "the round over?)");
        return SolveNext(c, target);
    });
    return true;
}

bool PuzzleCommand(ScriptContext& ctx, const ScriptArgs& a) {
    DragPuzzle* p = Find(ctx);
    if (!p)
        return false;
    const bool toCell = a.size() == 4 && a[0] == "drag" && a[2] == "cell";
    if ((a.size() == 3 && a[0] == "drag") || toCell) {
        int from = 0, onto = 0;
        if (!PieceNumber(ctx, *p, a[1], from) || !PieceNumber(ctx, *p, a.back(), onto))
            return false;
        const int target = toCell ? onto : p->CellOfPiece(onto);
        RunSteps(
            ctx,
            DragSteps(p->CellCentreOnScreen(p->CellOfPiece(from)), p->CellCentreOnScreen(target)),
            0, nullptr);
        return true;
    }
    if ((a.size() == 1 || a.size() == 2) && a[0] == "solve") {
        int target = p->pieceCount();
        if (a.size() == 2 && (!ParseInt(a[1], target) || target < 0))
            return ctx.Fail("expected a number of cells, got '" + a[1] + "'");
        return SolveNext(ctx, target);
    }
    if (a.size() == 1 && a[0] == "show") {
        std::string line;
        const int n = p->pieceCount();
        int cols = 1;
        while (cols * cols < n)
            ++cols;
        for (int cell = 0; cell < n; ++cell) {
            line += StrCat(cell % cols ? " " : "", std::to_string(p->PieceAtCell(cell)));
            if (cell % cols == cols - 1 || cell == n - 1) {
                ctx.output.push_back("puzzle: " + line);
                line.clear();
            }
        }
        return true;
    }
    return ctx.Fail(
        "usage: puzzle drag A B | puzzle drag A cell N | puzzle solve [N] | puzzle show");
}

bool ExpectPuzzle(ScriptContext& ctx, const ScriptArgs& a) {
    DragPuzzle* p = Find(ctx);
    if (!p)
        return false;
    if (a.size() == 2 && a[0] == "solved")
        return ctx.Check("puzzle solved", p->IsSolved() ? "true" : "false", "==", a[1]);
    if (a.size() == 5 && a[0] == "piece" && a[2] == "cell") {
        int piece = 0;
        if (!PieceNumber(ctx, *p, a[1], piece))
            return false;
        return ctx.Check("cell of piece " + a[1], std::to_string(p->CellOfPiece(piece)), a[3],
                         a[4]);
    }
    if (a.size() == 4 && a[0] == "focus" && a[1] == "cell") {
        const UiNavigation* nav = UiNavigation::Get();
        const GameObject* go = nav ? nav->focused() : nullptr;
        const PuzzlePiece* piece = go ? go->GetComponent<PuzzlePiece>() : nullptr;
        return ctx.Check("cell of the focused piece", std::to_string(piece ? piece->cell : -1),
                         a[2], a[3]);
    }
    if (a.size() == 3 && a[0] == "home")
        return ctx.Check("pieces home", std::to_string(HomeCount(*p)), a[1], a[2]);
    return ctx.Fail(
        "usage: expect puzzle solved true|false | piece A cell OP N | home OP N | focus cell OP N");
}

} // namespace

QB_SCRIPT_COMMAND(puzzle, PuzzleCommand);
QB_SCRIPT_EXPECT(puzzle, ExpectPuzzle);

} // namespace qb

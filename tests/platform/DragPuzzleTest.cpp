// The picture puzzle: dealing, the shuffle, swaps and the solved test, dragging with the
// finger, the countdown and its pause, and pictures that cannot be used.
#include "../engine/ui/UiFixture.h"

#include "platform/dragpuzzle/DragPuzzle.h"
#include "platform/dragpuzzle/PuzzlePiece.h"

#include <algorithm>
#include <numeric>
#include <set>

namespace qb::test {
namespace {

// Points the engine at the content tree that holds the puzzle pictures. It is a function because
// the base fixture needs the definition in its constructor call, before any member of the derived
// fixture exists.
EngineDef PuzzleContent() {
    EngineDef d;
    d.contentRoot = QB_TEST_DATA "/puzzle";
    return d;
}

/// Records what the puzzle plays.
struct AudioProbe : Component, IPuzzleAudio {
    std::vector<std::string> played;
    std::string music;
    // Only the latest music is kept, and a null clip clears the name. Sounds below are appended in
    // order, and null ones are left out, so the last entry names a real clip.
    void PlayMusic(std::shared_ptr<AudioClip> c) override { music = c ? c->name() : ""; }
    void PlaySFXSound(std::shared_ptr<AudioClip> c) override {
        if (c)
            played.push_back(c->name());
    }
};

// Deals a puzzle on a square board and plays it by direct swaps or by simulated touches. `Deal`
// sets up the scene and has to come first, because `puzzle` and `audio` are null until then. The
// helpers below it work on the puzzle it stored, and the counters record how often the solved and
// time-up events were raised.
struct DragPuzzleTest : UiFixture {
    DragPuzzleTest() : UiFixture(PuzzleContent()) {}
    DragPuzzle* puzzle = nullptr;
    AudioProbe* audio = nullptr;
    int solvedEvents = 0, timeUpEvents = 0;

    // Every clip has the same format, since the tests tell them apart by name alone.
    static std::shared_ptr<AudioClip> Clip(const char* name) {
        return AudioClip::Create(name, 100, 1, 44100);
    }

    /// A 400 × 400 board at (100, 100) on the canvas, `n` × `n`, picture `name` stored (or none).
    DragPuzzle* Deal(int n, const char* name, float timeLimit = 60) {
        // A null name leaves the setting unwritten, which is how a test reaches the default
        // picture.
        if (name)
            engine.settings().SetString("PuzzleTextureName", name);
        RectTransform* board = Box("Board", root, {100, 100}, {400, 400});
        board->gameObject().AddComponent<Image>();
        GameObject* go = Make("Puzzle");
        // The probe goes on the same object as the puzzle and before it wakes, so it is there when
        // the music starts.
        audio = go->AddComponent<AudioProbe>();
        go->SetActive(false); // fields first, then Awake as content would
        puzzle = go->AddComponent<DragPuzzle>();
        // One assignment sets both counts, so the boards dealt here are square.
        puzzle->rows = puzzle->columns = n;
        puzzle->timeLimit = timeLimit;
        puzzle->board = board;
        puzzle->backgroundMusic = Clip("music");
        puzzle->pickClip = Clip("pick");
        puzzle->swapClip = Clip("swap");
        puzzle->placedClip = Clip("placed");
        puzzle->returnClip = Clip("return");
        puzzle->tickClip = Clip("tick");
        puzzle->timeUpClip = Clip("timeup");
        // The listeners are attached while the object is inactive, so no event can be raised
        // before they are in place.
        puzzle->onPuzzleSolved.AddListener([this] { ++solvedEvents; });
        puzzle->onTimeUp.AddListener([this] { ++timeUpEvents; });
        go->SetActive(true);
        Frames(1);
        return puzzle;
    }
    /// Swaps cells until every piece is home; returns the number of swaps.
    int SolveBySwaps() {
        // Brings piece 0 home, then piece 1 and so on. A later swap touches only cells of pieces
        // not yet placed, so finished ones stay put. With pieces 0, 1, 2 in cells 2, 0, 1,
        // swapping cells 2 and 0 brings piece 0 home and puts piece 1 in cell 2. Swapping 2 and 1
        // then settles the rest: two swaps for three pieces.
        int swaps = 0;
        for (int piece = 0; piece < puzzle->pieceCount(); ++piece)
            if (puzzle->CellOfPiece(piece) != piece) {
                EXPECT_TRUE(puzzle->SwapCells(puzzle->CellOfPiece(piece), piece));
                ++swaps;
            }
        return swaps;
    }
    // Goes through the halfway point and runs a frame after each touch event, so the puzzle sees a
    // press, two moves and a release instead of one jump.
    void Drag(Vec2 from, Vec2 to) {
        in.TouchDown(0, from);
        Frames(1);
        in.TouchMove(0, from + (to - from) * 0.5f);
        Frames(1);
        in.TouchMove(0, to);
        Frames(1);
        in.TouchUp(0, to);
        Frames(1);
    }
};

TEST(DragPuzzleShuffle, IsAlwaysAPermutationAndNeverAlreadySolved) {
    // Seven sizes with 300 seeds each make 2100 deals. Small sizes matter most, because a random
    // order of few pieces is often the solved one.
    for (int n : {2, 3, 4, 9, 16, 25, 64})
        for (uint64_t seed = 0; seed < 300; ++seed) {
            RandomSource rng(seed);
            std::vector<int> order = DragPuzzle::Shuffle(n, rng);
            std::vector<int> identity(static_cast<size_t>(n));
            std::iota(identity.begin(), identity.end(), 0);
            // This has to be checked before the sort, which turns any correct deal into the
            // identity.
            ASSERT_NE(order, identity) << n << " pieces, seed " << seed;
            std::sort(order.begin(), order.end());
            ASSERT_EQ(order, identity) << "every piece dealt exactly once";
        }
    // Two pieces have one other order: the swap.
    RandomSource rng(3);
    EXPECT_EQ(DragPuzzle::Shuffle(2, rng), (std::vector<int>{1, 0}));
    // A single piece has no other order, so this is the one size where the solved order comes
    // back.
    EXPECT_EQ(DragPuzzle::Shuffle(1, rng), (std::vector<int>{0}));
}

TEST(DragPuzzleShuffle, SameSeedSameDeal) {
    // Two sources share a seed because drawing from a source advances it. Using `a` twice would
    // not repeat the deal.
    RandomSource a(42), b(42), c(43);
    const auto da = DragPuzzle::Shuffle(16, a);
    EXPECT_EQ(da, DragPuzzle::Shuffle(16, b));
    EXPECT_NE(da, DragPuzzle::Shuffle(16, c));
}

struct DragPuzzleBoard : DragPuzzleTest {
    DragPuzzleBoard() = default;
};

TEST_F(DragPuzzleBoard, DealsTheStoredPictureCutIntoItsPartsAndStartsUnsolved) {
    Deal(3, "7");
    EXPECT_EQ(puzzle->pictureName, "7");
    EXPECT_EQ(puzzle->picturePath, "PuzzleTexture/7");
    ASSERT_EQ(puzzle->pieceCount(), 9);
    EXPECT_FALSE(puzzle->IsSolved());
    EXPECT_FALSE(puzzle->solved);
    EXPECT_EQ(audio->music, "music") << "the music starts through the audio component";
    // Nine pieces in nine different cells means that no cell is empty or doubled.
    std::set<int> cells;
    for (int i = 0; i < 9; ++i) {
        PuzzlePiece* p = puzzle->Piece(i);
        ASSERT_NE(p, nullptr);
        cells.insert(puzzle->CellOfPiece(i));
        EXPECT_EQ(p->cell, puzzle->CellOfPiece(i));
        EXPECT_EQ(p->image->sprite.path, "PuzzleTexture/7");
    }
    EXPECT_EQ(cells.size(), 9u);
    // Piece 0 is the top-left ninth of the picture (v up), piece 5 the middle-right one.
    const Vec4 uv0 = puzzle->Piece(0)->image->uvRect;
    EXPECT_NEAR(uv0.x, 0, 1e-5);
    EXPECT_NEAR(uv0.y, 2.0f / 3, 1e-5);
    EXPECT_NEAR(uv0.z, 1.0f / 3, 1e-5);
    const Vec4 uv5 = puzzle->Piece(5)->image->uvRect;
    EXPECT_NEAR(uv5.x, 2.0f / 3, 1e-5);
    EXPECT_NEAR(uv5.y, 1.0f / 3, 1e-5);
    // Each piece is drawn over the cell it lies in.
    for (int i = 0; i < 9; ++i) {
        // The check goes from the drawn rectangle back to a cell, so it fails if the drawing and
        // the bookkeeping disagree.
        const Rect r = puzzle->Piece(i)->GetComponent<RectTransform>()->screenRect();
        const Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
        EXPECT_EQ(puzzle->CellAtScreen(centre), puzzle->CellOfPiece(i)) << "piece " << i;
    }
}

TEST_F(DragPuzzleBoard, WithNoStoredNameDealsPanda) {
    Deal(4, nullptr);
    EXPECT_EQ(puzzle->pictureName, "Panda");
    EXPECT_EQ(puzzle->picturePath, "PuzzleTexture/Panda");
    EXPECT_EQ(puzzle->pieceCount(), 16);
}

TEST_F(DragPuzzleBoard, SwapsUntilSolvedThenRaisesSolvedOnceAndTakesNoMoreMoves) {
    Deal(4, "7");
    const int swaps = SolveBySwaps();
    EXPECT_TRUE(puzzle->IsSolved());
    EXPECT_TRUE(puzzle->solved);
    EXPECT_EQ(solvedEvents, 1);
    // Each successful swap counts as one move, so the helper's count has to match.
    EXPECT_EQ(puzzle->moves, swaps);
    EXPECT_FALSE(puzzle->SwapCells(0, 1)) << "a solved board takes no moves";
    EXPECT_TRUE(puzzle->IsSolved());
    EXPECT_EQ(solvedEvents, 1);
    EXPECT_EQ(audio->played.back(), "placed") << "the last swap brought a piece home";
    // Invalid swaps change nothing.
    puzzle->Restart();
    const int c0 = puzzle->CellOfPiece(0);
    // A 4 × 4 board has cells 0 to 15. The pairs are a cell with itself, one below the range, one
    // just past it, and two outside it.
    for (auto [a, b] : std::vector<std::pair<int, int>>{{0, 0}, {-1, 2}, {3, 16}, {16, 17}})
        EXPECT_FALSE(puzzle->SwapCells(a, b)) << a << " " << b;
    EXPECT_EQ(puzzle->CellOfPiece(0), c0);
    EXPECT_EQ(puzzle->moves, 0);
}

TEST_F(DragPuzzleBoard, APieceFollowsTheFingerAndSwapsWhereItIsDropped) {
    Deal(3, "7");
    // Cells 0 and 8 are opposite corners of the 3 × 3 board, so the drag crosses the whole
    // picture.
    const int piece = puzzle->PieceAtCell(0);
    const int other = puzzle->PieceAtCell(8);
    const Vec2 from = puzzle->CellCentreOnScreen(0), to = puzzle->CellCentreOnScreen(8);
    in.TouchDown(0, from);
    Frames(1);
    in.TouchMove(0, from + Vec2(60, -40));
    Frames(1);
    PuzzlePiece* p = puzzle->Piece(piece);
    EXPECT_TRUE(p->dragging);
    EXPECT_NEAR(p->offset().x, 60, 0.5f) << "the grab point stays under the finger";
    EXPECT_NEAR(p->offset().y, -40, 0.5f);
    // Siblings are drawn in order, so the last index puts the piece on top.
    EXPECT_EQ(p->transform().GetSiblingIndex(), int(p->transform().parent()->children().size()) - 1)
        << "the lifted piece draws above the others";
    EXPECT_EQ(audio->played.back(), "pick");
    in.TouchMove(0, to);
    Frames(1);
    in.TouchUp(0, to);
    Frames(1);
    // The cells change at the drop, while the picture is still on its way. Game logic therefore
    // need not wait for the glide.
    EXPECT_EQ(puzzle->CellOfPiece(piece), 8);
    EXPECT_EQ(puzzle->CellOfPiece(other), 0);
    EXPECT_EQ(puzzle->moves, 1);
    EXPECT_FALSE(p->dragging);
    EXPECT_TRUE(p->gliding()) << "it glides into the cell";
    // Ten frames, a third of a second, are enough for the glide to end with the offset at exactly
    // zero.
    Frames(10);
    EXPECT_FALSE(p->gliding());
    EXPECT_EQ(p->offset(), Vec2(0));

    // Dropped off the board, or on its own cell: it goes back and nothing is counted.
    const int at = puzzle->CellOfPiece(piece);
    // The board starts at (100, 100), so (20, 20) lies outside it.
    Drag(puzzle->CellCentreOnScreen(at), {20, 20});
    EXPECT_EQ(puzzle->CellOfPiece(piece), at);
    EXPECT_EQ(audio->played.back(), "return");
    // A cell is about 133 wide, so 30 to the side of its centre is still the same cell. Both drops
    // leave the count at the one move made earlier.
    Drag(puzzle->CellCentreOnScreen(at), puzzle->CellCentreOnScreen(at) + Vec2(30, 0));
    EXPECT_EQ(puzzle->CellOfPiece(piece), at);
    EXPECT_EQ(puzzle->moves, 1);
}

TEST_F(DragPuzzleBoard, TwoTapsSwapTwoPieces) {
    Deal(3, "7");
    const int a = puzzle->PieceAtCell(1), b = puzzle->PieceAtCell(5);
    Tap(puzzle->CellCentreOnScreen(1));
    EXPECT_EQ(puzzle->Piece(a)->image->color, puzzle->selectedTint) << "the first tap picks";
    Tap(puzzle->CellCentreOnScreen(5));
    EXPECT_EQ(puzzle->CellOfPiece(a), 5);
    EXPECT_EQ(puzzle->CellOfPiece(b), 1);
    // After the swap the tint is gone, so no piece is left picked for the next tap.
    EXPECT_EQ(puzzle->Piece(a)->image->color, Color(1, 1, 1, 1));
    // Tapping the picked piece again puts it down.
    Tap(puzzle->CellCentreOnScreen(2));
    Tap(puzzle->CellCentreOnScreen(2));
    // Still the one move from the swap above, because picking a piece and putting it down is not
    // counted.
    EXPECT_EQ(puzzle->moves, 1);
    // Pieces are buttons: pressing two (keyboard focus and Enter do this) swaps them too.
    const int c = puzzle->PieceAtCell(3), d = puzzle->PieceAtCell(7);
    // The first press picks and the second swaps, sharing the path of the taps.
    EXPECT_TRUE(puzzle->Piece(c)->Press());
    EXPECT_TRUE(puzzle->Piece(d)->Press());
    EXPECT_EQ(puzzle->CellOfPiece(c), 7);
    EXPECT_EQ(puzzle->CellOfPiece(d), 3);
    EXPECT_EQ(puzzle->moves, 2);
}

TEST_F(DragPuzzleBoard, CountdownStopsAtTimeScaleZeroAndRunsOutOnce) {
    Deal(3, "7", 5);
    Frames(30); // one second at 30 frames per second
    EXPECT_NEAR(puzzle->timeLeft, 4, 0.1f);
    // The countdown follows scaled time, so two seconds of frames at scale zero take nothing off
    // it.
    engine.time().timeScale = 0;
    Frames(60);
    EXPECT_NEAR(puzzle->timeLeft, 4, 0.1f) << "paused: the countdown is frozen";
    EXPECT_FALSE(puzzle->SwapCells(0, 1)) << "and the board takes no moves";
    engine.time().timeScale = 1;
    // Five seconds of frames against about four left: the time stops at exactly zero instead of
    // going below.
    Frames(150);
    EXPECT_EQ(puzzle->timeLeft, 0);
    EXPECT_TRUE(puzzle->timeUp);
    EXPECT_EQ(timeUpEvents, 1);
    EXPECT_EQ(audio->played.back(), "timeup");
    EXPECT_EQ(std::count(audio->played.begin(), audio->played.end(), "tick"), 4)
        << "a tick for each of the last seconds (4, 3, 2, 1)";
    EXPECT_FALSE(puzzle->SwapCells(0, 1));
    // Another second after the end must not raise the event again.
    Frames(30);
    EXPECT_EQ(timeUpEvents, 1);
    EXPECT_EQ(solvedEvents, 0);

    puzzle->Restart();
    EXPECT_FALSE(puzzle->timeUp);
    // The full limit is back, not what was left of the old countdown.
    EXPECT_EQ(puzzle->timeLeft, 5);
    EXPECT_FALSE(puzzle->IsSolved());
    EXPECT_TRUE(puzzle->SwapCells(0, 1));
}

TEST_F(DragPuzzleBoard, TimerLabelShowsMinutesAndSeconds) {
    RectTransform* label = Box("Timer", root, {0, 600}, {100, 40});
    auto* text = label->gameObject().AddComponent<Text>();
    engine.settings().SetString("PuzzleTextureName", "7");
    RectTransform* board = Box("Board", root, {100, 100}, {300, 300});
    GameObject* go = Make("Puzzle");
    // The scene is built by hand instead of through `Deal`, because the label has to be set before
    // the puzzle wakes.
    go->SetActive(false);
    puzzle = go->AddComponent<DragPuzzle>();
    puzzle->board = board;
    puzzle->timerText = text;
    puzzle->timeLimit = 75;
    go->SetActive(true);
    Frames(1);
    // 75 seconds are one minute and 15. A frame has already passed, so the label rounds the
    // remaining time up to still show the full limit.
    EXPECT_EQ(text->text, "1:15");
    puzzle->timeLeft = 9.5f;
    Frames(1);
    // Just under 9.5 seconds are left after the frame, and rounding up gives 10. By then the label
    // has already taken the urgent colour.
    EXPECT_EQ(text->text, "0:10");
    EXPECT_EQ(text->color, puzzle->urgentColor);
}

TEST_F(DragPuzzleBoard, PicturesThatCannotBeUsedAreReportedAndPandaIsDealt) {
    struct Case {
        const char* name;
        const char* why;
    };
    // The first three have the form of a name but lead to no usable picture. The others are
    // refused for their form: a name may not contain a path.
    const Case cases[] = {
        {"Missing", "no picture at resource path 'PuzzleTexture/Missing'"},
        {"Broken", "cannot be read"},
        {"Tiny", "too small"},
        {"../Audio/Bark", "not a picture name"},
        {"7/../../x", "not a picture name"},
        {"sub/7", "not a picture name"},
        {"", "not a picture name"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Failure is an empty path together with a reason in `error`, and the reason has to tell
        // the cases apart.
        EXPECT_EQ(DragPuzzle::ResolvePicture(c.name, error), "") << c.name;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.name << ": " << error;
    }
    Deal(3, "Broken");
    EXPECT_TRUE(capture.Contains("DragPuzzle: cannot use the picture 'Broken'"));
    // The stored name was bad, so both the path and the pieces' sprites have to show the fallback.
    EXPECT_EQ(puzzle->picturePath, "PuzzleTexture/Panda");
    EXPECT_EQ(puzzle->Piece(0)->image->sprite.path, "PuzzleTexture/Panda");
    EXPECT_EQ(SolveBySwaps() >= 1, true) << "the fallback picture plays as any other";
    EXPECT_TRUE(puzzle->solved);
}

TEST(DragPuzzleNoPicture, WithoutAnyPictureThePiecesShowNumbers) {
    EngineDef d;
    d.contentRoot = QB_TEST_DATA "/hud"; // a content tree with no puzzle pictures
    // The engine and a bare canvas are built here because the fixture's content always includes
    // the pictures.
    Engine engine(d);
    LogCapture capture(engine.log());
    engine.scenes().CreateScene("Test");
    engine.settings().SetString("PuzzleTextureName", "7");
    GameObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* boardGo = engine.CreateObject("Board");
    boardGo->transform().SetParent(&canvas->transform(), false);
    auto* board = boardGo->AddComponent<RectTransform>();
    GameObject* go = engine.CreateObject("Puzzle");
    go->SetActive(false);
    auto* puzzle = go->AddComponent<DragPuzzle>();
    puzzle->rows = puzzle->columns = 3;
    puzzle->board = board;
    go->SetActive(true);
    engine.StepFrame();
    // Neither the stored picture nor the fallback exists in this tree, so the path stays empty and
    // the board is dealt without a picture.
    EXPECT_TRUE(capture.Contains("cannot be used either"));
    EXPECT_EQ(puzzle->picturePath, "");
    ASSERT_EQ(puzzle->pieceCount(), 9);
    EXPECT_TRUE(puzzle->Piece(4)->image->sprite.empty());
    auto* number = puzzle->Piece(4)->GetComponentInChildren<Text>();
    ASSERT_NE(number, nullptr);
    // Pieces count from zero and their labels from one, so piece 4 shows 5.
    EXPECT_EQ(number->text, "5");
    EXPECT_FALSE(puzzle->IsSolved());
}

TEST_F(DragPuzzleBoard, GridSizeIsKeptInsideTheSupportedRange) {
    Deal(12, "7");
    // A request for 12 is reduced to 8, which gives 8 × 8 = 64 pieces instead of 144, and a
    // message in the log.
    EXPECT_EQ(puzzle->pieceCount(), 64);
    EXPECT_TRUE(capture.Contains("outside 2..8"));
}

} // namespace
} // namespace qb::test

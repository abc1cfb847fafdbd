#pragma once
// DragPuzzle: the picture puzzle played on a UI board.
//
// When created (Awake) it reads the stored setting "PuzzleTextureName" (default "Panda"),
// loads the picture "PuzzleTexture/" + name through the resources' path guard, shows it
// on `peekImage`, cuts it into rows × columns pieces (UI images under `board`, each
// showing its own part of the picture) and deals them out in a seeded shuffle that is
// never already solved. A picture that is missing or unreadable is reported once in the
// log and the fallback picture ("Panda") is dealt instead; without that too, the pieces
// show their numbers on coloured tiles, so the screen always stays playable.
//
// Play: the player drags a piece (it follows the pointer) and drops it on another cell;
// the two pieces swap and glide into their cells. A tap on one piece and then another
// swaps them too. After each swap the board is tested: when every piece is home,
// onPuzzleSolved runs once. The countdown runs on scaled game time, so the engine's time
// scale 0 pauses it; at 0 onTimeUp runs once. After either the board takes no moves until
// Restart. Sounds go through the IPuzzleAudio component on the same object, if any.
//
// Cells and pieces are numbered row by row from the top left: piece P belongs in cell P.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiEvent.h"

#include <memory>
#include <string>
#include <vector>

namespace qb {

class Image;
class RectTransform;
class Text;
class PuzzlePiece;

/// What the puzzle plays its sounds through: a component on the puzzle's own object.
struct IPuzzleAudio {
    virtual ~IPuzzleAudio() = default;
    /// Starts `clip` as the background music (nothing without a clip).
    virtual void PlayMusic(std::shared_ptr<AudioClip> clip) = 0;
    /// Plays `clip` once over what plays (nothing without a clip).
    virtual void PlaySFXSound(std::shared_ptr<AudioClip> clip) = 0;
};

class DragPuzzle : public Component {
public:
    static constexpr const char* kTextureKey = "PuzzleTextureName";
    static constexpr const char* kDefaultTexture = "Panda";
    static constexpr const char* kTextureFolder = "PuzzleTexture/";
    static constexpr int kMinGrid = 2;
    static constexpr int kMaxGrid = 8;

    // --- Fields (content) ---------------------------------------------------------------
    int rows = 4;             ///< 2..8 (kept inside when the puzzle deals)
    int columns = 4;          ///< 2..8
    float timeLimit = 180;    ///< seconds of game time for one round
    float gap = 3;            ///< canvas units between pieces while unsolved
    float snapTime = 0.12f;   ///< seconds a dropped piece glides into its cell
    Ref<RectTransform> board; ///< the pieces are made under it and fill it (required)
    Ref<Image> peekImage;     ///< shows the whole picture (optional)
    Ref<Text> timerText;      ///< "M:SS" of the countdown (optional)
    Ref<Text> movesText;      ///< swaps made this round (optional)
    Color urgentColor{0.9f, 0.25f, 0.2f, 1}; ///< timer colour in the last 10 s
    Color selectedTint{1, 0.85f, 0.45f, 1};  ///< a piece picked by a tap
    std::shared_ptr<AudioClip> backgroundMusic;
    std::shared_ptr<AudioClip> pickClip;   ///< a piece is lifted
    std::shared_ptr<AudioClip> swapClip;   ///< two pieces swap
    std::shared_ptr<AudioClip> placedClip; ///< a swap brings a piece home
    std::shared_ptr<AudioClip> returnClip; ///< a piece dropped where it came from or off the board
    std::shared_ptr<AudioClip> tickClip;   ///< each of the last ten seconds
    std::shared_ptr<AudioClip> timeUpClip;
    UiEvent<> onPuzzleSolved;
    UiEvent<> onTimeUp;

    // --- State (read by screens and scripts) ----------------------------------------------
    std::string pictureName; ///< the stored name asked for
    std::string picturePath; ///< resource path dealt ("" when no picture could be read)
    float timeLeft = 0;
    int moves = 0;
    bool solved = false;
    bool timeUp = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    // --- Operations (bound to buttons) ------------------------------------------------------
    /// A new round: fresh shuffle, full time, no moves.
    void Restart();

    // --- The board ------------------------------------------------------------------------------
    int pieceCount() const { return int(cellOfPiece_.size()); }
    /// Cell where piece `piece` lies now, or -1 for a number outside the board.
    int CellOfPiece(int piece) const;
    /// Piece lying in `cell`, or -1.
    int PieceAtCell(int cell) const;
    /// Every piece in its own cell.
    bool IsSolved() const;
    /// Moves are taken (not solved, not timed out, not paused by time scale 0).
    bool IsPlaying() const;
    /// Swaps the pieces in two cells as a drop does: sound, move count, solved test.
    /// False (and nothing changes) unless playing and both cells are distinct and valid.
    bool SwapCells(int a, int b);
    /// The piece object of piece `piece`, or nullptr.
    PuzzlePiece* Piece(int piece) const;
    /// Centre of a cell on screen in pixels (y up), from the board's current layout.
    Vec2 CellCentreOnScreen(int cell) const;
    /// Cell under a screen point, or -1 off the board.
    int CellAtScreen(Vec2 screen) const;
    /// The picture's part shown by piece `piece` (uvRect: x, y, width, height, v up).
    Vec4 PieceUv(int piece) const;

    /// A shuffle of 0..n-1 from `rng` that is never the identity for n >= 2.
    static std::vector<int> Shuffle(int n, RandomSource& rng);
    /// Checks a stored picture name and finds its file: the resource path to use, or ""
    /// with `error` saying why (a name that would leave the picture folder, a missing or
    /// unreadable file).
    static std::string ResolvePicture(const std::string& name, std::string& error);

    // --- Called by the pieces -----------------------------------------------------------------
    void OnPieceLifted(PuzzlePiece& p);
    void OnPieceDropped(PuzzlePiece& p, Vec2 screen);
    void OnPieceTapped(PuzzlePiece& p);
    /// Places every piece at its cell's anchors (with the gap) without gliding.
    void LayoutPieces();

private:
    void LoadPicture();
    void BuildPieces();
    void Deal();
    void PlaceInCell(PuzzlePiece& p, int cell, bool glide);
    void Play(const std::shared_ptr<AudioClip>& clip);
    IPuzzleAudio* Audio() const;
    void RefreshLabels();
    void Finish();
    int gridRows() const;
    int gridColumns() const;

    std::vector<int> cellOfPiece_;
    std::vector<Ref<PuzzlePiece>> pieces_;
    int selected_ = -1; ///< piece picked by a tap, waiting for the second tap
    int lastTick_ = -1;
    Color timerColor_{1, 1, 1, 1};
    bool built_ = false;
};

} // namespace qb

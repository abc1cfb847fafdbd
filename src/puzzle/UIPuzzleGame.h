#pragma once
// UIPuzzleGame: the puzzle screen of "PuzzleGame" around the DragPuzzle. Pause, resume,
// retry, a peek at the finished picture, and the end panels: success (with fireworks, the
// victory jingle and one of our other games to download) or failure.
//
// Pausing is the engine's time scale 0, which freezes the puzzle and its countdown; every
// way on (resume, retry, peek, exit) sets it back to 1, so no scene is left frozen.
//
// The promoted game is chosen by the picture's name when the scene starts (GetLinkID):
// the rows "1" to "30" of config/puzzle_promotions.json give each picture a title and a
// store package; the icon index follows the fixed table of IconIndex. Any other name
// promotes nothing (icon 0, no title) and links to the fallback page.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class UIPuzzleGame : public qb::Component {
public:
    // --- Fields (scene) -------------------------------------------------------------------
    qb::Ref<qb::GameObject> PausePanel;
    qb::Ref<qb::GameObject> FailedPanel;
    qb::Ref<qb::GameObject> SuccessPanel;
    qb::Ref<qb::GameObject> PeekPanel;
    qb::Ref<qb::GameObject> FireWorks;
    qb::Ref<qb::Text> GameNameText;       ///< title of the promoted game
    qb::Ref<qb::Image> GameIconImage;     ///< icon of the promoted game
    qb::Ref<qb::AudioSource> MusicSource; ///< kept for the scene; no behaviour reads it
    qb::Ref<qb::AudioSource> SoundSource; ///< plays the victory jingle
    std::shared_ptr<qb::AudioClip> victoryClip;
    std::vector<qb::Sprite> GameIcons; ///< promotion icons, indices 0..19
    // --- Promotion (filled by GetLinkID) ------------------------------------------------------
    std::string LinkUrl;
    int IconId = 0;
    std::string GameName;

    void Start() override { GetLinkID(); }

    // --- Operations (bound to buttons and to the puzzle's events) ----------------------------
    void PauseGame();
    void ResumeGame();
    void ResetGame();
    void ShowPeek();
    void HidePeek();
    void ExitGame();
    void DownLoad();
    void GameFinished();
    void GameFailed();
    /// Chooses the promoted game from the stored picture name (default "1").
    void GetLinkID();

    /// Icon index of a promotion row ("1".."30"), or -1 for a name with no row.
    static int IconIndex(std::string_view key);
    /// Store link used when the picture has no row (and when the configuration has none).
    static std::string FallbackLink();

private:
    static void Show(qb::GameObject* go, bool on);
};

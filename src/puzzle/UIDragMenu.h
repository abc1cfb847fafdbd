#pragma once
// UIDragMenu: the puzzle menu of "PuzzleMenu". The player picks a picture (each picture
// button passes its name to EnterGame), sets the music and sound volumes, or goes back to
// the scene selection. The volumes are stored and shown again the next time.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"

#include <memory>
#include <string>
#include <vector>

class UIDragMenu : public qb::Component {
public:
    // --- Fields (scene) ------------------------------------------------------------------
    qb::Ref<qb::GameObject> SettingPanel;
    qb::Ref<qb::Slider> MusicSlider; ///< 0..1
    qb::Ref<qb::Slider> SoundSlider; ///< 0..1
    qb::Ref<qb::AudioSource> MusicAudio;
    qb::Ref<qb::AudioSource> SoundAudio;
    std::shared_ptr<qb::AudioClip> ClickClip; ///< kept for the scene; no behaviour reads it
    qb::Ref<qb::Image> MusicButton;
    std::vector<qb::Sprite> MusicSprites; ///< [0] music on, [1] music off
    qb::Ref<qb::Image> SoundButton;
    std::vector<qb::Sprite> SoundSprites; ///< [0] sound on, [1] sound off

    /// Shows the stored volumes on the sliders and applies them.
    void Start() override;

    // --- Operations (bound to the menu's controls) --------------------------------------------
    void ShowSettingPanel(bool isShow);
    void OnMusicValueChanged(float value);
    void OnSoundValueChanged(float value);
    /// Applies and stores the music volume; the button shows "off" at 0.01 and below.
    void SetMusicValue(float value);
    void SetSoundValue(float value);
    /// Stores the picture's name, hides the banner and opens "PuzzleGame" (no ad).
    void EnterGame(std::string TextureName);
    /// Back to "SelectScene" through an interstitial.
    void ExitGame();

private:
    static void ShowState(qb::Image* button, const std::vector<qb::Sprite>& sprites, float value);
};

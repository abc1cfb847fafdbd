/*
 * Keeps three things in step for each volume: the stored setting, the audio source and the on/off
 * picture of its button. Start feeds the stored values through the same setters that slider
 * changes use, so loading and dragging follow one path. Entering a puzzle hands the chosen picture
 * to the next scene through the settings, not through a parameter.
 */
#include "puzzle/UIDragMenu.h"

#include "ads/MobileAdsManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Settings.h"
#include "puzzle/PuzzleKeys.h"
#include "puzzle/PuzzleRoutes.h"

void UIDragMenu::Start() {
    float v = qb::Settings::GetFloat(PuzzleKeys::MusicVolume, 1);
    if (qb::Slider* s = MusicSlider.Get())
        s->SetValue(v);
    // Called directly, so the button, the stored value and the source are set even when the slider
    // reference is empty. On a first run this also stores the default of 1.
    SetMusicValue(v);
    v = qb::Settings::GetFloat(PuzzleKeys::SoundVolume, 1);
    if (qb::Slider* s = SoundSlider.Get())
        s->SetValue(v);
    SetSoundValue(v);
}

void UIDragMenu::ShowSettingPanel(bool isShow) {
    if (qb::GameObject* p = SettingPanel.Get())
        p->SetActive(isShow);
}

void UIDragMenu::OnMusicValueChanged(float value) {
    SetMusicValue(value);
}

void UIDragMenu::OnSoundValueChanged(float value) {
    SetSoundValue(value);
}

void UIDragMenu::ShowState(qb::Image* button, const std::vector<qb::Sprite>& sprites, float value) {
    // 0.01 gives index 1, 0.02 gives index 0. A list too short for the index leaves the button's
    // sprite as it is.
    const size_t i = value <= 0.01f ? 1 : 0;
    if (button && i < sprites.size())
        button->sprite = sprites[i];
}

void UIDragMenu::SetMusicValue(float value) {
    ShowState(MusicButton.Get(), MusicSprites, value);
    qb::Settings::SetFloat(PuzzleKeys::MusicVolume, value);
    if (qb::AudioSource* a = MusicAudio.Get())
        a->volume = value;
}

void UIDragMenu::SetSoundValue(float value) {
    ShowState(SoundButton.Get(), SoundSprites, value);
    qb::Settings::SetFloat(PuzzleKeys::SoundVolume, value);
    if (qb::AudioSource* a = SoundAudio.Get())
        a->volume = value;
}

void UIDragMenu::EnterGame(std::string TextureName) {
    // Stored before the load, because UIPuzzleGame::GetLinkID reads this key when its scene
    // starts.
    qb::Settings::SetString(PuzzleKeys::TextureName, TextureName);
    if (MobileAdsManager* ads = MobileAdsManager::Instance())
        ads->HideBannerAds();
    gameObject().engine().scenes().LoadScene("PuzzleGame");
}

void UIDragMenu::ExitGame() {
    puzzle::LeaveThroughInterstitial("SelectScene");
}

// clang-format off
QB_REFLECT(UIDragMenu, qb::Component,
    QB_FIELD(SettingPanel)
    QB_FIELD(MusicSlider)
    QB_FIELD(SoundSlider)
    QB_FIELD(MusicAudio)
    QB_FIELD(SoundAudio)
    QB_FIELD(ClickClip)
    QB_FIELD(MusicButton)
    QB_FIELD(MusicSprites)
    QB_FIELD(SoundButton)
    QB_FIELD(SoundSprites)
    QB_OP(ShowSettingPanel)
    QB_OP(OnMusicValueChanged)
    QB_OP(OnSoundValueChanged)
    QB_OP(SetMusicValue)
    QB_OP(SetSoundValue)
    QB_OP(EnterGame)
    QB_OP(ExitGame));
// clang-format on

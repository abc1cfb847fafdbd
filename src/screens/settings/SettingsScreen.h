#pragma once
// SettingsScreen: the settings card (content "UI/Settings", written by tools/make_settings.py),
// opened over the main menu or the paused game by SettingsOpener.
//
// Every change applies and is stored at once (SettingsSystem::Change), so closing the
// screen, a crash or a restart keeps it. The control rows are "press a key to bind" boxes:
// a click arms a box, the next key (or, for the gamepad box, the next gamepad button) is
// bound to it; Escape cancels, Backspace clears, a key the game keeps for itself (Escape,
// P, H, Enter, Tab) is refused with a hint, and a key taken by another control moves here
// and leaves that one.
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "screens/settings/GameSettings.h"

#include <memory>
#include <string>

namespace qb {
class GameObject;
class Slider;
class Text;
class Toggle;
class Image;
} // namespace qb

class SettingsScreen : public qb::Component {
public:
    // --- Fields (content) -----------------------------------------------------------------
    qb::Ref<qb::GameObject> generalPage, controlsPage;
    qb::Ref<qb::GameObject> rows; ///< a child per control id, each with Key, AltKey, Pad boxes
    qb::Ref<qb::Image> generalTab, controlsTab;
    qb::Ref<qb::Slider> musicSlider, soundSlider;
    qb::Ref<qb::Toggle> fullScreenToggle, colourSafeToggle, captionsToggle, carryToggle;
    qb::Ref<qb::Text> uiScaleText;
    qb::Ref<qb::Text> hintText;
    qb::Ref<qb::GameObject> restoreButton; ///< shown only while its panel's content exists
    std::shared_ptr<qb::AudioMixer> mixer; ///< the game's mixer (the main menu's volumes)
    std::string musicMixerParameter = "MusicVolume";
    std::string soundMixerParameter = "SoundVolume";
    float maxAttenuation = 0;   ///< dB at full volume
    float minAttenuation = -80; ///< dB at volume 0

    // --- Operations (bound to the screen's buttons) -------------------------------------------
    void Close();
    void ShowGeneral();
    void ShowControls();
    void UiScaleDown();
    void UiScaleUp();
    /// Arms the key box, second key box or gamepad box of a control (its ControlActions id).
    void BindKey(const std::string& action);
    void BindAltKey(const std::string& action);
    void BindPad(const std::string& action);
    void ResetControls();
    /// Opens a panel template over this screen (once; again shows the one already there).
    void OpenPanel(const std::string& path);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// Which control waits for a key (its id), "" when none.
    std::string waitingFor() const;

private:
    enum class Slot { Key, AltKey, Pad };
    void Arm(const std::string& action, Slot slot);
    void Disarm();
    void Bound(size_t action, Slot slot, qb::Key key, qb::GamepadButton pad);
    void Change(const settings::Values& v);
    void Refresh();
    void RefreshRows();
    void WriteMixer(const std::string& parameter, float value);
    void Hint(const std::string& text);
    qb::Text* SlotLabel(size_t action, Slot slot) const;

    settings::Values values_;
    int armed_ = -1; ///< index into ControlActions(), -1 when no box waits
    Slot armedSlot_ = Slot::Key;
    int64_t armedFrame_ = 0;
    qb::Key armingKey_ = qb::Key::Count;
    bool listening_ = false;
    bool controlsWereOn_ = true;
};

/// SettingsOpener: on the main menu's canvas and the HUD's root; its Open shows the settings
/// screen over whatever is on screen.
class SettingsOpener : public qb::Component {
public:
    std::string screen = "UI/Settings"; ///< the settings screen's template
    void Open();
};

#pragma once
// GameSettings: the player's settings, kept in the stored settings under keys of our own,
// and what applies them to the running game.
//
//   "MusicValue", "SoundValue"      the profile's volumes, 0..1 (the main menu's sliders)
//   "SettingsFullScreen"            int 0/1: the desktop window fills the screen
//   "SettingsUiScale"               float 0.75..1.5: the size of the HUD and menus
//   "SettingsColourSafe"            int 0/1: markers, radar dots and health bars in the
//                                   colour-blind-safe palette
//   "SettingsCaptions"              int 0/1: captions for the game's sounds
//   "SettingsCarryToggle"           int 0/1: the carry button latches (tap to toggle)
//   "SettingsKey." / "SettingsAltKey." / "SettingsPad." + action id
//                                   string: the key, second key and gamepad button of a
//                                   control (ControlActions.h), by name; "None" for none
//
// Every key is optional: absent means the default, which is how the game always played.
// A stored value that is not one of ours (out of range, not 0/1, an unknown key name) is
// not used: the default is, and one log line says which key and why.
#include "engine/core/Math.h"
#include "engine/input/InputSystem.h"
#include "screens/settings/ControlActions.h"

#include <array>
#include <cstdint>
#include <string>

namespace qb {
class Engine;
class SettingsStore;
} // namespace qb

namespace settings {

inline constexpr float kMinUiScale = 0.75f;
inline constexpr float kMaxUiScale = 1.5f;
inline constexpr float kUiScaleStep = 0.05f;

struct Values {
    float music = 1;
    float sound = 1;
    bool fullScreen = false;
    float uiScale = 1;
    bool colourSafe = false;
    bool captions = false;
    bool carryToggle = false;
    std::array<qb::InputSystem::Binding, 9> bindings{}; ///< in ControlActions() order
};

/// The defaults: today's game.
Values Defaults();
/// Reads every setting; bad stored values give the default and a log line each.
Values Load(const qb::SettingsStore& store);
/// Writes every setting that differs from what is stored (volumes included).
void Save(qb::SettingsStore& store, const Values& v);
/// Rounds to the screen's steps and clamps into 0.75..1.5.
float SnapUiScale(float scale);

/// Puts `v` into the running engine: bindings and the carry latch into the input, the UI
/// scale into the screen, the palette, full screen (where the front end can) and the
/// captions switch. Volumes go to the mixer through the screens that own it.
void Apply(qb::Engine& engine, const Values& v);

/// The captions switch as last applied to `engine` (read by the captions display).
bool CaptionsOn(qb::Engine& engine);

// --- Palettes ----------------------------------------------------------------------------
/// One named colour of a palette.
struct PaletteColour {
    const char* name; ///< ColourPalette name ("Marker.Hostile", "HealthFull", …)
    qb::Color colour;
};
/// The colour-blind-safe replacements for markers, radar dots and health bars: hues and
/// lightness chosen so that each pair stays apart for red-weak and green-weak eyes.
const std::array<PaletteColour, 7>& SafePalette();
/// The HUD's own health bar: its designed colour and the safe one.
qb::Color HudHealthColour(bool colourSafe);

} // namespace settings

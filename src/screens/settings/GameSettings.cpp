/*
 * Moves the player's settings between three places: the store, a Values struct and the running
 * engine. Load starts from Defaults and replaces each field that has a usable stored value, Save
 * writes back only what differs, and Apply hands a Values to the input, the screen, the palette
 * and SettingsSystem. Bindings are matched to controls by index, so the order of ControlActions()
 * is shared by all of them, while the store uses the action's id. The Count value of a key or pad
 * button means "nothing bound" in memory and is spelled "None" in the store.
 */
#include "screens/settings/GameSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "platform/palette/ColourPalette.h"
#include "profile/PlayerPrefsKey.h"
#include "screens/settings/SettingsSystem.h"

#include <cmath>

namespace settings {

namespace {

using Binding = qb::InputSystem::Binding;

constexpr const char* kFullScreen = "SettingsFullScreen";
constexpr const char* kUiScale = "SettingsUiScale";
constexpr const char* kColourSafe = "SettingsColourSafe";
constexpr const char* kCaptions = "SettingsCaptions";
constexpr const char* kCarryToggle = "SettingsCarryToggle";
constexpr const char* kNone = "None";

// The stored name hangs on the action's id, not on its place in the list: actions can be reordered
// without losing a player's keys, but a changed id leaves the old entry unread.
std::string KeyKey(const ControlAction& a) {
    return std::string("SettingsKey.") + a.id;
}
std::string AltKeyKey(const ControlAction& a) {
    return std::string("SettingsAltKey.") + a.id;
}
std::string PadKey(const ControlAction& a) {
    return std::string("SettingsPad.") + a.id;
}

void Bad(const std::string& key, const std::string& seen, const std::string& why,
         const std::string& fallback) {
    qb::Log::Warning("Settings: stored " + key + " = " + seen + " " + why + "; using the default " +
                     fallback);
}

// An absent key gives the default silently; a stored 2 gives the default with a warning.
bool ReadSwitch(const qb::SettingsStore& st, const char* key, bool def) {
    if (!st.HasKey(key))
        return def;
    const int v = st.GetInt(key, def ? 1 : 0);
    if (v == 0 || v == 1)
        return v == 1;
    Bad(key, std::to_string(v), "is not 0 or 1", def ? "1" : "0");
    return def;
}

// The slack of 1e-4 accepts a value that float rounding pushed just past an end, and the clamp
// then brings it back: with a top of 1.5, 1.50005 loads as 1.5. A value further out, such as 1.6,
// is not clamped but replaced by the default, as are NaN and infinity.
float ReadRange(const qb::SettingsStore& st, const char* key, float def, float lo, float hi) {
    if (!st.HasKey(key))
        return def;
    const float v = st.GetFloat(key, def);
    if (std::isfinite(v) && v >= lo - 1e-4f && v <= hi + 1e-4f)
        return std::clamp(v, lo, hi);
    Bad(key, qb::FormatFloat(v), "is outside " + qb::FormatFloat(lo) + ".." + qb::FormatFloat(hi),
        qb::FormatFloat(def));
    return def;
}

// "None" and an absent key differ: the first is a control the player cleared and stays empty, the
// second takes the default. A reserved key is turned down here too, so an edited store cannot bind
// what the settings screen refuses.
qb::Key ReadKey(const qb::SettingsStore& st, const std::string& key, qb::Key def) {
    if (!st.HasKey(key))
        return def;
    const std::string name = st.GetString(key, "");
    if (name == kNone)
        return qb::Key::Count;
    const qb::Key k = qb::KeyFromName(name);
    if (k != qb::Key::Count && !ReservedKey(k))
        return k;
    Bad(key, "\"" + name + "\"", k == qb::Key::Count ? "is not a key" : "is a key the game keeps",
        def < qb::Key::Count ? qb::KeyName(def) : kNone);
    return def;
}

qb::GamepadButton ReadPad(const qb::SettingsStore& st, const std::string& key,
                          qb::GamepadButton def) {
    if (!st.HasKey(key))
        return def;
    const std::string name = st.GetString(key, "");
    if (name == kNone)
        return qb::GamepadButton::Count;
    const qb::GamepadButton b = qb::GamepadButtonFromName(name);
    if (b != qb::GamepadButton::Count)
        return b;
    Bad(key, "\"" + name + "\"", "is not a gamepad button",
        def < qb::GamepadButton::Count ? qb::GamepadButtonName(def) : kNone);
    return def;
}

// With an entry in the store, the comparison is against that entry; without one, against the
// default. So an untouched setting adds nothing to the store, while one switched back is still
// written: stored 1, now false, writes 0. A bad entry such as 2 is also replaced at the next save.
void WriteSwitch(qb::SettingsStore& st, const char* key, bool now, bool def) {
    if (st.HasKey(key) ? st.GetInt(key, -1) != int(now) : now != def)
        st.SetInt(key, now ? 1 : 0);
}

// Same rule as WriteSwitch. The names come from NameOf, so a default key the player cleared is
// stored as "None" and does not return at the next Load.
void WriteName(qb::SettingsStore& st, const std::string& key, const std::string& now,
               const std::string& def) {
    if (st.HasKey(key) ? st.GetString(key, "") != now : now != def)
        st.SetString(key, now);
}

std::string NameOf(qb::Key k) {
    return k < qb::Key::Count ? qb::KeyName(k) : kNone;
}
std::string NameOf(qb::GamepadButton b) {
    return b < qb::GamepadButton::Count ? qb::GamepadButtonName(b) : kNone;
}

// Takes 0xRRGGBB and gives an opaque colour: 0xD55E00 becomes 213/255, 94/255 and 0.
constexpr qb::Color Hex(unsigned rgb) {
    return {float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f,
            float(rgb & 0xff) / 255.0f, 1};
}

} // namespace

// The bindings array has nine slots, so ControlActions() must not grow past nine without Values
// growing too.
Values Defaults() {
    Values v;
    for (size_t i = 0; i < ControlActions().size(); ++i)
        v.bindings[i] = DefaultBinding(ControlActions()[i]);
    return v;
}

// Works in whole steps: 1.02 is 20.4 steps, rounds to 20 and gives 1.0. Both limits lie on a step
// (15 and 30), so the clamp after rounding still ends on one.
float SnapUiScale(float scale) {
    if (!std::isfinite(scale))
        return 1;
    const float snapped = std::round(scale / kUiScaleStep) * kUiScaleStep;
    return std::clamp(snapped, kMinUiScale, kMaxUiScale);
}

Values Load(const qb::SettingsStore& st) {
    Values v = Defaults();
    v.music = ReadRange(st, PlayerPrefsKey::MusicValue.key(), 1, 0, 1);
    v.sound = ReadRange(st, PlayerPrefsKey::SoundValue.key(), 1, 0, 1);
    v.fullScreen = ReadSwitch(st, kFullScreen, false);
    v.uiScale = ReadRange(st, kUiScale, 1, kMinUiScale, kMaxUiScale);
    v.colourSafe = ReadSwitch(st, kColourSafe, false);
    v.captions = ReadSwitch(st, kCaptions, false);
    v.carryToggle = ReadSwitch(st, kCarryToggle, false);
    for (size_t i = 0; i < ControlActions().size(); ++i) {
        const ControlAction& a = ControlActions()[i];
        const Binding def = DefaultBinding(a);
        // The three slots are read separately, so one bad name costs only its own slot.
        v.bindings[i] = {ReadKey(st, KeyKey(a), def.key), ReadKey(st, AltKeyKey(a), def.altKey),
                         ReadPad(st, PadKey(a), def.pad)};
    }
    return v;
}

void Save(qb::SettingsStore& st, const Values& v) {
    const Values def = Defaults();
    // An absent volume reads as 1, its default, so a volume left at full is not written.
    if (st.GetFloat(PlayerPrefsKey::MusicValue.key(), 1) != v.music)
        st.SetFloat(PlayerPrefsKey::MusicValue.key(), v.music);
    if (st.GetFloat(PlayerPrefsKey::SoundValue.key(), 1) != v.sound)
        st.SetFloat(PlayerPrefsKey::SoundValue.key(), v.sound);
    WriteSwitch(st, kFullScreen, v.fullScreen, def.fullScreen);
    if (st.HasKey(kUiScale) ? st.GetFloat(kUiScale, 0) != v.uiScale : v.uiScale != def.uiScale)
        st.SetFloat(kUiScale, v.uiScale);
    WriteSwitch(st, kColourSafe, v.colourSafe, def.colourSafe);
    WriteSwitch(st, kCaptions, v.captions, def.captions);
    WriteSwitch(st, kCarryToggle, v.carryToggle, def.carryToggle);
    for (size_t i = 0; i < ControlActions().size(); ++i) {
        const ControlAction& a = ControlActions()[i];
        const Binding& now = v.bindings[i];
        const Binding& was = def.bindings[i];
        WriteName(st, KeyKey(a), NameOf(now.key), NameOf(was.key));
        WriteName(st, AltKeyKey(a), NameOf(now.altKey), NameOf(was.altKey));
        WriteName(st, PadKey(a), NameOf(now.pad), NameOf(was.pad));
    }
}

void Apply(qb::Engine& engine, const Values& v) {
    // Each system is looked up and skipped when the engine lacks it, so the rest still takes
    // effect.
    if (auto* in = engine.GetSystem<qb::InputSystem>()) {
        for (size_t i = 0; i < ControlActions().size(); ++i)
            Bind(*in, ControlActions()[i], v.bindings[i]);
        in->SetButtonToggles(3, v.carryToggle); // the carry button
    }
    engine.screen().uiScale = v.uiScale;
    if (auto* palette = engine.GetSystem<qb::ColourPalette>()) {
        // Cleared in both cases: with the option off, this is what removes the replacements set
        // earlier.
        palette->Clear();
        if (v.colourSafe)
            for (const PaletteColour& c : SafePalette())
                palette->Set(c.name, c.colour);
    }
    if (auto* sys = engine.GetSystem<SettingsSystem>()) {
        // Full screen only when the setting changes (and at the start, when it is on), so a
        // change of anything else leaves the window as it is.
        Values applied = v;
        auto& app = engine.application();
        // Before anything was applied there is no earlier value to compare with, so the window is
        // asked only when full screen is wanted. This has to be read before SetApplied records the
        // new values.
        const bool ask = sys->applied() ? sys->values().fullScreen != v.fullScreen : v.fullScreen;
        if (ask && app.setFullScreen && !app.setFullScreen(v.fullScreen))
            applied.fullScreen = sys->values().fullScreen; // it stays as it was (logged)
        // Records what really took effect: after a refused full-screen request that is the old
        // state, not the requested one.
        sys->SetApplied(applied);
    }
}

bool CaptionsOn(qb::Engine& engine) {
    auto* sys = engine.GetSystem<SettingsSystem>();
    return sys && sys->values().captions;
}

// HudColours takes the presence of "HealthFull" in the palette as the sign that this set is on, so
// that entry has to stay.
const std::array<PaletteColour, 7>& SafePalette() {
    // Vermillion, yellow, sky blue, bluish green and white for the markers; blue to orange
    // for health. Apart by at least 30 CIELAB units under either simulation (see the tests).
    static const std::array<PaletteColour, 7> colours{{
        {"Marker.Hostile", Hex(0xD55E00)},
        {"Marker.Prey", Hex(0xF0E442)},
        {"Marker.Friendly", Hex(0x56B4E9)},
        {"Marker.Quest", Hex(0x009E73)},
        {"Marker.Player", Hex(0xFFFFFF)},
        {"HealthFull", Hex(0x0072B2)},
        {"HealthEmpty", Hex(0xE69F00)},
    }};
    return colours;
}

// The colour-blind-safe orange is the same value as "HealthEmpty" in SafePalette.
qb::Color HudHealthColour(bool colourSafe) {
    return colourSafe ? Hex(0xE69F00) : Hex(0xE8534A);
}

} // namespace settings

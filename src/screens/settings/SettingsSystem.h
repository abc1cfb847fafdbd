#pragma once
// SettingsSystem: owns the player's settings as the running game uses them. Before the
// first frame of a run, and whenever the stored-settings store is replaced (a restart, a
// restored profile), it reads them from the store and applies them (GameSettings.h), ahead
// of the input system's sampling, so the very first frame already has the player's keys.
// The settings screen hands it every change (Change), which applies and stores it at once.
// The front end's full-screen key (F11) comes here too (ApplicationState::fullScreenKey), so
// the window, the stored setting and the settings screen's switch always agree.
#include "engine/core/Engine.h"
#include "screens/settings/GameSettings.h"

#include <cstdint>

namespace settings {

class SettingsSystem : public qb::EngineSystem {
public:
    explicit SettingsSystem(qb::Engine& engine);
    static SettingsSystem* Of(qb::Engine& engine);

    void OnFrameStart() override;

    /// The settings in force (the defaults until the first frame).
    const Values& values() const { return values_; }
    /// Applies `v` to the game and writes what differs to the stored settings.
    void Change(const Values& v);
    /// Reads the store again and applies it (done by itself when the store is replaced).
    void Reload();
    /// The full-screen key: the window full screen (or not) and that stored as the setting.
    void FullScreenKey(bool on);

    /// The settings screen is showing, or closed during this frame (the Escape that closed
    /// it is not also the pause panel's): other screens' keys then keep still.
    bool screenOpen() const;
    void ScreenShown(bool shown);

    // For Apply: what was applied last.
    bool applied() const { return applied_; }
    void SetApplied(const Values& v) {
        values_ = v;
        applied_ = true;
    }

private:
    qb::Engine& engine_;
    Values values_ = Defaults();
    bool applied_ = false;
    int screensOpen_ = 0;
    int64_t closedFrame_ = -1;
    uint64_t generation_ = UINT64_MAX;
};

} // namespace settings

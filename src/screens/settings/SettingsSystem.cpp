#include "screens/settings/SettingsSystem.h"

#include "engine/core/Settings.h"

namespace settings {

// Before the input system (-200) samples the frame's keys.
QB_ENGINE_SYSTEM(SettingsSystem, -300);

SettingsSystem::SettingsSystem(qb::Engine& engine) : engine_(engine) {
    engine_.application().fullScreenKey = [this](bool on) { FullScreenKey(on); };
}

SettingsSystem* SettingsSystem::Of(qb::Engine& engine) {
    return engine.GetSystem<SettingsSystem>();
}

void SettingsSystem::OnFrameStart() {
    if (engine_.settingsGeneration() != generation_)
        Reload();
}

void SettingsSystem::Reload() {
    generation_ = engine_.settingsGeneration();
    Apply(engine_, Load(engine_.settings()));
}

bool SettingsSystem::screenOpen() const {
    return screensOpen_ > 0 || closedFrame_ == int64_t(engine_.time().frameCount);
}

void SettingsSystem::ScreenShown(bool shown) {
    screensOpen_ += shown ? 1 : -1;
    if (!shown)
        closedFrame_ = int64_t(engine_.time().frameCount);
}

void SettingsSystem::Change(const Values& v) {
    Apply(engine_, v);
    // What was applied: a window that could not switch keeps the setting as it is.
    Save(engine_.settings(), values_);
}

void SettingsSystem::FullScreenKey(bool on) {
    // The setting may already say so while the window does not (it left full screen some
    // other way): the key still switches the window.
    qb::ApplicationState& app = engine_.application();
    if (values_.fullScreen == on && app.fullScreen != on && app.setFullScreen)
        app.setFullScreen(on);
    Values v = values_;
    v.fullScreen = on;
    Change(v);
}

} // namespace settings

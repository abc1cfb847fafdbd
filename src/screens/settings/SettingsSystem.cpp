#include "screens/settings/SettingsSystem.h"

#include "engine/core/Settings.h"

namespace settings {

// Before the input system (-200) samples the frame's keys.
QB_ENGINE_SYSTEM(SettingsSystem, -300);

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
    Save(engine_.settings(), v);
}

} // namespace settings

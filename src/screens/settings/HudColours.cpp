/*
 * Recolours the HUD's health bar by comparing the palette's version with the last one seen, at the
 * start and late in each frame.
 */
#include "screens/settings/HudColours.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Graphic.h"
#include "platform/palette/ColourPalette.h"
#include "screens/settings/GameSettings.h"

void HudColours::Start() {
    Apply();
}

void HudColours::LateUpdate() {
    Apply();
}

void HudColours::Apply() {
    const auto* palette = gameObject().engine().GetSystem<qb::ColourPalette>();
    const uint64_t version = palette ? palette->version() : 0;
    // version_ starts at UINT64_MAX, so the first call passes even without a palette, when the
    // version is 0.
    if (version == version_)
        return;
    version_ = version;
    // The safe palette is on exactly when it has replaced the health colours.
    const bool safe = palette && palette->Find("HealthFull");
    if (qb::Image* fill = healthFill.Get())
        fill->color = settings::HudHealthColour(safe);
}

QB_REFLECT(HudColours, qb::Component, QB_FIELD(healthFill));

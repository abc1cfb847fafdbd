#pragma once
// HudColours: the HUD's own health bar in the player's palette (the colour-blind-safe one
// when chosen). On the HUD's root; recolours only when the palette changes.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <cstdint>

namespace qb {
class Image;
}

class HudColours : public qb::Component {
public:
    qb::Ref<qb::Image> healthFill; ///< the health bar's fill

    void Start() override;
    void LateUpdate() override;

private:
    void Apply();
    uint64_t version_ = UINT64_MAX;
};

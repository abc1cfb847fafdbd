#pragma once
// ControlsCardKeys: the HUD's controls card (H) names the keys the player chose on the
// settings screen, not the ones the game started with. On the card; fills its key labels
// each time the card opens.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace qb {
class Text;
}

class ControlsCardKeys : public qb::Component {
public:
    qb::Ref<qb::Text> walk, jump, bite, carry, drive, sniff;

    void OnEnable() override;
};

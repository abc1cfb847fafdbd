#pragma once
// HudKeys: the exploration HUD's desktop keys and gamepad buttons. On the HUD's root, beside
// ExploreUI.
//   Escape, pad Start  closes the top-most open panel of `closable` (the controls card, the
//                      pause panel, the coin offers); with none open it pauses, as the pause
//                      button does
//   P                  pauses, or resumes when paused
//   H, pad Back        opens or closes the controls card
// Panels that must be answered (the revive dialogues) are left to their buttons, and no key
// opens the pause panel over them. In a window (a phone's screen too), the controls card opens
// by itself on the very first start (stored under "ControlsCardShown"), unless a scenario
// drives the run.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace qb {
class GameObject;
}
class HudPanel;

class HudKeys : public qb::Component {
public:
    qb::Ref<HudPanel> pausePanel;
    qb::Ref<HudPanel> controlsCard;
    /// Panels Escape may close, the last listed first when several are open.
    std::vector<qb::Ref<HudPanel>> closable;
    bool showCardOnFirstStart = true;

    void Start() override;
    void Update() override;

    /// The key actions, also bound for scenarios and buttons.
    void Back();
    void TogglePause();
    void ToggleControls();

private:
    bool AnyOpen() const; ///< any HudPanel of the HUD is open
};

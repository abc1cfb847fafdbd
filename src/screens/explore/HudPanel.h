#pragma once
// HudPanel: lets the HUD's buttons open and close a panel (content binds Show and Hide).
// A panel with `pausesGame` stops game time while it is open and gives it back when it
// closes or goes away with its scene, so a restart from the pause panel never starts the
// next scene frozen.
#include "engine/core/Component.h"

class HudPanel : public qb::Component {
public:
    bool pausesGame = false; ///< time scale 0 while the panel is open

    void Show();
    void Hide();
    void OnEnable() override;
    void OnDisable() override;

private:
    bool paused_ = false;
};

#pragma once
// HoldGameMusic: keeps the dog game's background music quiet while a puzzle screen is up.
// The game's sound service plays its music across scene loads; the puzzle has music of its
// own, so each puzzle scene holds the service's music (paused where it is) while this
// component is enabled, and lets it go on when the scene closes. Going from the puzzle
// menu to the puzzle releases and takes it again in the same frame, so nothing is heard.
#include "engine/core/Component.h"

class HoldGameMusic : public qb::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    /// This component paused the game's music and will let it go on.
    bool holding() const { return holding_; }

private:
    bool holding_ = false;
};

#pragma once
// WarningLight: the bomb's red lamp. It stays dark while the Animator on its object is off
// and blinks (twice a second) once the bomb switches that animator on in its last 30 s.
// `on` reads whether the warning runs.
#include "engine/core/Component.h"

class WarningLight : public qb::Component {
public:
    float blinkHz = 2;
    bool on = false; ///< the warning runs (the animator is enabled)

    void LateUpdate() override;
};

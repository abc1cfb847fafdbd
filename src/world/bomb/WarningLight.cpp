/*
 * Blinks the mesh by switching its renderer, driven by the clock and the animator's enabled flag.
 */
#include "world/bomb/WarningLight.h"

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/view/Renderer.h"

#include <cmath>

QB_REFLECT(WarningLight, qb::Component, QB_FIELD(blinkHz) QB_FIELD(on));

void WarningLight::LateUpdate() {
    auto* animator = GetComponent<qb::Animator>();
    on = animator && animator->enabled();
    // At 2 Hz, time 10.2 gives 20.4, fraction 0.4, lit; 10.3 gives 0.6, dark.
    const bool lit = on && std::fmod(qb::Time::time() * blinkHz, 1.0f) < 0.5f;
    if (auto* r = GetComponent<qb::MeshRenderer>())
        r->SetEnabled(lit);
}

/*
 * Draws one playback speed between the two limits at start, keeps it in speed and passes it to the
 * animator if there is one.
 */
#include "player/AnimSpeedRandom.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"

void AnimSpeedRandom::Start() {
    animator_ = GetComponent<qb::Animator>();
    speed = qb::Random::Range(minSpeed, maxSpeed);
    if (qb::Animator* a = animator_.Get())
        a->speed = speed;
}

QB_REFLECT(AnimSpeedRandom, qb::Component, QB_FIELD(speed) QB_FIELD(minSpeed) QB_FIELD(maxSpeed));

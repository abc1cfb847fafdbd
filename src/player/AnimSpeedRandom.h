#pragma once
// AnimSpeedRandom: gives an animated object (a companion dog, a flag) its own playback speed,
// drawn once at scene start, so a row of them does not move in lockstep.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace qb {
class Animator;
}

class AnimSpeedRandom : public qb::Component {
public:
    float speed = 1;    ///< the speed chosen
    float minSpeed = 1; ///< lowest speed (set in the scene)
    float maxSpeed = 1; ///< highest speed (set in the scene)

    void Start() override;

private:
    qb::Ref<qb::Animator> animator_;
};

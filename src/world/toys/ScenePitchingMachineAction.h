#pragma once
// ScenePitchingMachineAction: a machine that fires a ball when the dog uses its indoor spot
// (InDoorControl calls Pitch). Projectile, on the fired ball, removes it after 5 s.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

#include <memory>
#include <string>

class ScenePitchingMachineAction : public qb::Component {
public:
    /// Resource path of the ball to fire ("Toys/PitchBall"); it should carry a Projectile.
    std::string projectile;
    std::shared_ptr<qb::AudioClip> shootClip; ///< played through the AudioManager

    static constexpr float kForward = 10000; ///< force along the ball's forward, one step
    static constexpr float kUp = 5000;       ///< force along the ball's up, one step

    /// Fires one ball 1 m in front of the machine, turned like the machine.
    void Pitch();
};

class Projectile : public qb::Component {
public:
    float timer = 0; ///< seconds left before the ball removes itself

    static constexpr float kLifetime = 5; ///< seconds

    void Start() override;
    void Update() override;
};

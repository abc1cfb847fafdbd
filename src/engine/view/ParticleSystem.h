#pragma once
// ParticleSystem: a simple effect emitter (water jets, coin bursts, sparks, smoke,
// fireworks). It is simulated in the engine's frame — headless too — so an effect has a
// real lifetime: isPlaying() and particleCount() mean the same with or without a window.
//
// Particles leave the object's position (within `shapeRadius`) in directions spread up to
// `spreadAngle` degrees around the object's local `direction`, fly with gravity, and fade
// from startColor to endColor and from startSize to endSize over their life.
// A system with playOnAwake starts each time it is enabled (activating its object
// restarts the effect). Not looping: it emits for `duration` seconds, then stops once its
// last particle has died.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace qb {

struct Particle {
    Vec3 position{0}; ///< world space, or the object's space without worldSpace
    Vec3 velocity{0}; ///< metres per second
    float age = 0;    ///< seconds
    float lifetime = 1;
    float size = 0.2f; ///< current diameter, metres
    Color color{};     ///< current colour
    float alpha = 1;   ///< scales the colour's opacity all its life (EmitAt)
};

class ParticleSystem : public Component {
public:
    // --- Fields (content) ---------------------------------------------------------------
    bool playOnAwake = true;
    bool looping = true;
    float duration = 2;             ///< seconds of emission per cycle
    float startLifetime = 1;        ///< seconds
    float lifetimeVariation = 0.2f; ///< ± fraction of startLifetime
    float startSpeed = 3;           ///< metres per second
    float speedVariation = 0.3f;    ///< ± fraction of startSpeed
    float startSize = 0.2f;         ///< metres
    float endSize = 0.1f;           ///< metres
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    float rateOverTime = 20;   ///< particles per second while emitting
    int burstCount = 0;        ///< particles emitted at once when playing starts
    float gravityModifier = 0; ///< 1 = normal gravity (9.81 m/s² down)
    Vec3 direction{0, 1, 0};   ///< local emission direction
    float spreadAngle = 25;    ///< degrees around direction; 180 = every way
    float shapeRadius = 0;     ///< metres around the origin
    int maxParticles = 300;
    bool worldSpace = true; ///< particles stay where they were emitted when the object moves
    bool additive = false;  ///< drawn glowing (sparks, fireworks) instead of blended (smoke)
    /// Drawn lying flat (on the world's XZ plane) as thin rings instead of camera-facing
    /// discs: ripples spreading on water, shock rings on the ground.
    bool flatRings = false;

    // --- Control ----------------------------------------------------------------------------
    void Play();
    /// Stops emitting; living particles finish their life.
    void Stop();
    /// Removes every particle.
    void Clear();
    void Emit(int count);
    /// Places one particle at `position` (world space, or the object's space without
    /// worldSpace) with its own velocity, lifetime and opacity scale; it then ages, grows
    /// and fades like the others. Used for effects laid out along a shape (a trail).
    void EmitAt(Vec3 position, Vec3 velocity, float lifetime, float alpha = 1);
    /// Emitting, or finished emitting on its own and some particle is still alive
    /// (false right after Stop).
    bool isPlaying() const { return playing_ || (draining_ && !particles_.empty()); }
    /// Still emitting new particles.
    bool isEmitting() const { return playing_; }
    /// Playing or any particle still alive.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    /// Seconds since Play in the current cycle.
    float time() const { return time_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    /// Advances the simulation by dt seconds (Update calls it with the frame time).
    void Simulate(float dt);

private:
    float Rand01();
    void SpawnOne();

    std::vector<Particle> particles_;
    bool playing_ = false;  ///< emitting
    bool draining_ = false; ///< ran out of duration; playing until the last particle dies
    float time_ = 0;
    float emitDebt_ = 0;
    uint64_t rng_ = 0x9E3779B97F4A7C15ull;
};

} // namespace qb

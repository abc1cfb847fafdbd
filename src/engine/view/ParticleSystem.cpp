/*
 * Runs a particle effect on the CPU. Update passes the frame time to Simulate, which ages, moves
 * and recolours the living particles, removes the dead and then turns the emission rate into whole
 * particles through Emit and SpawnOne. playing_ lets Simulate emit, and draining_ marks a one-shot
 * effect whose time has run out; particles in flight go on being simulated in both states and
 * after Stop.
 */
#include "engine/view/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace qb {

// clang-format off
QB_REFLECT(ParticleSystem, qb::Component,
    QB_FIELD(playOnAwake)
    QB_FIELD(looping)
    QB_FIELD(duration)
    QB_FIELD(startLifetime)
    QB_FIELD(lifetimeVariation)
    QB_FIELD(startSpeed)
    QB_FIELD(speedVariation)
    QB_FIELD(startSize)
    QB_FIELD(endSize)
    QB_FIELD(startColor)
    QB_FIELD(endColor)
    QB_FIELD(rateOverTime)
    QB_FIELD(burstCount)
    QB_FIELD(gravityModifier)
    QB_FIELD(direction)
    QB_FIELD(spreadAngle)
    QB_FIELD(shapeRadius)
    QB_FIELD(maxParticles)
    QB_FIELD(worldSpace)
    QB_FIELD(additive)
    QB_FIELD(flatRings)
    QB_OP(Play)
    QB_OP(Stop)
    QB_OP(Clear));
// clang-format on

namespace {
Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
} // namespace

float ParticleSystem::Rand01() {
    // xorshift64*: each effect has its own stream, so effects never shift the game's
    // seeded random sequence.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    // The top 24 of the 64 bits fit a float exactly, so the result can be 0 but never 1.
    return float((rng_ * 0x2545F4914F6CDD1Dull) >> 40) / float(1 << 24);
}

void ParticleSystem::Awake() {
    rng_ ^= std::hash<std::string>{}(gameObject().name()) | 1;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake)
        Play();
}

void ParticleSystem::OnDisable() {
    playing_ = false;
    draining_ = false;
    particles_.clear();
}

// A running loop ignores the call, so repeated calls add no bursts; a one-shot starts its time and
// burst again while older particles live on.
void ParticleSystem::Play() {
    if (playing_ && looping)
        return;
    playing_ = true;
    draining_ = false;
    time_ = 0;
    emitDebt_ = 0;
    Emit(burstCount);
}

void ParticleSystem::Stop() {
    playing_ = false;
    draining_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && int(particles_.size()) < std::max(0, maxParticles); ++i)
        SpawnOne();
}

void ParticleSystem::SpawnOne() {
    constexpr float kPi = std::numbers::pi_v<float>;
    const Vec3 axis = glm::length(direction) > 0 ? glm::normalize(direction) : Vec3(0, 1, 0);
    // A direction within the cone: uniform over the spherical cap.
    const float cosMax = std::cos(glm::radians(std::clamp(spreadAngle, 0.0f, 180.0f)));
    // A sphere's area is spread evenly over its height, so a uniform z covers the cap evenly: 90
    // degrees gives z from 0 to 1, 180 reaches down to -1.
    const float z = 1 - Rand01() * (1 - cosMax);
    const float phi = 2 * kPi * Rand01();
    const float s = std::sqrt(std::max(0.0f, 1 - z * z));
    const Vec3 local{s * std::cos(phi), s * std::sin(phi), z};
    // Rotate +Z onto the axis.
    Quat toAxis{1, 0, 0, 0};
    // The cross product vanishes when the axis lies along Z: +Z needs no turn and -Z takes a half
    // turn about X.
    const Vec3 cr = glm::cross(Vec3(0, 0, 1), axis);
    if (glm::length(cr) > 1e-6f)
        toAxis = glm::angleAxis(std::acos(std::clamp(axis.z, -1.0f, 1.0f)), glm::normalize(cr));
    else if (axis.z < 0)
        toAxis = glm::angleAxis(kPi, Vec3(1, 0, 0));
    Vec3 dir = toAxis * local;
    Vec3 offset{0};
    // The cube root is there because volume grows with the cube of distance; a plain random factor
    // would crowd the centre.
    if (shapeRadius > 0)
        offset = dir * (shapeRadius * std::cbrt(Rand01()));

    Particle p;
    p.lifetime = std::max(0.01f, startLifetime * (1 + lifetimeVariation * (2 * Rand01() - 1)));
    const float speed = startSpeed * (1 + speedVariation * (2 * Rand01() - 1));
    if (worldSpace) {
        const Transform& t = transform();
        p.position = t.TransformPoint(offset);
        p.velocity = t.rotation() * dir * speed;
    } else {
        p.position = offset;
        p.velocity = dir * speed;
    }
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

void ParticleSystem::EmitAt(Vec3 position, Vec3 velocity, float lifetime, float alpha) {
    if (int(particles_.size()) >= maxParticles)
        return;
    Particle p;
    p.position = position;
    p.velocity = velocity;
    p.lifetime = std::max(lifetime, 1e-3f);
    p.size = startSize;
    p.alpha = std::clamp(alpha, 0.0f, 1.0f);
    p.color = startColor;
    p.color.a *= p.alpha;
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0)
        return;
    const Vec3 gravity{0, -9.81f * gravityModifier, 0};
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        p.size = startSize + (endSize - startSize) * t;
        p.color = Lerp(startColor, endColor, t);
        // Lerp builds the colour anew each step, so this scale is applied once and doesn't build
        // up.
        p.color.a *= p.alpha;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!playing_)
        return;
    time_ += dt;
    float emitTime = dt;
    // Counts just the part of the frame inside the duration: with duration 2, a step of 0.1 that
    // ends at 2.05 emits for 0.05 seconds.
    if (!looping && time_ > duration)
        emitTime = std::max(0.0f, dt - (time_ - duration));
    // Fractions carry over: 20 per second at 60 frames is a third of a particle per frame, so
    // about every third frame spawns one.
    emitDebt_ += rateOverTime * emitTime;
    const int n = int(emitDebt_);
    emitDebt_ -= float(n);
    Emit(n);
    if (looping && time_ >= duration) {
        // Keeps the overshoot so cycles don't drift: 2.03 with duration 2 becomes 0.03. The floor
        // keeps fmod from dividing by 0.
        time_ = std::fmod(time_, std::max(duration, 1e-3f));
        Emit(burstCount);
    }
    if (!looping && time_ >= duration) {
        playing_ = false;
        draining_ = true;
    }
}

} // namespace qb

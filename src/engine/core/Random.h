#pragma once
// One seedable random generator per engine, so a seeded run is reproducible.
#include "engine/core/Math.h"

#include <cstdint>
#include <random>

namespace qb {

class RandomSource {
public:
    explicit RandomSource(uint64_t seed = 1) : gen_(seed) {}
    void Seed(uint64_t seed) { gen_.seed(seed); }
    /// Float in [min, max] inclusive.
    float Range(float min, float max);
    /// Int in [min, max) — max excluded; returns min when max <= min.
    int Range(int min, int max);
    float Value() { return Range(0.0f, 1.0f); }
    Vec3 InsideUnitSphere();
    Vec2 InsideUnitCircle();
    std::mt19937_64& generator() { return gen_; }

private:
    std::mt19937_64 gen_;
};

/// Static facade over the current engine's generator.
struct Random {
    static float Range(float min, float max);
    static int Range(int min, int max);
    static float value();
    static Vec3 insideUnitSphere();
    static Vec2 insideUnitCircle();
    static void InitState(uint64_t seed);
};

} // namespace qb

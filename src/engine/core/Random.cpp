/*
 * Draws numbers and points from one generator, so the same seed and order of calls repeat the same
 * results; the static functions need a current engine.
 */
#include "engine/core/Random.h"

#include "engine/core/Engine.h"

namespace qb {

float RandomSource::Range(float min, float max) {
    if (max <= min)
        return min;
    // The distribution excludes its upper bound, so the bound moves one float up to let max itself
    // be drawn.
    std::uniform_real_distribution<float> d(min, std::nextafter(max, max + 1.0f));
    return std::min(d(gen_), max);
}

int RandomSource::Range(int min, int max) {
    if (max <= min)
        return min;
    // Both bounds are inclusive here: Range(0, 3) yields 0, 1 or 2.
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(gen_);
}

Vec3 RandomSource::InsideUnitSphere() {
    for (;;) {
        Vec3 v{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
        // Redrawing points outside the sphere keeps the density even, at a varying number of draws
        // per call.
        if (glm::dot(v, v) <= 1)
            return v;
    }
}

Vec2 RandomSource::InsideUnitCircle() {
    for (;;) {
        Vec2 v{Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (glm::dot(v, v) <= 1)
            return v;
    }
}

float Random::Range(float min, float max) {
    return Engine::Current()->random().Range(min, max);
}
int Random::Range(int min, int max) {
    return Engine::Current()->random().Range(min, max);
}
float Random::value() {
    return Engine::Current()->random().Value();
}
Vec3 Random::insideUnitSphere() {
    return Engine::Current()->random().InsideUnitSphere();
}
Vec2 Random::insideUnitCircle() {
    return Engine::Current()->random().InsideUnitCircle();
}
void Random::InitState(uint64_t seed) {
    Engine::Current()->random().Seed(seed);
}

} // namespace qb

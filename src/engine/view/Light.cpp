/*
 * Finds the lights and the environment that apply by searching the engine's objects on every call,
 * keeping nothing in between. Where a single result is wanted, the first enabled one found wins,
 * so the search order decides between several. Point lights are instead filtered and then ranked
 * by distance.
 */
#include "engine/view/Light.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/view/Camera.h"

#include <algorithm>

namespace qb {

QB_REFLECT(Light, qb::Component,
           QB_FIELD(color) QB_FIELD(intensity) QB_FIELD(shadows) QB_FIELD(shadowStrength)
               QB_FIELD(shadowSoftness) QB_FIELD(shadowDistance));
QB_REFLECT(PointLight, qb::Component, QB_FIELD(color) QB_FIELD(intensity) QB_FIELD(range));
QB_REFLECT(Environment, qb::Component,
           QB_FIELD(skyTopColor) QB_FIELD(skyHorizonColor) QB_FIELD(groundColor)
               QB_FIELD(ambientIntensity) QB_FIELD(fog) QB_FIELD(fogColor) QB_FIELD(fogStart)
                   QB_FIELD(fogEnd));

Vec3 Light::direction() const {
    return glm::normalize(transform().forward());
}

Light* Light::MainOf(const Engine& engine) {
    for (Light* l : engine.FindObjectsOfType<Light>())
        if (l->enabled())
            return l;
    return nullptr;
}

std::vector<PointLight*> PointLight::Nearest(const Engine& engine, Vec3 point, int count,
                                             const Frustum* frustum) {
    std::vector<std::pair<Vec3, PointLight*>> found; // (distance to reach, to light, 0)
    for (PointLight* l : engine.FindObjectsOfType<PointLight>()) {
        // A lamp without range or intensity adds no light, so it must not use up one of the
        // `count` places.
        if (!l->enabled() || l->range <= 0 || l->intensity <= 0)
            continue;
        const Vec3 at = l->transform().position();
        // The sphere of reach is tested as a cube of half size `range`, so a lamp just outside the
        // view may be kept.
        if (frustum && !frustum->IntersectsBox(at, Vec3(l->range)))
            continue;
        const float d = glm::length(at - point);
        // The first key is 0 for each lamp whose reach holds `point`, and the second then orders
        // those by plain distance. A lamp 10 m away with range 8 scores 2 and comes before one 5 m
        // away with range 1, which scores 4.
        found.push_back({Vec3(std::max(0.0f, d - l->range), d, 0), l});
    }
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
    // Only the first n entries are then put in order.
    const size_t n = std::min(found.size(), size_t(std::max(0, count)));
    std::partial_sort(found.begin(), found.begin() + std::ptrdiff_t(n), found.end(),
                      [](const auto& a, const auto& b) {
                          return a.first.x != b.first.x ? a.first.x < b.first.x
                                                        : a.first.y < b.first.y;
                      });
    std::vector<PointLight*> out;
    for (size_t i = 0; i < n; ++i)
        out.push_back(found[i].second);
    return out;
}

Environment* Environment::MainOf(const Engine& engine) {
    for (Environment* e : engine.FindObjectsOfType<Environment>())
        if (e->enabled())
            return e;
    return nullptr;
}

} // namespace qb

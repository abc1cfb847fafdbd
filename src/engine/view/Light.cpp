#include "engine/view/Light.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace qb {

QB_REFLECT(Light, qb::Component,
           QB_FIELD(color) QB_FIELD(intensity) QB_FIELD(shadows) QB_FIELD(shadowStrength)
               QB_FIELD(shadowSoftness) QB_FIELD(shadowDistance));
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

Environment* Environment::MainOf(const Engine& engine) {
    for (Environment* e : engine.FindObjectsOfType<Environment>())
        if (e->enabled())
            return e;
    return nullptr;
}

} // namespace qb

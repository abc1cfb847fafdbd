/*
 * Builds a cone mesh and a point light as children of the component's object and keeps both
 * switched together with the component. Awake makes whichever of the two is not set and ends in
 * Show, which OnEnable and OnDisable also call. isLit reads the state back from the cone's
 * renderer.
 */
#include "platform/lightbeam/VolumetricLightBeam.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/view/Light.h"
#include "engine/view/Renderer.h"

namespace qb {

QB_REFLECT(VolumetricLightBeam, qb::Component,
           QB_FIELD(color) QB_FIELD(intensity) QB_FIELD(length) QB_FIELD(radius) QB_FIELD(beam)
               QB_FIELD(glowIntensity) QB_FIELD(glowRange) QB_FIELD(glow));

void VolumetricLightBeam::Awake() {
    if (!beam) {
        GameObject* go = gameObject().engine().CreateObject("Beam", gameObject().scene());
        go->transform().SetParent(&transform(), false);
        // The cone's apex sits at the lamp head; it opens downwards over `length`.
        go->transform().SetLocalPosition({0, -length * 0.5f, 0});
        // Doubling the radius gives the cone's width: with the defaults the child is centred 2.5
        // below the lamp and scaled to (3.2, 5, 3.2).
        go->transform().SetLocalScale({radius * 2, length, radius * 2});
        auto* filter = go->AddComponent<MeshFilter>();
        filter->kind = MeshKind::Cone;
        auto* r = go->AddComponent<MeshRenderer>();
        r->castShadows = false;
        r->receiveShadows = false;
        // The intensity takes the place of the colour's own alpha. Both are read once here, so
        // changing them after Awake does not alter the cone.
        r->material = MakeMaterial({color.r, color.g, color.b, intensity}, false, "LightBeam");
        beam = r;
    }
    // A range of zero or less leaves `glow` empty, which Show tolerates.
    if (!glow && glowRange > 0) {
        GameObject* go = gameObject().engine().CreateObject("Glow", gameObject().scene());
        go->transform().SetParent(&transform(), false);
        go->transform().SetLocalPosition({0, -0.3f, 0});
        auto* light = go->AddComponent<PointLight>();
        light->color = color;
        light->intensity = glowIntensity;
        light->range = glowRange;
        glow = light;
    }
    // Brings new children, or a renderer named in the scene, into line with the component's
    // current state.
    Show(enabled());
}

void VolumetricLightBeam::OnEnable() {
    Show(true);
}
void VolumetricLightBeam::OnDisable() {
    Show(false);
}

bool VolumetricLightBeam::isLit() const {
    const Renderer* r = beam.Get();
    return r && r->enabled() && enabled();
}

void VolumetricLightBeam::Show(bool on) {
    if (Renderer* r = beam.Get())
        r->SetEnabled(on);
    if (PointLight* l = glow.Get())
        l->SetEnabled(on);
}

} // namespace qb

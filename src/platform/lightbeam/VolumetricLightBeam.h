#pragma once
// VolumetricLightBeam: the soft cone of light under a street lamp.
//
// The beam is a cone drawn additively from the lamp head downwards; it shows while the
// component is enabled and hides while it is disabled, so a lamp switches it with
// SetEnabled. On creation it builds its cone as a child object "Beam" (unless `beam` names
// an existing renderer) with the colour and strength below, and a point light "Glow" just
// under the head that pools light on the ground around the lamp (none when `glowRange`
// is 0); both switch together.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace qb {

class Renderer;
class PointLight;

class VolumetricLightBeam : public Component {
public:
    Color color{1.0f, 0.9f, 0.6f, 1};
    float intensity = 0.35f;    ///< 0..1: opacity of the cone
    float length = 5;           ///< metres from the lamp head to the ground
    float radius = 1.6f;        ///< metres at the far end
    Ref<Renderer> beam;         ///< the cone's renderer; made on creation when empty
    float glowIntensity = 1.6f; ///< brightness of the light pooled under the lamp
    float glowRange = 7.5f;     ///< metres from the head the light reaches (0: no light)
    Ref<PointLight> glow;       ///< the pooled light; made on creation when empty

    /// True while the cone is drawn.
    bool isLit() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Show(bool on);
};

} // namespace qb

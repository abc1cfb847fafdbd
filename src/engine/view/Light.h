#pragma once
// Light, PointLight and Environment: the sun, the lamps and the sky of a scene.
//
// Light is a directional light shining along its object's forward (+Z). The renderer uses
// the first enabled one with `shadows` for its shadow map. PointLight lights what lies
// within its range of its object (a street lamp, a window, a fire); it casts no shadow, and
// the renderer draws a bounded number of them a frame, the nearest to the camera. Environment holds
// the sky gradient the cameras clear to, the hemisphere ambient light and the distance fog; the
// first enabled one in the loaded scenes applies (defaults when there is none).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace qb {

class Engine;
struct Frustum;

class Light : public Component {
public:
    Color color{1.0f, 0.96f, 0.88f, 1};
    float intensity = 1.0f;
    bool shadows = true;
    float shadowStrength = 0.65f; ///< 0 no darkening … 1 full
    float shadowSoftness = 1.5f;  ///< filter radius in shadow-map texels (soft edges)
    float shadowDistance = 60;    ///< metres from the camera that receive shadows

    Vec3 direction() const;
    /// The first enabled light on an active object, or nullptr.
    static Light* MainOf(const Engine& engine);
};

class PointLight : public Component {
public:
    Color color{1.0f, 0.86f, 0.62f, 1};
    float intensity = 1.0f; ///< at the light; fades smoothly to nothing at `range`
    float range = 6;        ///< metres

    /// The enabled point lights on active objects whose reach meets `frustum` (all when
    /// null), at most `count`, nearest first: ordered by how far `point` is from each
    /// light's sphere of reach, then from the light itself.
    static std::vector<PointLight*> Nearest(const Engine& engine, Vec3 point, int count,
                                            const Frustum* frustum = nullptr);
};

class Environment : public Component {
public:
    Color skyTopColor{0.36f, 0.58f, 0.86f, 1};
    Color skyHorizonColor{0.86f, 0.90f, 0.94f, 1};
    Color groundColor{0.45f, 0.42f, 0.36f, 1};
    float ambientIntensity = 0.55f;
    bool fog = true;
    Color fogColor{0.80f, 0.86f, 0.92f, 1};
    float fogStart = 40; ///< metres
    float fogEnd = 180;  ///< metres

    static Environment* MainOf(const Engine& engine);
};

} // namespace qb

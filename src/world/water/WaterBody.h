#pragma once
// WaterBody: a pond or a lake, on its swimming volume (the trigger on layer "Water").
//
// It knows where the surface is and how the water deepens from its edge, so swimmers can sit
// in it at the right height (Swimmer); and it answers what falls into it: a splash of
// droplets, a ring and the splash sound where a body reaches the water, and rings spreading on the
// surface under every body that moves in it (a swimming dog, a ball).
//
// The water's outline is the box of the trigger on the same object (axis-aligned), or the
// ellipse inside that box when `round` is set (a round pond). Depth is 0 at the outline and
// full `shoreWidth` metres inside it: that band is the shore a swimmer wades out over.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <vector>

namespace qb {
class AudioSource;
class Collider;
class ParticleSystem;
class Rigidbody;
} // namespace qb
class Swimmer;

class WaterBody : public qb::Component {
public:
    // --- Fields (content) ---------------------------------------------------------------
    float surfaceHeight = 0; ///< world height of the surface, metres
    float shoreWidth = 0.8f; ///< metres from the edge over which the water reaches full depth
    bool round = false;      ///< the water fills the ellipse inside its trigger box
    qb::Ref<qb::ParticleSystem> splash;   ///< droplets burst where a body falls in
    qb::Ref<qb::ParticleSystem> ripples;  ///< flat rings (flatRings) under moving bodies
    qb::Ref<qb::AudioSource> splashSound; ///< played at each splash
    float rippleSpacing = 0.45f;          ///< metres a body moves between two ripples
    float idleRippleInterval = 1.4f;      ///< seconds between ripples of a body at rest

    // --- State (tests, scenarios) ---------------------------------------------------------
    int splashes = 0;    ///< bodies that fell in since the scene started
    int ripplesMade = 0; ///< rings laid since the scene started

    // --- Shape ----------------------------------------------------------------------------
    /// True when `p` (world) lies inside the water's outline, seen from above.
    bool Contains(qb::Vec3 p) const;
    /// 0 at the outline (or outside it) … 1 from `shoreWidth` inside it on: how far into
    /// the water a body at `p` has waded.
    float DepthFactor(qb::Vec3 p) const;

    void OnTriggerEnter(qb::Collider& other) override;
    void OnTriggerExit(qb::Collider& other) override;
    void Update() override;

private:
    /// Metres from `p` to the outline, positive inside.
    float InsideDistance(qb::Vec3 p) const;
    void Splash(qb::Vec3 at);
    struct Inside {
        qb::Ref<qb::Rigidbody> body;
        int colliders = 0;      ///< colliders of the body inside the volume
        qb::Vec3 lastRipple{0}; ///< where the last ring was laid
        float sinceRipple = 0;
        bool splashed = false; ///< reached the water itself and splashed
    };
    std::vector<Inside> inside_;
    static constexpr float kSettleTime = 0.25f; ///< seconds after the start with no splashes
    float age_ = 0;
};

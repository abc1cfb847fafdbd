#pragma once
// Physics: world-wide queries and settings of the current engine's simulation.
//
// Queries see colliders as of the last physics step, plus any created since. Layer masks
// hold one bit per layer (1 << layer); triggers count only when asked.
#include "engine/core/Math.h"
#include "engine/physics/Collision.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace qb {

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct Physics {
    /// Every layer except "Ignore Raycast" (layer 2).
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static Vec3 gravity();
    static void SetGravity(Vec3 g);
    /// Whether queries count triggers when asked with UseGlobal (true by default).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool on);

    /// Nearest hit along a ray; false if nothing within maxDistance.
    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Nearest hit of a sphere of `radius` swept from `origin` along `direction` (any length);
    /// hit.distance is how far its centre travelled. With `staticOnly`, colliders carried by
    /// a rigid body are passed through (cameras test walls, not balls or dogs).
    static bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                           float maxDistance = kInfinity,
                           uint32_t layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                           bool staticOnly = false);
    /// Colliders overlapping a sphere.
    static std::vector<Collider*>
    OverlapSphere(Vec3 centre, float radius, uint32_t layerMask = kAllLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Colliders overlapping the capsule swept by a sphere of `radius` from point0 to point1.
    static std::vector<Collider*>
    OverlapCapsule(Vec3 point0, Vec3 point1, float radius, uint32_t layerMask = kAllLayers,
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Whether the layer collision matrix lets layers a and b touch.
    static bool GetIgnoreLayerCollision(int a, int b);
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
};

} // namespace qb

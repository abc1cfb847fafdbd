/*
 * Static entry points that forward to the current engine's PhysicsSystem and its world. Queries
 * first call Sync(), so that changes made to components since the last step reach the world, then
 * run there and turn the resulting handles back into Collider pointers. Settings are read and
 * written directly, without a Sync().
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsSystem.h"

namespace qb {

namespace {

// Collide and Ignore override the system-wide flag; only UseGlobal follows it.
bool HitTriggers(QueryTriggerInteraction q, const PhysicsSystem& s) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && s.queriesHitTriggers);
}

// Handles that no longer name a collider are dropped, so the result may be shorter than the input
// but holds no null pointers.
std::vector<Collider*> ToColliders(const PhysicsSystem& s, const std::vector<physics::Handle>& hs) {
    std::vector<Collider*> out;
    out.reserve(hs.size());
    for (physics::Handle h : hs)
        if (Collider* c = s.ColliderOf(h))
            out.push_back(c);
    return out;
}

} // namespace

Vec3 Physics::gravity() {
    return PhysicsSystem::Current().world().gravity();
}
void Physics::SetGravity(Vec3 g) {
    PhysicsSystem::Current().world().SetGravity(g);
}
bool Physics::queriesHitTriggers() {
    return PhysicsSystem::Current().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool on) {
    PhysicsSystem::Current().queriesHitTriggers = on;
}

// The caller's hit is written only on success; after a miss it keeps its old contents.
bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsSystem& s = PhysicsSystem::Current();
    s.Sync();
    physics::RayHit h;
    if (!s.world().Raycast(origin, direction, maxDistance, layerMask, HitTriggers(triggers, s), h))
        return false;
    Collider* c = s.ColliderOf(h.collider);
    if (!c)
        return false;
    hit.point = h.point;
    hit.normal = h.normal;
    hit.distance = h.distance;
    hit.collider = c;
    return true;
}

// Runs the full query and throws the details away, so both overloads agree on what counts as a
// hit.
bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

// Follows the same steps as Raycast; the world itself applies staticOnly during the sweep, so a
// carried collider does not hide a wall behind it.
bool Physics::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                         float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers,
                         bool staticOnly) {
    PhysicsSystem& s = PhysicsSystem::Current();
    s.Sync();
    physics::RayHit h;
    if (!s.world().SphereCast(origin, radius, direction, maxDistance, layerMask,
                              HitTriggers(triggers, s), staticOnly, h))
        return false;
    Collider* c = s.ColliderOf(h.collider);
    if (!c)
        return false;
    hit.point = h.point;
    hit.normal = h.normal;
    hit.distance = h.distance;
    hit.collider = c;
    return true;
}

// Returns an empty list when nothing overlaps.
std::vector<Collider*> Physics::OverlapSphere(Vec3 centre, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    PhysicsSystem& s = PhysicsSystem::Current();
    s.Sync();
    std::vector<physics::Handle> hs;
    s.world().OverlapSphere(centre, radius, layerMask, HitTriggers(triggers, s), hs);
    return ToColliders(s, hs);
}

std::vector<Collider*> Physics::OverlapCapsule(Vec3 p0, Vec3 p1, float radius, uint32_t layerMask,
                                               QueryTriggerInteraction triggers) {
    PhysicsSystem& s = PhysicsSystem::Current();
    s.Sync();
    std::vector<physics::Handle> hs;
    s.world().OverlapCapsule(p0, p1, radius, layerMask, HitTriggers(triggers, s), hs);
    return ToColliders(s, hs);
}

// The layer table stores which pairs collide, so the answer is inverted: true means that the two
// layers pass through each other.
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    return !PhysicsSystem::Current().engine().layers().Collides(a, b);
}

// Changes only the engine's layer table. The world receives it at the next Sync(), which means the
// next step or query.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    PhysicsSystem::Current().engine().layers().SetCollides(a, b, !ignore);
}

} // namespace qb

#pragma once
// Records handed to collision callbacks and returned by ray casts.
//
// Everything here is valid during the callback or call that hands it out, and only then:
// copy what you need, keep a Ref for anything that must outlive it.
#include "engine/core/Math.h"

#include <vector>

namespace qb {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

/// One point of contact between two colliders.
struct ContactPoint {
    Vec3 point{0};        ///< world position
    Vec3 normal{0};       ///< unit world direction from the other collider towards this one
    float separation = 0; ///< negative while penetrating, metres
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// A collision as seen from one of its two sides.
struct Collision {
    GameObject* gameObject = nullptr; ///< the other collider's object
    Collider* collider = nullptr;     ///< the other collider
    Rigidbody* rigidbody = nullptr;   ///< the other collider's rigid body, if any
    /// Velocity of this side's body minus the other side's, as it was before the step.
    Vec3 relativeVelocity{0};
    std::vector<ContactPoint> contacts;

    Transform* transform() const;
    int contactCount() const { return int(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts.at(size_t(i)); }
};

/// Nearest hit of a ray cast.
struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;

    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

} // namespace qb

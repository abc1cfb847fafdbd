/*
 * Registers collider components with the physics system and describes their shapes to it. Enabling
 * a collider hands it to PhysicsSystem, which stores its world handle and a back pointer in it;
 * world queries such as bounds() work only while both are set. ShapeDefinition() builds the
 * description that the system applies, and ShapeIs() tells it later whether that description still
 * fits. Mesh shapes are cached, because building one copies whole lists. The hit and collision
 * records find their body and transform through the same links.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

#include <cstring>

namespace qb {

QB_REFLECT(Collider, Component, QB_FIELD(isTrigger));
QB_REFLECT(BoxCollider, Collider, QB_FIELD(center) QB_FIELD(size));
QB_REFLECT(SphereCollider, Collider, QB_FIELD(center) QB_FIELD(radius));
QB_REFLECT(CapsuleCollider, Collider,
           QB_FIELD(center) QB_FIELD(radius) QB_FIELD(height) QB_FIELD(direction));
QB_REFLECT(MeshCollider, Collider, QB_FIELD(vertices) QB_FIELD(triangles));

void Collider::OnEnable() {
    if (auto* s = gameObject().engine().GetSystem<PhysicsSystem>())
        s->AddCollider(*this);
}

// A collider that was never added has no system, so there is nothing to undo.
void Collider::OnDisable() {
    if (system_)
        system_->RemoveCollider(*this);
}

// The world stores corners and Bounds stores centre and half size: corners (0,0,0) and (2,4,6)
// give centre (1,2,3) and extents (1,2,3).
Bounds Collider::bounds() const {
    if (!system_ || handle_ == physics::kNone)
        return {transform().position(), Vec3(0)};
    physics::Aabb box = system_->world().ColliderBounds(handle_);
    return {(box.min + box.max) * 0.5f, (box.max - box.min) * 0.5f};
}

Rigidbody* Collider::attachedRigidbody() const {
    if (!system_ || handle_ == physics::kNone)
        return nullptr;
    physics::Handle body = system_->world().ColliderBody(handle_);
    if (body == physics::kNone)
        return nullptr;
    // The world knows only a body handle, so the component is found by walking up the parents
    // until one owns that handle.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>())
            if (rb->physicsHandle() == body)
                return rb;
    return nullptr;
}

// While the collider is out of the simulation its bounds have no size, so the result is the
// object's position whatever p is.
Vec3 Collider::ClosestPointOnBounds(Vec3 p) const {
    Bounds b = bounds();
    return glm::clamp(p, b.min(), b.max());
}

// The mesh is compared by pointer, not by contents. That works because MeshCollider hands out the
// same pointer until its lists change.
bool Collider::ShapeIs(const physics::ShapeDef& a) const {
    const physics::ShapeDef d = ShapeDefinition();
    return d.type == a.type && d.centre == a.centre && d.size == a.size && d.radius == a.radius &&
           d.height == a.height && d.direction == a.direction && d.mesh == a.mesh;
}

physics::ShapeDef BoxCollider::ShapeDefinition() const {
    physics::ShapeDef d;
    d.type = physics::ShapeType::Box;
    d.centre = center;
    d.size = size;
    return d;
}

physics::ShapeDef SphereCollider::ShapeDefinition() const {
    physics::ShapeDef d;
    d.type = physics::ShapeType::Sphere;
    d.centre = center;
    d.radius = radius;
    return d;
}

physics::ShapeDef CapsuleCollider::ShapeDefinition() const {
    physics::ShapeDef d;
    d.type = physics::ShapeType::Capsule;
    d.centre = center;
    d.radius = radius;
    d.height = height;
    d.direction = direction;
    return d;
}

bool MeshCollider::ListsAreBuilt() const {
    if (!mesh_ || vertices.data() != seenVertices_ || triangles.data() != seenTriangles_ ||
        vertices.size() != seenSizes_[0] || triangles.size() != seenSizes_[1])
        return false;
    // A new list of the same size reuses the old storage, so the contents are compared too
    // (bitwise for the vertices: a NaN must not rebuild the shape every step). Indices are
    // compared as built: every negative one stands for the same missing vertex.
    const physics::MeshData& m = *mesh_;
    // The sizes matched above, so the comparison stays inside both lists. Empty lists are skipped
    // because their data pointer may be null.
    if (!vertices.empty() &&
        std::memcmp(vertices.data(), m.vertices.data(), vertices.size() * sizeof(Vec3)) != 0)
        return false;
    // Indices -1 and -5 are both stored as 0xFFFFFFFF, so swapping one for the other does not
    // rebuild.
    for (size_t i = 0; i < triangles.size(); ++i)
        if ((triangles[i] < 0 ? 0xFFFFFFFFu : uint32_t(triangles[i])) != m.indices[i])
            return false;
    return true;
}

physics::ShapeDef MeshCollider::ShapeDefinition() const {
    if (!ListsAreBuilt())
        mesh_.reset();
    if (!mesh_) {
        seenVertices_ = vertices.data();
        seenTriangles_ = triangles.data();
        seenSizes_[0] = vertices.size();
        seenSizes_[1] = triangles.size();
        // Changed lists go into a new object rather than the old one, since definitions handed out
        // earlier share the old one and ShapeIs() notices a change by the new pointer.
        auto m = std::make_shared<physics::MeshData>();
        m->vertices = vertices;
        for (int i : triangles)
            m->indices.push_back(i < 0 ? 0xFFFFFFFFu : uint32_t(i));
        mesh_ = std::move(m);
    }
    physics::ShapeDef d;
    d.type = physics::ShapeType::Mesh;
    d.mesh = mesh_;
    return d;
}

// Prefers the body's transform, then that of the object hit; null when the record is empty.
Transform* Collision::transform() const {
    if (rigidbody)
        return &rigidbody->transform();
    return gameObject ? &gameObject->transform() : nullptr;
}

// Looked up at each call, so it gives the body the collider has now, not the one it had when the
// ray was cast.
Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
    if (Rigidbody* rb = rigidbody())
        return &rb->transform();
    return collider ? &collider->transform() : nullptr;
}

} // namespace qb

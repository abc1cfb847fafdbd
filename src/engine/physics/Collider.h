#pragma once
// Colliders: the shapes that touch, block and fill trigger volumes.
//
// A collider belongs to the nearest Rigidbody on its object or above it; without one it is
// static (it may still be moved by its transform; sleeping bodies it leaves or reaches wake).
// Several colliders under one body form one compound shape. Triggers report
// OnTriggerEnter/Stay/Exit instead of blocking; Stay is not reported while both sides sleep.
//
// All shape fields may be changed at run time; the change takes effect at the next physics
// step (or query). Disabling or destroying a collider that touches something reports the
// matching exits after the next step.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorld.h"

#include <memory>
#include <vector>

namespace qb {

class Rigidbody;
class PhysicsSystem;

/// An axis-aligned box in world space.
struct Bounds {
    Vec3 center{0};
    Vec3 extents{0}; ///< half the size
    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    bool Contains(Vec3 p) const {
        return glm::all(glm::lessThanEqual(glm::abs(p - center), extents));
    }
};

class Collider : public Component {
public:
    /// Reports trigger callbacks instead of blocking.
    bool isTrigger = false;

    /// World bounds of the shape (an empty box at the object's position while disabled).
    Bounds bounds() const;
    /// The body this collider belongs to, or nullptr when static.
    Rigidbody* attachedRigidbody() const;
    /// Closest point of the shape's bounds to `p` (p itself when inside).
    Vec3 ClosestPointOnBounds(Vec3 p) const;

    /// The shape in the object's own frame; the physics system reads it when it changed.
    virtual physics::ShapeDef ShapeDefinition() const = 0;
    /// True while `applied` still describes this shape: checked every step, so the simple
    /// shapes compare their fields without building a definition.
    virtual bool ShapeIs(const physics::ShapeDef& applied) const;

    void OnEnable() override;
    void OnDisable() override;

    /// The world's handle of this collider (none while it is not in the simulation).
    physics::Handle physicsHandle() const { return handle_; }

private:
    friend class PhysicsSystem;
    physics::Handle handle_ = physics::kNone;
    PhysicsSystem* system_ = nullptr;
};

// The simple shapes' ShapeIs are inline: the physics system calls them directly, without
// the virtual call, for colliders of exactly these types.
class BoxCollider : public Collider {
public:
    Vec3 center{0};
    Vec3 size{1};
    physics::ShapeDef ShapeDefinition() const override;
    bool ShapeIs(const physics::ShapeDef& a) const override {
        return a.type == physics::ShapeType::Box && a.centre == center && a.size == size;
    }
};

class SphereCollider : public Collider {
public:
    Vec3 center{0};
    float radius = 0.5f;
    physics::ShapeDef ShapeDefinition() const override;
    bool ShapeIs(const physics::ShapeDef& a) const override {
        return a.type == physics::ShapeType::Sphere && a.centre == center && a.radius == radius;
    }
};

class CapsuleCollider : public Collider {
public:
    Vec3 center{0};
    float radius = 0.5f;
    float height = 2.0f; ///< total, caps included
    int direction = 1;   ///< axis: 0 x, 1 y, 2 z
    physics::ShapeDef ShapeDefinition() const override;
    bool ShapeIs(const physics::ShapeDef& a) const override {
        return a.type == physics::ShapeType::Capsule && a.centre == center && a.radius == radius &&
               a.height == height && a.direction == direction;
    }
};

/// A triangle mesh; static ground and ramps. On a moving body it acts as its convex hull.
class MeshCollider : public Collider {
public:
    std::vector<Vec3> vertices;
    std::vector<int> triangles; ///< three vertex indices per triangle
    /// Any change to the lists, assigned or edited in place, is noticed at the next step;
    /// this only forces the shape to be built again.
    void MarkMeshChanged() { mesh_.reset(); }
    physics::ShapeDef ShapeDefinition() const override;

private:
    /// The built shape still holds exactly these lists.
    bool ListsAreBuilt() const;
    mutable std::shared_ptr<const physics::MeshData> mesh_;
    mutable const void* seenVertices_ = nullptr;
    mutable const void* seenTriangles_ = nullptr;
    mutable size_t seenSizes_[2] = {0, 0};
};

} // namespace qb

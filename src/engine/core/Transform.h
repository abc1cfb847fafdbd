#pragma once
// Transform: an object's place in the hierarchy and in the world.
//
// Every GameObject owns exactly one Transform. Local position, rotation and scale are
// relative to the parent; the world pose is derived and cached until something above
// changes. Re-parenting with worldPositionStays keeps the world pose.
#include "engine/core/Math.h"

#include <string_view>
#include <utility>
#include <vector>

namespace qb {

class GameObject;

/// Splits "Root/Child/Leaf" into the root's name and the rest below it ("" if none).
std::pair<std::string_view, std::string_view> SplitRootPath(std::string_view path);

class alignas(64) Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    // --- Local pose -------------------------------------------------------------
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return ToEulerDegrees(localRotation_); }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        Changed();
    }
    /// Stores `q` normalised. Inline: turning many objects a frame is a common hot path.
    void SetLocalRotation(Quat q) {
        localRotation_ = Normalized(q);
        Changed();
    }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        Changed();
    }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(EulerDegrees(degrees)); }

    // --- World pose -------------------------------------------------------------
    /// A root object's position is its local one: no matrix is built for it.
    Vec3 position() const { return parent_ ? Vec3(localToWorld()[3]) : localPosition_; }
    Quat rotation() const;
    Vec3 eulerAngles() const { return ToEulerDegrees(rotation()); }
    /// Scale of the whole chain, ignoring rotation and shear.
    Vec3 lossyScale() const;
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    void SetEulerAngles(Vec3 degrees) { SetRotation(EulerDegrees(degrees)); }
    void SetPositionAndRotation(Vec3 p, Quat q);
    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    Vec3 TransformPoint(Vec3 p) const { return Vec3(localToWorld() * Vec4(p, 1)); }
    Vec3 InverseTransformPoint(Vec3 p) const { return Vec3(worldToLocal() * Vec4(p, 1)); }
    Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }

    void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }
    /// Rotates by Euler degrees about the object's own axes.
    void Rotate(Vec3 eulerDegrees) {
        SetLocalRotation(localRotation_ * EulerDegrees(eulerDegrees));
    }
    /// Turns so that forward points at `target` (no change if they coincide).
    void LookAt(Vec3 target, Vec3 worldUp = kUp);

    // --- Hierarchy --------------------------------------------------------------
    Transform* parent() const { return parent_; }
    /// Moves under `parent` (nullptr: to the scene root). With worldPositionStays the
    /// world pose is kept, otherwise the local pose. Cycles are refused with an error.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return int(children_.size()); }
    Transform* GetChild(int index) const;
    /// Direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    Transform* root();
    bool IsChildOf(const Transform* other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);

    /// Counter that grows on every change of this transform or one above it; cheap
    /// change detection for caches (physics, renderers).
    unsigned version() const { return parent_ ? ChainVersion() : localVersion_; }

private:
    friend class GameObject;
    friend class Engine;
    void MarkDirty();
    /// This transform changed: a new version, and its world pose and everything below it
    /// are recomputed on demand.
    void Changed() {
        ++localVersion_;
        dirty_ = true;
        if (!children_.empty())
            MarkChildrenDirty();
    }
    void MarkChildrenDirty();
    unsigned ChainVersion() const;

    // What turning or moving an object reads and writes every frame fills the first cache
    // line (the class is aligned to one): a frame that turns thousands of objects touches one
    // line of each, not three.
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localPosition_{0};
    unsigned localVersion_ = 0;
    std::vector<Transform*> children_;
    mutable bool dirty_ = true;
    Transform* parent_ = nullptr;
    GameObject& owner_;
    Vec3 localScale_{1};
    mutable Mat4 world_{1};
};

} // namespace qb

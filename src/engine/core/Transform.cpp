/*
 * Computes world poses on demand from local ones and edits the parent links. A change marks the
 * transform and its descendants dirty, and the next matrix read rebuilds what it needs from the
 * topmost dirty ancestor down. World-space setters convert into the parent's space and end in the
 * local setters, which do the marking.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace qb {

std::pair<std::string_view, std::string_view> SplitRootPath(std::string_view path) {
    if (path.starts_with('/'))
        path.remove_prefix(1);
    const size_t slash = path.find('/');
    if (slash == std::string_view::npos)
        return {path, {}};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

void Transform::MarkDirty() {
    ++localVersion_;
    // A matrix is cleaned only after its parent's, so below a dirty transform nothing is clean and
    // the walk can stop here.
    if (dirty_)
        return; // children are dirty already
    dirty_ = true;
    for (Transform* c : children_)
        c->MarkDirty();
}

void Transform::MarkChildrenDirty() {
    for (Transform* c : children_)
        c->MarkDirty();
}

const Mat4& Transform::localToWorld() const {
    if (dirty_) {
        Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1), localScale_);
        // The recursion cleans every ancestor first, which MarkDirty's early return relies on.
        world_ = parent_ ? parent_->localToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

// Multiplies local rotations up the chain instead of reading the matrix, where scale is mixed in.
Quat Transform::rotation() const {
    Quat q = localRotation_;
    for (Transform* p = parent_; p; p = p->parent_)
        q = p->localRotation_ * q;
    return q;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_)
        s *= p->localScale_;
    return s;
}

void Transform::SetPosition(Vec3 p) {
    // With an unrotated, unscaled parent at x = 10, world x = 12 is stored as local x = 2.
    SetLocalPosition(parent_ ? Vec3(parent_->worldToLocal() * Vec4(p, 1)) : p);
}

void Transform::SetRotation(Quat q) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
    Vec3 dir = target - position();
    if (glm::length(dir) < 1e-6f)
        return;
    dir = glm::normalize(dir);
    Vec3 up = worldUp;
    // A direction nearly parallel to `up` leaves the roll undefined. Looking straight down, dir.y
    // = -1, so kForward stands in.
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f)
        up = std::abs(dir.y) < 0.9f ? kUp : kForward;
    // quatLookAtLH builds a rotation whose +Z is `dir`.
    SetRotation(glm::quatLookAtLH(dir, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_)
        return;
    for (Transform* p = parent; p; p = p->parent_) {
        if (p == this) {
            Log::Error("Transform.SetParent: '" + owner_.name() +
                       "' cannot become a child of its own descendant");
            return;
        }
    }
    // Read before unlinking, since all three depend on the old parent chain.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();
    owner_.BeforeReparent(parent ? &parent->owner_ : nullptr);
    if (parent_)
        std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_)
        parent_->children_.push_back(this);
    if (worldPositionStays) {
        localPosition_ = parent_ ? Vec3(parent_->worldToLocal() * Vec4(wp, 1)) : wp;
        localRotation_ = parent_ ? Normalized(glm::inverse(parent_->rotation()) * wr) : wr;
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        // World scale 6 under a parent scale of 2 gives local 3; a zero parent axis takes the
        // world value, avoiding a division by zero.
        localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    // Cleared so that MarkDirty cannot return early and does reach the children.
    dirty_ = false;
    MarkDirty();
    owner_.AfterReparent();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= int(children_.size()))
        return nullptr;
    return children_[index];
}

// An empty path returns this transform. Each level takes the first live match and never backtracks
// to a later sibling of the same name.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_.name() == part && !c->owner_.IsDestroyed()) {
                next = c;
                break;
            }
        if (!next)
            return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform* other) const {
    // Starts at this transform, so it counts as its own child.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other)
            return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_)
        return owner_.RootIndex();
    auto& sib = parent_->children_;
    return int(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_)
        return;
    auto& sib = parent_->children_;
    std::erase(sib, this);
    // Clamped after the removal: with four siblings, index 9 becomes 3, the last place.
    index = std::clamp(index, 0, int(sib.size()));
    sib.insert(sib.begin() + index, this);
}

unsigned Transform::ChainVersion() const {
    unsigned v = localVersion_;
    // The multiplier weights ancestors differently, so own 3 with parent 2 differs from own 2 with
    // parent 3. The sum wraps, so compare versions for equality, not order.
    for (Transform* p = parent_; p; p = p->parent_)
        v += p->localVersion_ * 2654435761u;
    return v;
}

} // namespace qb

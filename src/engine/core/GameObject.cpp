/*
 * Keeps an object's active state, components and scene membership in step with its place in the
 * transform tree. activeInHierarchy_ is a cached result of the object's own flag and its parent's
 * cached state; RefreshActive updates it downwards and tells the engine which components changed.
 * A parent change is bracketed by BeforeReparent, which needs the old parent still in place, and
 * AfterReparent, which needs the new one. A scene shares ownership through objects_, while roots_
 * holds plain pointers to its parentless objects.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

#include <algorithm>

namespace qb {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    // Wraps into 0..31 instead of rejecting: 33 becomes 1.
    layer_ = layer & 31;
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on)
        return;
    activeSelf_ = on;
    RefreshActive();
}

void GameObject::RefreshActive(bool fire) {
    const Transform* p = transform_.parent();
    const bool now = !IsDestroyed() && !suppressCallbacks && activeSelf_ &&
                     (p ? p->gameObject().activeInHierarchy_ : true);
    // Children depend on this object through the cached flag alone, so if it has not changed the
    // subtree needs no visit.
    if (now == activeInHierarchy_)
        return;
    // Set before the callbacks: a component added from one is then activated by AddComponent
    // itself, and the copied list below does not activate it twice.
    activeInHierarchy_ = now;
    if (fire) {
        // Copy: a callback may add components to this object.
        auto comps = components_;
        for (auto& c : comps) {
            if (c->IsDestroyed())
                continue;
            if (now)
                engine_.OnComponentActivated(*c);
            else
                engine_.OnComponentDeactivated(*c);
        }
    }
    auto children = transform_.children();
    for (Transform* c : children)
        c->gameObject().RefreshActive(fire);
}

Component* GameObject::AddComponent(std::shared_ptr<Component> c, const TypeInfo* type,
                                    uint32_t flags) {
    if (!type)
        type = TypeRegistry::Find(std::type_index(typeid(*c)));
    // Owner, type and flags must be in place before activation, because the engine receives the
    // component there.
    c->gameObject_ = this;
    c->type_ = type;
    c->callbackFlags_ = flags;
    components_.push_back(c);
    if (activeInHierarchy_)
        engine_.OnComponentActivated(*c);
    return c.get();
}

void GameObject::ReportSecondComponent(const Component& existing, const CallSite& caller) {
    const std::string type = existing.type() ? existing.type()->name : typeid(existing).name();
    const std::string condition = "'" + name_ + "' has no " + type + " yet";
    const std::string fix = type + " allows one per object: reach the one there with GetComponent, "
                                   "or add the second to a child object";
    // Passes on the caller's file and line, so the failure points at the code that added the
    // second component.
    AssertFailed(condition.c_str(), fix.c_str(), caller.file, caller.line);
}

Component* GameObject::GetComponentByName(std::string_view typeName) const {
    const TypeInfo* want = TypeRegistry::Find(typeName);
    if (!want)
        return nullptr;
    // IsA lets a base type's name find a derived component; the first live match in order of
    // adding wins.
    for (auto& c : components_)
        if (!c->IsDestroyed() && c->type() && c->type()->IsA(want))
            return c.get();
    return nullptr;
}

// Gives 0 without a scene, and the number of roots for an object that is in a scene but is not a
// root.
int GameObject::RootIndex() const {
    if (!scene_)
        return 0;
    auto& r = scene_->roots_;
    return int(std::find(r.begin(), r.end(), this) - r.begin());
}

void GameObject::BeforeReparent(GameObject* newParent) {
    // A null parent here means the object is still listed as a root, so it is removed before the
    // link changes.
    if (!transform_.parent() && scene_)
        std::erase(scene_->roots_, this);
    if (newParent && newParent->scene_ != scene_)
        SetSceneRecursive(newParent->scene_);
}

void GameObject::AfterReparent() {
    // An object that has become a root goes to the end of the list.
    if (!transform_.parent() && scene_)
        scene_->roots_.push_back(this);
    RefreshActive();
}

void GameObject::SetSceneRecursive(Scene* s) {
    if (scene_ == s)
        return;
    std::shared_ptr<GameObject> self;
    if (scene_) {
        auto& objs = scene_->objects_;
        auto it =
            std::find_if(objs.begin(), objs.end(), [this](auto& p) { return p.get() == this; });
        if (it != objs.end()) {
            // Holds the object across the erase, since the scene's pointer may be the last one; it
            // is then moved into the new scene. With a null scene it is released on return.
            self = *it;
            objs.erase(it);
        }
    }
    if (!self)
        self = std::static_pointer_cast<GameObject>(shared_from_this());
    scene_ = s;
    if (s)
        s->objects_.push_back(std::move(self));
    for (Transform* c : transform_.children())
        c->gameObject().SetSceneRecursive(s);
}

} // namespace qb

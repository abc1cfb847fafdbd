#pragma once
// GameObject: a named node of a scene with one Transform and any number of components.
//
// Objects are created through the Engine (or Instantiate from a template) and belong
// to one scene; children always live in their parent's scene. Destroy is deferred to
// the end of the frame. activeInHierarchy is activeSelf of the object and all parents.
#include "engine/core/CallSite.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <vector>

namespace qb {

class Scene;
class Engine;

class GameObject : public Object {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    /// Layer number 0..31 (names in the engine's layer table).
    int layer() const { return layer_; }
    void SetLayer(int layer);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    Engine& engine() const { return engine_; }

    // --- Activity -----------------------------------------------------------------
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates this object and so its subtree's components.
    void SetActive(bool on);

    // --- Components -----------------------------------------------------------------
    /// Adds a component of type T. Awake/OnEnable run now if the object is active.
    /// For a one-per-object class (OnePerObjectOf<T>) that the object already has, this is a
    /// programmer error reported at the caller's line; the one already there is returned.
    template <class T> T* AddComponent(CallSite caller = CallSite::Current());
    /// Adds a component created elsewhere (the content loader); same callbacks.
    Component* AddComponent(std::shared_ptr<Component> c, const TypeInfo* type, uint32_t flags);
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    /// First component whose registered type is (or derives from) `typeName`.
    Component* GetComponentByName(std::string_view typeName) const;
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    // --- Engine internals -------------------------------------------------------------
    /// The programmer error of AddComponent adding a second one-per-object component.
    void ReportSecondComponent(const Component& existing, const CallSite& caller);
    /// Index among the roots of its scene (roots only).
    int RootIndex() const;
    void BeforeReparent(GameObject* newParent);
    void AfterReparent();
    /// Recomputes activeInHierarchy for the subtree and runs the callbacks that follow.
    void RefreshActive(bool fireCallbacks = true);
    void SetSceneRecursive(Scene* s);
    bool destroyQueued = false;
    bool dontDestroyOnLoad = false;
    /// Set while a content file is being built: no lifecycle callbacks run yet.
    bool suppressCallbacks = false;

private:
    friend class Engine;
    Engine& engine_;
    Scene* scene_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    Transform transform_;
    std::vector<std::shared_ptr<Component>> components_;
};

// ---- Template implementations ---------------------------------------------------------

template <class T> T* GameObject::AddComponent(CallSite caller) {
    static_assert(std::is_base_of_v<Component, T>,
                  "AddComponent<T>: T must derive from qb::Component");
    if constexpr (OnePerObjectOf<T>())
        if (T* existing = GetComponent<T>()) {
            ReportSecondComponent(*existing, caller);
            return existing;
        }
    auto c = std::make_shared<T>();
    return static_cast<T*>(AddComponent(c, nullptr, CallbackFlagsOf<T>()));
}

template <class T> T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (!c->IsDestroyed())
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->IsDestroyed())
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
    return out;
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_)
        return nullptr;
    if (T* t = GetComponent<T>())
        return t;
    for (Transform* c : transform_.children())
        if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive))
            return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_)
        return out;
    for (T* t : GetComponents<T>())
        out.push_back(t);
    for (Transform* c : transform_.children())
        for (T* t : c->gameObject().GetComponentsInChildren<T>(includeInactive))
            out.push_back(t);
    return out;
}

template <class T> T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* c = t->gameObject().GetComponent<T>())
            return c;
    return nullptr;
}

template <class T> T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool inc) const {
    return gameObject_->GetComponentInChildren<T>(inc);
}
template <class T> T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

} // namespace qb

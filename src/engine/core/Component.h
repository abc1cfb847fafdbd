#pragma once
// Component: the base of every behaviour attached to a GameObject.
//
// Lifecycle, in order (the engine calls these; game code never does):
//   Awake        once, when the object is first active in the hierarchy (also for a
//                disabled component). References to other objects may be used.
//   OnEnable     each time the component becomes enabled while its object is active.
//   Start        once, before the component's first FixedUpdate/Update, and only once
//                it is enabled. Components created this frame start next frame at the latest.
//   FixedUpdate  every physics step (0 or more per frame), then the physics step and its
//                trigger/collision callbacks.
//   Update       every frame.
//   (timers and coroutines)
//   LateUpdate   every frame, after all Updates.
//   OnBecameVisible / OnBecameInvisible   after LateUpdate, from the cameras' view tests.
//   OnDisable    when disabled, deactivated, or before OnDestroy.
//   OnDestroy    once, at the end of the frame in which Destroy was called (or its delay ran out).
//
// Disabling a component stops only FixedUpdate, Update and LateUpdate; physics and
// pointer callbacks still arrive. Deactivating the object stops its coroutines.
// Adding or destroying objects inside any callback is always allowed: destruction is
// deferred to the end of the frame, and new components join the update lists next frame.
#include "engine/core/Ref.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qb {

class GameObject;
class Transform;
class Engine;
class Collider;
struct Collision;
struct PointerEventData;
struct TypeInfo;
class Coroutine;

/// Which per-frame callbacks a component class overrides; computed when it is created.
enum CallbackFlags : uint32_t {
    kCallsFixedUpdate = 1,
    kCallsUpdate = 2,
    kCallsLateUpdate = 4,
};

class Component : public Object {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // --- Lifecycle (see the order above) ------------------------------------------
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // --- Physics callbacks: data is valid during the call only --------------------
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

    // --- Other engine events -------------------------------------------------------
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    /// Root motion of this object's animator; the component decides what to apply.
    virtual void OnAnimatorMove() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // --- State -----------------------------------------------------------------
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    /// Reflected type (class name as registered), or nullptr for unregistered classes.
    const TypeInfo* type() const { return type_; }
    const std::string& typeName() const;

    // --- Lookups on the same object and its hierarchy ----------------------------
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    // --- Timers (stop when this component is destroyed) --------------------------
    /// Runs the registered operation `method` of this component after `delay` seconds of game time.
    void Invoke(std::string_view method, float delay);
    /// Same, then every `interval` seconds.
    void InvokeRepeating(std::string_view method, float delay, float interval);
    /// Runs a function under a name, so it can be cancelled like a method.
    void InvokeFn(std::string_view name, float delay, std::function<void()> fn,
                  float interval = -1);
    void CancelInvoke(std::string_view method);
    void CancelInvoke();
    bool IsInvoking(std::string_view method) const;

    // --- Coroutines (stop when destroyed or when the object is deactivated) ---------
    /// Starts a routine now; it runs until its first co_await. Returns its id.
    int StartCoroutine(Coroutine routine);
    void StopCoroutine(int id);
    void StopAllCoroutines();

private:
    friend class GameObject;
    friend class Engine;
    friend struct TypeRegistry;
    template <class T, class B> friend class TypeBuilder;

    GameObject* gameObject_ = nullptr;
    const TypeInfo* type_ = nullptr;
    uint32_t callbackFlags_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool onEnableCalled_ = false; // OnEnable ran without a matching OnDisable
    int listSlot_[3] = {-1, -1, -1};
};

/// Whether class T allows only one instance per object. A class declares it with
///     static constexpr bool kOnePerObject = true;
/// and its subclasses inherit the rule. Adding a second from code is a programmer error
/// (QB_ASSERT, and the one already there is returned); a content file that does it is
/// refused with the object's location.
template <class T> constexpr bool OnePerObjectOf() {
    if constexpr (requires { T::kOnePerObject; })
        return T::kOnePerObject;
    else
        return false;
}

/// Which per-frame callbacks class T overrides (a class's own or an ancestor's override counts).
template <class T> constexpr uint32_t CallbackFlagsOf() {
    uint32_t f = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        f |= kCallsFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
        f |= kCallsUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
        f |= kCallsLateUpdate;
    return f;
}

} // namespace qb

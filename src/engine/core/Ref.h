#pragma once
// Ref<T>: a reference to a scene object or component that never dangles.
//
// What it is: a std::weak_ptr to the target (every Object is owned by a shared_ptr) plus
// the target's destroyed flag. It is not an index + generation handle (those are for pools
// of library objects, such as physics::Handle): it needs no table, survives the target's
// move between scenes, and costs one atomic load per Get (the count is read, not locked:
// objects are destroyed on the main thread, between the calls that read their Refs).
//
// Hold a Ref across frames; hold a raw pointer only within one call. A Ref reads
// empty as soon as its target has been destroyed (at the end of the frame in which
// Destroy was called, or later with a delay). Copying is cheap. Test it (or Get) before
// use: -> and * on an empty Ref are a programmer error (QB_ASSERT).
#include "engine/core/Assert.h"

#include <memory>
#include <type_traits>

namespace qb {

class Object;

/// Base of everything a Ref can point at: scene objects and components.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
    /// True once the object has been destroyed (it may still be held by a live call).
    bool IsDestroyed() const { return destroyed_; }

protected:
    friend class Engine;
    friend class GameObject;
    friend class Scene;
    bool destroyed_ = false;
};

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) {
            weak_ = std::static_pointer_cast<T>(static_cast<Object*>(target)->shared_from_this());
            target_ = target;
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    /// The target, or nullptr once it is gone. Valid for the current call only.
    T* Get() const {
        if (!target_ || weak_.expired() || static_cast<const Object*>(target_)->IsDestroyed())
            return nullptr;
        return target_;
    }
    std::shared_ptr<T> Lock() const {
        auto p = weak_.lock();
        if (p && static_cast<const Object*>(p.get())->IsDestroyed())
            return nullptr;
        return p;
    }
    /// The target, which must be there: test the Ref (or use Get) where it may be gone.
    T* operator->() const {
        T* t = Get();
        QB_ASSERT(t, "this Ref is empty or its target was destroyed: test it before use");
        return t;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() {
        weak_.reset();
        target_ = nullptr;
    }

private:
    std::weak_ptr<T> weak_;
    T* target_ = nullptr; // read only while weak_ says the target is alive
};

} // namespace qb

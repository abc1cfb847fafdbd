/*
 * Connects a component to the engine of its GameObject: enable changes, timers and coroutines are
 * all forwarded there with the component as their owner. The timer and coroutine calls and the
 * transform and name lookups use the object unchecked, so the component must already be attached.
 * Invoke leads through InvokeRepeating to InvokeFn, which hands the timer to the engine.
 */
#include "engine/core/Component.h"

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace qb {

void Component::SetEnabled(bool on) {
    if (enabled_ == on)
        return;
    // The flag is stored before the engine is told, so callbacks see the new state. On an inactive
    // or unattached object the change is just remembered.
    enabled_ = on;
    if (!gameObject_ || !gameObject_->activeInHierarchy() || gameObject_->suppressCallbacks ||
        IsDestroyed())
        return;
    if (on)
        gameObject_->engine().OnComponentActivated(*this);
    else
        gameObject_->engine().OnComponentDeactivated(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !IsDestroyed();
}

Transform& Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name();
}

const std::string& Component::typeName() const {
    // Static because the method returns a reference, which must outlive the call.
    static const std::string unknown = "Component";
    return type_ ? type_->name : unknown;
}

void Component::Invoke(std::string_view method, float delay) {
    // The negative interval stands for a single run.
    InvokeRepeating(method, delay, -1);
}

void Component::InvokeRepeating(std::string_view method, float delay, float interval) {
    // The name is resolved now, so a wrong one is reported at the call and not when the delay runs
    // out.
    const OpInfo* op = type_ ? type_->FindOp(method) : nullptr;
    if (!op || op->argc != 0) {
        Log::Error("Trying to Invoke method: " + typeName() + "." + std::string(method) +
                   " couldn't be called.");
        QB_ASSERT(op && op->argc == 0,
                  "Invoke names an operation registered with QB_OP in the class's QB_REFLECT, "
                  "taking no arguments; register it or fix the name");
        // Needed because the assertion can return, in a release build for example, and `op` may be
        // null here.
        return;
    }
    auto call = op->call;
    InvokeFn(
        method, delay,
        [this, call] {
            std::string err;
            call(this, {}, nullptr, err);
        },
        interval);
}

void Component::InvokeFn(std::string_view name, float delay, std::function<void()> fn,
                         float interval) {
    // The name is copied into a string because the timer can outlast the text behind the view.
    gameObject_->engine().AddTimer(*this, std::string(name), delay, interval, std::move(fn));
}

void Component::CancelInvoke(std::string_view method) {
    gameObject_->engine().CancelTimers(*this, method, false);
}
void Component::CancelInvoke() {
    // The last argument selects all of this component's timers, so the name is left empty;
    // StopAllCoroutines passes id 0 in the same way.
    gameObject_->engine().CancelTimers(*this, {}, true);
}
bool Component::IsInvoking(std::string_view method) const {
    return gameObject_->engine().HasTimer(*this, method);
}

int Component::StartCoroutine(Coroutine routine) {
    return gameObject_->engine().StartRoutine(*this, std::move(routine));
}
void Component::StopCoroutine(int id) {
    gameObject_->engine().StopRoutine(*this, id, false);
}
void Component::StopAllCoroutines() {
    gameObject_->engine().StopRoutine(*this, 0, true);
}

} // namespace qb

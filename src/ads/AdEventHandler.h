#pragma once
// AdEventHandler: a callback with no arguments, identified by its target object and method
// so that the same pair can be unsubscribed later. AdEventList: the subscriber list the ad
// manager tells once per closed ad; adding appends, removing takes out one matching entry,
// invoking calls every entry in the order added. Changes are lock-free (CasList).
#include "ads/CasList.h"

#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>

struct AdEventHandler {
    const void* target = nullptr;
    std::string method; ///< identity of the method within the target's class
    std::function<void()> call;

    AdEventHandler() = default;
    AdEventHandler(const void* target, std::string method, std::function<void()> call)
        : target(target), method(std::move(method)), call(std::move(call)) {}

    /// The handler calling obj->*m(); equal to any other handler made from the same pair.
    template <class T> static AdEventHandler Of(T* obj, void (T::*m)()) {
        char bytes[sizeof(m)];
        std::memcpy(bytes, &m, sizeof(m));
        return AdEventHandler(
            obj, std::string(typeid(T).name()) + "::" + std::string(bytes, sizeof(bytes)),
            [obj, m] { (obj->*m)(); });
    }
    bool operator==(const AdEventHandler& o) const {
        return target == o.target && method == o.method;
    }
};

class AdEventList {
public:
    void operator+=(AdEventHandler h) { list_.Add(std::move(h)); }
    void operator-=(const AdEventHandler& h) { list_.Remove(h); }
    /// Calls a snapshot of the subscribers: a handler that unsubscribes (or subscribes
    /// another) while running changes the list for the next invocation only.
    void Invoke() const {
        auto snap = list_.snapshot();
        for (const AdEventHandler& h : *snap)
            if (h.call)
                h.call();
    }
    size_t size() const { return list_.size(); }
    bool empty() const { return list_.empty(); }
    void Clear() { list_.Clear(); }

private:
    CasList<AdEventHandler> list_;
};

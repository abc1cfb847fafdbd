#pragma once
// UiEvent<Args...>: the event of a button, toggle, slider or scroll view.
//
// Two kinds of receivers, called in this order on Invoke:
// 1. Persistent calls, bound in content to a registered operation of a component:
//      "onClick": [ { "target": "Canvas/MainPanel", "component": "GameSceneUI",
//                     "method": "PlayButtonClick" },
//                   { "target": "Canvas", "component": "UIDragMenu", "method": "EnterGame",
//                     "arg": "7" } ]
//    "target" is an object path within the same content file. An operation with one
//    argument gets "arg" when given, otherwise the event's own value (a slider's value, a
//    toggle's state). The loader checks the target, component, operation and argument
//    count, and rejects the file with a clear message when one does not fit.
// 2. Listeners added from code (AddListener), in the order added.
// A receiver may add or remove listeners while the event runs; the change applies to the
// next Invoke. A target destroyed since loading is skipped with a warning.
#include "engine/core/FieldTraits.h"
#include "engine/core/Ref.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qb {

class GameObject;

struct PersistentCall {
    Ref<GameObject> target;
    std::string component; ///< registered class name of the receiving component
    std::string method;    ///< registered operation name
    std::string arg;       ///< fixed argument (text form) when hasArg
    bool hasArg = false;
};

class UiEventBase {
public:
    std::vector<PersistentCall> calls;

protected:
    /// Runs the persistent calls; `value` is the event's argument in text form (or none).
    void InvokePersistent(const std::string* value) const;
};

template <class... A> class UiEvent : public UiEventBase {
    static_assert(sizeof...(A) <= 1, "UI events carry at most one value");

public:
    using Listener = std::function<void(A...)>;
    static constexpr int kArgs = int(sizeof...(A));

    /// Adds a listener; returns an id for RemoveListener.
    int AddListener(Listener fn) {
        listeners_.emplace_back(nextId_, std::move(fn));
        return nextId_++;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    void Invoke(A... a) const {
        if constexpr (sizeof...(A) == 0) {
            InvokePersistent(nullptr);
        } else {
            const std::string text = (FieldTraits<std::remove_cvref_t<A>>::ToString(a), ...);
            InvokePersistent(&text);
        }
        auto copy = listeners_; // receivers may change the list
        for (auto& [id, fn] : copy)
            if (fn)
                fn(a...);
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

/// Reads persistent calls from content and checks them once the file is built.
void ReadPersistentCalls(std::vector<PersistentCall>& out, const Json& j, LoadContext& c,
                         int eventArgs);
std::string PersistentCallsToString(const std::vector<PersistentCall>& calls);

template <class... A> struct FieldTraits<UiEvent<A...>> {
    static constexpr FieldKind kind = FieldKind::Other;
    static void FromJson(UiEvent<A...>& v, const Json& j, LoadContext& c) {
        ReadPersistentCalls(v.calls, j, c, UiEvent<A...>::kArgs);
    }
    static std::string ToString(const UiEvent<A...>& v) { return PersistentCallsToString(v.calls); }
    /// Bindings are content only; scripts cannot rewrite them.
    static bool FromString(UiEvent<A...>&, std::string_view, const PathResolver&) { return false; }
};

} // namespace qb

#pragma once
// The quest system's message bus: how the world tells quests that something happened.
//
// A message is a message text, a parameter text and a list of values (whole numbers,
// numbers or texts), sent by a scene object. Quests and other listeners subscribe to a
// (message, parameter) pair; an empty text in a subscription matches any text. The bus is
// one per engine (an EngineSystem) and keeps a record of every message sent, so that tests,
// scenarios and the developer overlay can see what the world reported.
//
// Delivery is immediate and in subscription order. A listener may send further messages
// (they are delivered before Send returns) and may add or remove subscriptions; the change
// applies to the next message. Sends nested deeper than kMaxDepth are refused with one
// error each, so a pair of listeners answering each other cannot overflow the stack.
#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qb {

class GameObject;

/// One value of a message: a whole number, a number or a text.
using QuestMessageValue = std::variant<int, float, std::string>;

/// What a listener receives. Valid during the call only; copy what you keep.
struct QuestMessageArgs {
    std::string message;
    std::string parameter;
    std::vector<QuestMessageValue> values;
    std::string sender; ///< name of the sending object ("" when sent from code)

    /// The first value as a whole number, if it is one.
    const int* FirstInt() const;
    /// The first value as a text, if it is one.
    const std::string* FirstString() const;
};

class QuestMessageBus : public EngineSystem {
public:
    using Listener = std::function<void(const QuestMessageArgs&)>;
    static constexpr int kMaxDepth = 16;

    explicit QuestMessageBus(Engine& engine) : engine_(engine) {}

    /// The bus of the current engine (never null while an engine runs).
    static QuestMessageBus& Of(Engine& engine);
    static QuestMessageBus* Current();

    /// Subscribes `owner`'s listener to (message, parameter); "" matches any. Returns an id.
    int AddListener(const void* owner, std::string message, std::string parameter, Listener fn);
    /// Removes `owner`'s subscriptions to that pair (exact texts as subscribed).
    void RemoveListener(const void* owner, std::string_view message, std::string_view parameter);
    /// Removes every subscription of `owner`.
    void RemoveAllListeners(const void* owner);
    size_t listenerCount() const { return listeners_.size(); }

    /// Delivers a message to every matching listener and records it.
    void Send(const QuestMessageArgs& args);
    void Send(std::string message, std::string parameter,
              std::vector<QuestMessageValue> values = {}, std::string sender = {});

    // --- Record of what was sent --------------------------------------------------------------
    const std::vector<QuestMessageArgs>& history() const { return history_; }
    /// Messages sent with this message text and parameter ("" matches any).
    int CountOf(std::string_view message, std::string_view parameter = {}) const;
    void ClearHistory() { history_.clear(); }

private:
    struct Subscription {
        int id;
        const void* owner;
        std::string message;
        std::string parameter;
        Listener fn;
    };
    Engine& engine_;
    std::vector<Subscription> listeners_;
    std::vector<QuestMessageArgs> history_;
    int nextId_ = 1;
    int depth_ = 0;
};

/// Text form of a value: a number as written, a text in quotes.
std::string ToString(const QuestMessageValue& v);

template <> struct FieldTraits<QuestMessageValue> {
    static constexpr FieldKind kind = FieldKind::Other;
    static void FromJson(QuestMessageValue& v, const Json& j, LoadContext& c);
    static std::string ToString(const QuestMessageValue& v) { return qb::ToString(v); }
    static bool FromString(QuestMessageValue& v, std::string_view s, const PathResolver&);
};

} // namespace qb

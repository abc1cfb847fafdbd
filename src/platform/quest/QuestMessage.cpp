/*
 * Delivers messages, made of two texts and a list of values, to the listeners whose filters match,
 * and keeps each accepted one in a history that CountOf searches. Listeners run inside Send and
 * may send again themselves, so deliveries nest, up to kMaxDepth. Below the bus are the
 * conversions of a message value to and from JSON and text.
 */
#include "platform/quest/QuestMessage.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace qb {

QB_ENGINE_SYSTEM(QuestMessageBus, 50);

// Gives nullptr when the first value is of another type: a float is not converted. The pointer
// leads into values, so it ends with the arguments.
const int* QuestMessageArgs::FirstInt() const {
    return values.empty() ? nullptr : std::get_if<int>(&values.front());
}

const std::string* QuestMessageArgs::FirstString() const {
    return values.empty() ? nullptr : std::get_if<std::string>(&values.front());
}

QuestMessageBus& QuestMessageBus::Of(Engine& engine) {
    return *engine.GetSystem<QuestMessageBus>();
}

QuestMessageBus* QuestMessageBus::Current() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<QuestMessageBus>() : nullptr;
}

int QuestMessageBus::AddListener(const void* owner, std::string message, std::string parameter,
                                 Listener fn) {
    listeners_.push_back({nextId_, owner, std::move(message), std::move(parameter), std::move(fn)});
    return nextId_++;
}

void QuestMessageBus::RemoveListener(const void* owner, std::string_view message,
                                     std::string_view parameter) {
    // Compared exactly: an empty text here removes subscriptions made with an empty text, not
    // those for every message.
    std::erase_if(listeners_, [&](const Subscription& s) {
        return s.owner == owner && s.message == message && s.parameter == parameter;
    });
}

void QuestMessageBus::RemoveAllListeners(const void* owner) {
    std::erase_if(listeners_, [&](const Subscription& s) { return s.owner == owner; });
}

void QuestMessageBus::Send(const QuestMessageArgs& args) {
    // Stops listeners that answer each other without end. A refused message does not enter the
    // history.
    if (depth_ >= kMaxDepth) {
        engine_.log().Error("QuestMessageBus: message \"" + args.message + "\"/\"" +
                            args.parameter + "\" refused: messages sent from listeners nest " +
                            "deeper than " + std::to_string(kMaxDepth));
        return;
    }
    // Recorded before delivery, so a listener that calls CountOf already finds this message
    // counted, and one nobody listens to counts as well.
    history_.push_back(args);
    // Listeners may subscribe or unsubscribe while we deliver: walk a copy, and skip
    // subscriptions removed on the way.
    const auto snapshot = listeners_;
    ++depth_;
    for (const Subscription& s : snapshot) {
        if (!s.message.empty() && s.message != args.message)
            continue;
        if (!s.parameter.empty() && s.parameter != args.parameter)
            continue;
        const bool stillThere = std::any_of(listeners_.begin(), listeners_.end(),
                                            [&](const Subscription& l) { return l.id == s.id; });
        if (stillThere && s.fn)
            s.fn(args);
    }
    --depth_;
}

void QuestMessageBus::Send(std::string message, std::string parameter,
                           std::vector<QuestMessageValue> values, std::string sender) {
    Send(QuestMessageArgs{std::move(message), std::move(parameter), std::move(values),
                          std::move(sender)});
}

int QuestMessageBus::CountOf(std::string_view message, std::string_view parameter) const {
    return int(std::count_if(history_.begin(), history_.end(), [&](const QuestMessageArgs& a) {
        return (message.empty() || a.message == message) &&
               (parameter.empty() || a.parameter == parameter);
    }));
}

std::string ToString(const QuestMessageValue& v) {
    if (const int* i = std::get_if<int>(&v))
        return std::to_string(*i);
    if (const float* f = std::get_if<float>(&v))
        return FormatFloat(*f);
    // The quotes mark text that looks like a number, so the string "25" is not written like the
    // int 25.
    return "\"" + std::get<std::string>(v) + "\"";
}

void FieldTraits<QuestMessageValue>::FromJson(QuestMessageValue& v, const Json& j, LoadContext& c) {
    // Integers are tested first because is_number is true for them too: 25 becomes an int, 25.0 a
    // float, which FirstInt would not return.
    if (j.is_number_integer())
        v = j.get<int>();
    else if (j.is_number())
        v = j.get<float>();
    else if (j.is_string())
        v = j.get<std::string>();
    else
        c.Fail("expected a message value: a number or a string");
}

bool FieldTraits<QuestMessageValue>::FromString(QuestMessageValue& v, std::string_view s,
                                                const PathResolver&) {
    int i;
    float f;
    // Tried from narrow to wide: 25 is an int, 2.5 a float and the rest text, so no input is
    // rejected.
    if (ParseInt(s, i))
        v = i;
    else if (ParseFloat(s, f))
        v = f;
    else
        v = Unquote(s);
    return true;
}

} // namespace qb

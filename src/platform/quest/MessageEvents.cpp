/*
 * Sends a scene object's numbered quest messages and converts the entries from JSON and to and
 * from text. SendToMessageSystem checks the number and hands the entry to the engine's
 * QuestMessageBus, together with the name of the sending object. The field traits below serve the
 * reflected `messages` list.
 */
#include "platform/quest/MessageEvents.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/StrCat.h"

namespace qb {

QB_REFLECT(MessageEvents, qb::Component,
           QB_FIELD(messages) QB_FIELD(sentCount) QB_OP(SendToMessageSystem));

bool MessageEvents::SendToMessageSystem(int index) {
    if (index < 0 || index >= int(messages.size())) {
        gameObject().engine().log().Warning("MessageEvents: " + gameObject().name() +
                                            " has no message entry " + std::to_string(index));
        return false;
    }
    const QuestMessageEntry& e = messages[size_t(index)];
    // Counted before sending, so anything that Send runs already sees this message in the total.
    ++sentCount;
    QuestMessageBus::Of(gameObject().engine())
        .Send(e.message, e.parameter, e.values, gameObject().name());
    return true;
}

void FieldTraits<QuestMessageEntry>::FromJson(QuestMessageEntry& v, const Json& j, LoadContext& c) {
    if (!j.is_object())
        c.Fail("expected a message entry: { \"message\": …, \"parameter\": …, \"values\": [...] }");
    // The location is extended by each key while its value is read, so an error names the exact
    // field, and is put back at the end for the caller.
    const std::string base = c.where;
    // Starting from an empty entry means that keys left out of the JSON do not keep old values.
    v = {};
    for (auto it = j.begin(); it != j.end(); ++it) {
        c.where = base + "/" + it.key();
        if (it.key() == "message")
            FieldTraits<std::string>::FromJson(v.message, it.value(), c);
        else if (it.key() == "parameter")
            FieldTraits<std::string>::FromJson(v.parameter, it.value(), c);
        else if (it.key() == "values")
            FieldTraits<std::vector<QuestMessageValue>>::FromJson(v.values, it.value(), c);
        else
            c.Fail("unknown key '" + it.key() +
                   "' (a message entry has message, parameter, values)");
    }
    c.where = base;
}

std::string FieldTraits<QuestMessageEntry>::ToString(const QuestMessageEntry& v) {
    std::string s = v.message + ":" + v.parameter;
    for (const auto& value : v.values)
        s += qb::StrCat(" ", qb::ToString(value));
    return s;
}

bool FieldTraits<QuestMessageEntry>::FromString(QuestMessageEntry& v, std::string_view s,
                                                const PathResolver&) {
    // "Message:Parameter" (values are content only).
    const std::string text = Unquote(s);
    // Only the first colon separates: "A:B:C" gives message "A" and parameter "B:C". Text without
    // a colon is refused and leaves `v` untouched.
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    v = {text.substr(0, colon), text.substr(colon + 1), {}};
    return true;
}

} // namespace qb

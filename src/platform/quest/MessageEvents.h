#pragma once
// MessageEvents: the quest system's component that sends a scene object's quest messages.
//
// The scene lists the object's messages as numbered entries; game code says only "send
// entry N" (entry 0 for the normal outcome of an action, entry 1 for a failure, by the
// game's convention) and the quest content decides what the entry says:
//
//   { "type": "MessageEvents",
//     "messages": [ { "message": "Pickup", "parameter": "Bone" },
//                   { "message": "Reward", "parameter": "Coin", "values": [25] } ] }
//
// An entry that does not exist is reported with one warning naming the object and the
// number; nothing is sent. A disabled component still sends (it has no frame work to stop).
#include "engine/core/Component.h"
#include "platform/quest/QuestMessage.h"

#include <string>
#include <vector>

namespace qb {

struct QuestMessageEntry {
    std::string message;
    std::string parameter;
    std::vector<QuestMessageValue> values;
};

class MessageEvents : public Component {
public:
    std::vector<QuestMessageEntry> messages;

    /// Sends entry `index` to the quest message bus. False (after a warning) without it.
    bool SendToMessageSystem(int index);
    /// How many messages this component has sent.
    int sentCount = 0;
};

template <> struct FieldTraits<QuestMessageEntry> {
    static constexpr FieldKind kind = FieldKind::Other;
    static void FromJson(QuestMessageEntry& v, const Json& j, LoadContext& c);
    static std::string ToString(const QuestMessageEntry& v);
    static bool FromString(QuestMessageEntry& v, std::string_view s, const PathResolver&);
};

} // namespace qb

// Scenario commands of the quest message bus:
//   expect quest-message MESSAGE PARAMETER OP N   messages sent with that text and parameter
//                                                 ("*" matches any)
//   quest-message MESSAGE PARAMETER [VALUE…]      sends a message as the quest content would
#include "engine/core/Engine.h"
#include "engine/core/Script.h"
#include "platform/quest/QuestMessage.h"

namespace qb {
namespace {

std::string Wild(const std::string& s) {
    const std::string t = Unquote(s);
    return t == "*" ? std::string() : t;
}

bool ExpectQuestMessage(ScriptContext& ctx, const ScriptArgs& a) {
    if (a.size() != 4)
        return ctx.Fail("usage: expect quest-message MESSAGE PARAMETER OP N");
    auto* bus = ctx.engine.GetSystem<QuestMessageBus>();
    const std::string seen = std::to_string(bus->CountOf(Wild(a[0]), Wild(a[1])));
    return ctx.Expect("quest messages " + a[0] + "/" + a[1], seen, a[2], a[3]);
}

bool SendQuestMessage(ScriptContext& ctx, const ScriptArgs& a) {
    if (a.size() < 2)
        return ctx.Fail("usage: quest-message MESSAGE PARAMETER [VALUE…]");
    std::vector<QuestMessageValue> values;
    for (size_t i = 2; i < a.size(); ++i) {
        QuestMessageValue v;
        FieldTraits<QuestMessageValue>::FromString(v, a[i], {});
        values.push_back(std::move(v));
    }
    ctx.engine.GetSystem<QuestMessageBus>()->Send(Unquote(a[0]), Unquote(a[1]), std::move(values),
                                                  "scenario");
    return true;
}

// Registered by hand: the command's name has a dash, which the macros cannot carry.
const bool registered = [] {
    ScriptCommands::RegisterExpect("quest-message", ExpectQuestMessage);
    ScriptCommands::Register("quest-message", SendQuestMessage);
    return true;
}();

} // namespace
} // namespace qb

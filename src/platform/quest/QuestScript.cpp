// Scenario commands of the quest message bus:
//   expect quest-message MESSAGE PARAMETER OP N   messages sent with that text and parameter
//                                                 ("*" matches any)
//   quest-message MESSAGE PARAMETER [VALUE…]      sends a message as the quest content would
//   quest state ID                                prints the quest's state (name and number)
//   quest set ID STATE                            changes it (STATE: 0..5 or its name)
//   quest load PATH                               loads a quest asset by resource path
//   expect quest ID state OP STATE                compares the state (names or numbers)
//   expect quest ID count [COUNTER] OP N          progress of the success counters, or of one
//   expect quest ID times OP N                    times done
//   expect quest ID maxTimes OP N                 repeat limit
//   expect quest-active OP ID                     the quest the player works on ("none")
#include "engine/core/Engine.h"
#include "engine/core/Script.h"
#include "platform/quest/QuestMessage.h"
#include "platform/quest/QuestSystem.h"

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

Quest* NeedQuest(ScriptContext& ctx, const std::string& token) {
    Quest* q = QuestSystem::Of(ctx.engine).Find(Unquote(token));
    if (!q)
        ctx.Fail("no quest with id '" + Unquote(token) + "' is loaded");
    return q;
}

/// A state written by name or number, as its number; the text itself when it is neither.
std::string StateNumber(const std::string& token) {
    const auto s = ParseQuestState(Unquote(token));
    return s ? std::to_string(int(*s)) : token;
}

bool QuestCommand(ScriptContext& ctx, const ScriptArgs& a) {
    if (a.size() == 2 && a[0] == "state") {
        Quest* q = NeedQuest(ctx, a[1]);
        if (!q)
            return false;
        ctx.output.push_back("quest " + q->id + " state " + std::string(QuestStateName(q->state)) +
                             " (" + std::to_string(int(q->state)) + ")");
        return true;
    }
    if (a.size() == 3 && a[0] == "set") {
        const auto s = ParseQuestState(Unquote(a[2]));
        if (!s)
            return ctx.Fail("unknown quest state '" + a[2] +
                            "' (0..5 or waiting, active, "
                            "successful, failed, abandoned, "
                            "disabled)");
        QuestSystem::Of(ctx.engine).SetQuestState(Unquote(a[1]), *s);
        return true;
    }
    if (a.size() == 2 && a[0] == "load") {
        std::string error;
        if (!Quest::Load(Unquote(a[1]), error))
            return ctx.Fail(error);
        return true;
    }
    return ctx.Fail("usage: quest state ID | quest set ID STATE | quest load PATH");
}

bool ExpectQuest(ScriptContext& ctx, const ScriptArgs& a) {
    if (a.size() < 4)
        return ctx.Fail("usage: expect quest ID state|count|times|maxTimes [COUNTER] OP VALUE");
    Quest* q = NeedQuest(ctx, a[0]);
    if (!q)
        return false;
    const std::string& what = a[1];
    if (what == "state" && a.size() == 4)
        return ctx.Expect("quest " + q->id + " state", std::to_string(int(q->state)), a[2],
                          StateNumber(a[3]));
    if (what == "count" && a.size() == 4)
        return ctx.Expect("quest " + q->id + " count", std::to_string(q->Progress().first), a[2],
                          a[3]);
    if (what == "count" && a.size() == 5) {
        const QuestCounter* c = q->FindCounter(Unquote(a[2]));
        if (!c)
            return ctx.Fail("quest " + q->id + " has no counter '" + a[2] + "'");
        return ctx.Expect("quest " + q->id + " counter " + c->name, std::to_string(c->count), a[3],
                          a[4]);
    }
    if (what == "times" && a.size() == 4)
        return ctx.Expect("quest " + q->id + " times", std::to_string(q->timesDone), a[2], a[3]);
    if (what == "maxTimes" && a.size() == 4)
        return ctx.Expect("quest " + q->id + " maxTimes", std::to_string(q->maxTimes), a[2], a[3]);
    return ctx.Fail("usage: expect quest ID state|count|times|maxTimes [COUNTER] OP VALUE");
}

bool ExpectActiveQuest(ScriptContext& ctx, const ScriptArgs& a) {
    if (a.size() != 2)
        return ctx.Fail("usage: expect quest-active OP ID");
    Quest* q = QuestSystem::Of(ctx.engine).ActiveQuest();
    return ctx.Expect("active quest", q ? q->id : "none", a[0], Unquote(a[1]));
}

// Registered by hand: the command's name has a dash, which the macros cannot carry.
const bool registered = [] {
    ScriptCommands::RegisterExpect("quest-message", ExpectQuestMessage);
    ScriptCommands::Register("quest-message", SendQuestMessage);
    ScriptCommands::Register("quest", QuestCommand);
    ScriptCommands::RegisterExpect("quest", ExpectQuest);
    ScriptCommands::RegisterExpect("quest-active", ExpectActiveQuest);
    return true;
}();

} // namespace
} // namespace qb

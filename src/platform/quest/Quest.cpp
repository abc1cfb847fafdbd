/*
 * Reads quests and quest databases from JSON and answers what a quest shows, how far it has come
 * and whether it can be offered. Both Load functions go through the engine's resource loader,
 * whose callback parses the file and builds the object. The Read helpers check each value and
 * throw a ContentError carrying the JSON path of the bad one. A newly parsed quest is then
 * registered with the QuestSystem under its id. The field traits at the end let reflected fields
 * name either asset by its resource path.
 */
#include "platform/quest/Quest.h"

#include "engine/core/Content.h"
#include "engine/core/Resources.h"
#include "platform/quest/QuestSystem.h"

#include <algorithm>

namespace qb {

namespace {

// Indexed by the numeric value of QuestState, so the order here must follow the enum. The first
// four positions are also the slots of a quest's `texts`.
constexpr std::string_view kStateNames[] = {"waiting", "active",    "successful",
                                            "failed",  "abandoned", "disabled"};

// Does not return, so code after a failed check may rely on the condition that was tested.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw ContentError(where, what);
}

std::string ReadString(const Json& j, const std::string& where) {
    if (!j.is_string())
        Fail(where, "expected a string");
    return j.get<std::string>();
}

// The type is tested before conversion, so 2.5 or "3" is refused rather than rounded or parsed.
// The minimum itself is allowed.
int ReadInt(const Json& j, const std::string& where, int min) {
    if (!j.is_number_integer())
        Fail(where, "expected a whole number");
    const int v = j.get<int>();
    if (v < min)
        Fail(where, "expected a whole number of at least " + std::to_string(min));
    return v;
}

// Numbers take the same way as text, which leaves the range check to ParseQuestState: 7 becomes
// "7", matches nothing and is reported.
QuestState ReadState(const Json& j, const std::string& where) {
    std::optional<QuestState> s;
    if (j.is_number_integer())
        s = ParseQuestState(std::to_string(j.get<int>()));
    else if (j.is_string())
        s = ParseQuestState(j.get<std::string>());
    if (!s)
        Fail(where, "expected a quest state: 0..5 or waiting, active, successful, failed, "
                    "abandoned, disabled");
    return *s;
}

// Fills a LoadContext with the file and JSON path so that errors inside an entry point to their
// place in the quest.
std::vector<QuestMessageEntry> ReadEntries(const Json& j, const std::string& where,
                                           const std::string& file) {
    LoadContext c;
    c.where = where;
    c.file = file;
    std::vector<QuestMessageEntry> out;
    FieldTraits<std::vector<QuestMessageEntry>>::FromJson(out, j, c);
    return out;
}

// Needs the counters of `q` to be read already, because each name is checked against them. A
// misspelt name stops the load here instead of leaving a quest that waits for a counter that does
// not exist.
std::vector<std::string> ReadNames(const Json& j, const std::string& where, const Quest& q) {
    if (!j.is_array())
        Fail(where, "expected an array of counter names");
    std::vector<std::string> out;
    for (size_t i = 0; i < j.size(); ++i) {
        const std::string at = where + "/" + std::to_string(i);
        std::string name = ReadString(j[i], at);
        if (!q.FindCounter(name))
            Fail(at, "no counter named '" + name + "'");
        out.push_back(std::move(name));
    }
    return out;
}

// Unknown keys are errors, so a typing mistake cannot silently leave a field at its default. Only
// the name is compulsory; the other fields keep the defaults of QuestCounter.
QuestCounter ReadCounter(const Json& j, const std::string& where) {
    if (!j.is_object())
        Fail(where, "expected a counter: { \"name\", \"message\", \"parameter\", \"required\" }");
    QuestCounter c;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string at = where + "/" + it.key();
        if (it.key() == "name")
            c.name = ReadString(it.value(), at);
        else if (it.key() == "message")
            c.message = ReadString(it.value(), at);
        else if (it.key() == "parameter")
            c.parameter = ReadString(it.value(), at);
        else if (it.key() == "required")
            c.required = ReadInt(it.value(), at, 1);
        else if (it.key() == "text")
            c.text = ReadString(it.value(), at);
        else
            Fail(at, "unknown key '" + it.key() +
                         "' (a counter has name, message, parameter, required, text)");
    }
    // Catches both a missing name and an empty one, since the field starts out empty.
    if (c.name.empty())
        Fail(where + "/name", "a counter needs a name");
    return c;
}

} // namespace

// The range check keeps a value cast from a bad number from reading past the table.
std::string_view QuestStateName(QuestState s) {
    const int i = int(s);
    return i >= 0 && i < 6 ? kStateNames[i] : std::string_view("unknown");
}

// Accepts the exact lower-case name or the digit, so "successful" and "2" mean the same state,
// while "Successful" gives nullopt.
std::optional<QuestState> ParseQuestState(std::string_view text) {
    for (int i = 0; i < 6; ++i)
        if (text == kStateNames[i] || text == std::to_string(i))
            return QuestState(i);
    return std::nullopt;
}

// Abandoned and disabled quests have no text of their own and fall through to the successful one
// in slot 2.
const std::string& Quest::Text() const {
    switch (state) {
    case QuestState::WaitingToStart:
        return texts[0];
    case QuestState::Active:
        return texts[1];
    case QuestState::Failed:
        return texts[3];
    default:
        return texts[2];
    }
}

// Sums only the counters that success depends on. Each count is capped at its requirement so that
// a surplus in one cannot hide a shortfall in another: 7 of 5 and 1 of 3 give {6, 8}, not {8, 8}.
std::pair<int, int> Quest::Progress() const {
    int got = 0, need = 0;
    for (const QuestCounter& c : counters) {
        if (std::find(successCounters.begin(), successCounters.end(), c.name) ==
            successCounters.end())
            continue;
        got += std::min(c.count, c.required);
        need += c.required;
    }
    return {got, need};
}

// A successful quest can be offered again until `timesDone` reaches `maxTimes`, without looking at
// the start condition again. Otherwise the quest must be waiting and its prerequisite, if it has
// one, must be in the wanted state.
bool Quest::CanOffer() const {
    if (state == QuestState::Successful)
        return timesDone < maxTimes;
    if (state != QuestState::WaitingToStart)
        return false;
    if (startQuest.empty())
        return true;
    // Without a quest system the prerequisite cannot be checked, so the quest is held back.
    QuestSystem* system = QuestSystem::Current();
    if (!system)
        return false;
    const QuestState s = system->GetQuestState(startQuest);
    // A quest done in an earlier run comes back abandoned: it still counts as successful.
    return s == startState || (startState == QuestState::Successful && s == QuestState::Abandoned);
}

// The pointer leads into the `counters` vector, so adding or removing counters can invalidate it.
const QuestCounter* Quest::FindCounter(std::string_view name) const {
    for (const QuestCounter& c : counters)
        if (c.name == name)
            return &c;
    return nullptr;
}

// Builds a quest from its JSON object in one pass over the keys, then settles what depends on
// several of them. Throws through Fail at the first problem, so a half-read quest is never
// returned.
std::shared_ptr<Quest> Quest::FromJson(const Json& j, std::string path) {
    if (!j.is_object())
        Fail("", "expected a quest object with at least an \"id\"");
    auto q = std::make_shared<Quest>();
    q->path = std::move(path);
    // These point into `j`, which outlives the loop. The lists are only remembered here because
    // they may come before the counters they name.
    const Json* success = nullptr;
    const Json* failure = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const std::string at = "/" + key;
        const Json& v = it.value();
        if (key == "id")
            q->id = ReadString(v, at);
        else if (key == "title")
            q->title = ReadString(v, at);
        else if (key == "target")
            q->target = ReadString(v, at);
        else if (key == "maxTimes")
            q->maxTimes = ReadInt(v, at, 1);
        else if (key == "texts") {
            if (!v.is_object())
                Fail(at, "expected an object of texts by state name");
            for (auto t = v.begin(); t != v.end(); ++t) {
                const std::string tat = at + "/" + t.key();
                const auto s = ParseQuestState(t.key());
                // Only states 0 to 3 have a text slot, so "abandoned", which is 4, is refused
                // before it can index `texts`. A digit works as a key too: "1" is the same as
                // "active".
                if (!s || int(*s) > 3)
                    Fail(tat, "expected one of waiting, active, successful, failed");
                q->texts[int(*s)] = ReadString(t.value(), tat);
            }
        } else if (key == "start") {
            // The quest id is compulsory; without a state, `startState` keeps its default.
            if (!v.is_object() || !v.contains("quest"))
                Fail(at, "expected { \"quest\": id, \"state\": state }");
            for (auto s = v.begin(); s != v.end(); ++s) {
                if (s.key() == "quest")
                    q->startQuest = ReadString(s.value(), at + "/quest");
                else if (s.key() == "state")
                    q->startState = ReadState(s.value(), at + "/state");
                else
                    Fail(at + "/" + s.key(),
                         "unknown key '" + s.key() + "' (start has quest, state)");
            }
        } else if (key == "counters") {
            if (!v.is_array())
                Fail(at, "expected an array of counters");
            for (size_t i = 0; i < v.size(); ++i) {
                const std::string cat = at + "/" + std::to_string(i);
                QuestCounter c = ReadCounter(v[i], cat);
                // Tested before the counter is added, otherwise it would find itself. Names must
                // be unique because FindCounter returns the first match and the success and
                // failure lists refer to counters by name alone.
                if (q->FindCounter(c.name))
                    Fail(cat + "/name", "a second counter named '" + c.name + "'");
                q->counters.push_back(std::move(c));
            }
        } else if (key == "success")
            success = &v;
        else if (key == "failure")
            failure = &v;
        else if (key == "onSuccess")
            q->onSuccess = ReadEntries(v, at, q->path);
        else if (key == "onFailure")
            q->onFailure = ReadEntries(v, at, q->path);
        else
            Fail(at, "unknown key '" + key +
                         "' (a quest has id, title, target, maxTimes, texts, start, counters, "
                         "success, failure, onSuccess, onFailure)");
    }
    // Covers a missing id as well as an empty one.
    if (q->id.empty())
        Fail("/id", "a quest needs a non-empty id");
    // Counter names are checked once every counter is known, whatever the key order.
    if (failure)
        q->failureCounters = ReadNames(*failure, "/failure", *q);
    // Without a "success" key, every counter not listed under failure is needed: counters bones,
    // coins and alarms with failure [alarms] leave bones and coins. An explicit empty array is
    // different and leaves no success counters. The failure list must therefore be read first.
    if (success)
        q->successCounters = ReadNames(*success, "/success", *q);
    else
        for (const QuestCounter& c : q->counters)
            if (std::find(q->failureCounters.begin(), q->failureCounters.end(), c.name) ==
                q->failureCounters.end())
                q->successCounters.push_back(c.name);
    return q;
}

// Returns the quest at a resource path, or nullptr with the reason in `error`. It needs a running
// engine, which owns both the resource loader and the quest system.
std::shared_ptr<Quest> Quest::Load(std::string_view path, std::string& error) {
    Engine* engine = Engine::Current();
    if (!engine) {
        error = "no engine is running";
        return nullptr;
    }
    bool fresh = false;
    auto quest = engine->resources().LoadAssetReported<Quest>(
        path, ".json", "quest",
        [&](const std::string& file, std::string& why) {
            // Set only when this call parses the file, so a quest that the loader returns without
            // parsing is not registered a second time.
            fresh = true;
            // The quest is given the resource path it was asked for, not the resolved file name,
            // so the text written by the field traits can be passed to Load again.
            return BuildContent<Quest>(
                *ParseContentFile(file),
                [&](const Json& j) { return FromJson(j, std::string(path)); }, why);
        },
        error);
    if (quest && fresh && !QuestSystem::Of(*engine).Register(quest)) {
        error = std::string(path) + ": at /id: the quest id '" + quest->id +
                "' is already used by another quest";
        return nullptr;
    }
    return quest;
}

// Loads the database together with all the quests it lists; one quest that fails makes the whole
// database fail.
std::shared_ptr<QuestDatabase> QuestDatabase::Load(std::string_view path, std::string& error) {
    Engine* engine = Engine::Current();
    if (!engine) {
        error = "no engine is running";
        return nullptr;
    }
    return engine->resources().LoadAssetReported<QuestDatabase>(
        path, ".json", "quest database",
        [&](const std::string& file, std::string& why) {
            return BuildContent<QuestDatabase>(
                *ParseContentFile(file),
                [&](const Json& j) {
                    // Only "quests" is looked at; other keys pass without an error, unlike in a
                    // quest file.
                    if (!j.is_object() || !j.contains("quests") || !j["quests"].is_array())
                        Fail("/quests", "expected { \"quests\": [quest resource paths] }");
                    auto db = std::make_shared<QuestDatabase>();
                    db->path = std::string(path);
                    const Json& list = j["quests"];
                    for (size_t i = 0; i < list.size(); ++i) {
                        const std::string at = "/quests/" + std::to_string(i);
                        std::string why2;
                        // Going through Quest::Load registers each new quest as it is read. The
                        // inner reason has its own string, so that Fail can report it with the
                        // position in the list, such as "/quests/2".
                        auto q = Quest::Load(ReadString(list[i], at), why2);
                        if (!q)
                            Fail(at, why2);
                        db->quests.push_back(std::move(q));
                    }
                    return db;
                },
                why);
        },
        error);
}

// ---- Field traits ---------------------------------------------------------------------------

namespace {
// Shared by both asset types, with `kind` used only in the error text. Null and the empty string
// both mean no asset and clear the field.
template <class A>
void AssetFromJson(std::shared_ptr<A>& v, const Json& j, LoadContext& c, const char* kind) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        v.reset();
        return;
    }
    if (!j.is_string())
        c.Fail(std::string("expected the resource path of a ") + kind + " (a string) or null");
    std::string error;
    v = A::Load(j.get<std::string>(), error);
    if (!v)
        c.Fail(error);
}

// The text counterpart of AssetFromJson. It loads into a local first, so a path that fails returns
// false and leaves the field's present asset in place. The reason for the failure is not passed
// on.
template <class A> bool AssetFromString(std::shared_ptr<A>& v, std::string_view s) {
    const std::string path = Unquote(s);
    if (path.empty() || path == "null") {
        v.reset();
        return true;
    }
    std::string error;
    auto a = A::Load(path, error);
    if (!a)
        return false;
    v = std::move(a);
    return true;
}
} // namespace

void FieldTraits<std::shared_ptr<Quest>>::FromJson(std::shared_ptr<Quest>& v, const Json& j,
                                                   LoadContext& c) {
    AssetFromJson(v, j, c, "quest");
}
// Writes the word "null" for an empty field, which AssetFromString reads back as no asset.
std::string FieldTraits<std::shared_ptr<Quest>>::ToString(const std::shared_ptr<Quest>& v) {
    return v ? v->path : "null";
}
bool FieldTraits<std::shared_ptr<Quest>>::FromString(std::shared_ptr<Quest>& v, std::string_view s,
                                                     const PathResolver&) {
    return AssetFromString(v, s);
}

void FieldTraits<std::shared_ptr<QuestDatabase>>::FromJson(std::shared_ptr<QuestDatabase>& v,
                                                           const Json& j, LoadContext& c) {
    AssetFromJson(v, j, c, "quest database");
}
// Gives the path alone; the quests in the database are not part of the text.
std::string
FieldTraits<std::shared_ptr<QuestDatabase>>::ToString(const std::shared_ptr<QuestDatabase>& v) {
    return v ? v->path : "null";
}
bool FieldTraits<std::shared_ptr<QuestDatabase>>::FromString(std::shared_ptr<QuestDatabase>& v,
                                                             std::string_view s,
                                                             const PathResolver&) {
    return AssetFromString(v, s);
}

} // namespace qb

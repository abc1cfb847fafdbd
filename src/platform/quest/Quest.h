#pragma once
// Quest: one quest asset of the quest system, loaded from content by resource path
// ("Quests/Park/LostLamb" → content/resources/Quests/Park/LostLamb.json) and kept for the
// whole run (the asset cache of the engine's Resources), so its state survives scene loads.
//
// File format (every key but "id" is optional):
//
//   { "id": "lost_lamb",                 // unique in the run; states are looked up by it
//     "title": "The lost lamb",
//     "target": "Lamb",                  // name of the scene object the quest is about
//     "maxTimes": 1,                     // repeat limit: how often it can be done (≥ 1)
//     "texts": { "waiting": "…", "active": "…", "successful": "…", "failed": "…" },
//     "start": { "quest": "other_id", "state": 2 },   // offered only once that quest
//                                                     // is in that state (number or name;
//                                                     // successful also takes abandoned,
//                                                     // the state of a quest done earlier)
//     "counters": [ { "name": "lamb", "message": "Deliver", "parameter": "Lamb",
//                     "required": 1, "text": "Lamb brought home" } ],
//     "success": ["lamb"],               // counters that must all reach their count
//                                        // (default: every counter not in "failure")
//     "failure": ["boom"],               // any of these reaching its count fails the quest
//     "onSuccess": [ { "message": "Reward", "parameter": "Coin", "values": [25] } ],
//     "onFailure": [ { "message": "Reset", "parameter": "Failed", "values": ["bomb"] } ] }
//
// A bad field is a load error naming the file and the JSON pointer; nothing is built.
//
// States (numbers as stored and as scripts write them): waiting 0, active 1, successful 2,
// failed 3, abandoned 4, disabled 5. Counters count only while the quest is active, and
// are cleared whenever it becomes active. When the success counters are all full the quest
// becomes successful, `timesDone` grows by one and the onSuccess messages go out on the
// message bus; a full failure counter makes it failed and sends onFailure.
#include "platform/quest/MessageEvents.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

enum class QuestState {
    WaitingToStart = 0,
    Active = 1,
    Successful = 2,
    Failed = 3,
    Abandoned = 4,
    Disabled = 5
};

/// "waiting", "active", "successful", "failed", "abandoned", "disabled".
std::string_view QuestStateName(QuestState s);
/// A state from its name or its number ("2", "successful"); nullopt for anything else.
std::optional<QuestState> ParseQuestState(std::string_view text);

struct QuestCounter {
    std::string name;
    std::string message;   ///< message text counted ("" matches any)
    std::string parameter; ///< parameter text counted ("" matches any)
    int required = 1;
    std::string text; ///< journal caption ("" = the quest's title)
    int count = 0;    ///< run-time: matching messages while active (capped at required)
    bool done() const { return count >= required; }
};

class Quest {
public:
    // --- Content --------------------------------------------------------------------------
    std::string id;
    std::string title;
    std::string target;     ///< scene object the quest points at ("" = none); for trails, markers
    int maxTimes = 1;       ///< repeat limit; SaveQuest and "Reset"/"MaxTime" change it at run time
    std::string texts[4];   ///< journal / dialogue text for waiting, active, successful, failed
    std::string startQuest; ///< "" = no start condition
    QuestState startState = QuestState::Successful;
    std::vector<QuestCounter> counters;
    std::vector<std::string> successCounters;
    std::vector<std::string> failureCounters;
    std::vector<QuestMessageEntry> onSuccess;
    std::vector<QuestMessageEntry> onFailure;
    std::string path; ///< resource path it was loaded from ("" when made in code)

    // --- Run-time state ---------------------------------------------------------------------
    QuestState state = QuestState::WaitingToStart;
    int timesDone = 0;

    /// The text for the current state (abandoned and disabled show the successful text).
    const std::string& Text() const;
    /// Progress of the success counters: {counted, required} summed ("2/3").
    std::pair<int, int> Progress() const;
    /// True when the quest may be offered by a giver now: waiting with its start condition
    /// met, or successful with repeats left (timesDone < maxTimes).
    bool CanOffer() const;
    const QuestCounter* FindCounter(std::string_view name) const;

    /// Builds a quest from JSON; throws ContentError with the JSON pointer on bad data.
    static std::shared_ptr<Quest> FromJson(const Json& j, std::string path);
    /// Loads (once per run) and registers the quest at resource path `path`; nullptr with
    /// `error` ("file: at /pointer: what was expected") on failure.
    static std::shared_ptr<Quest> Load(std::string_view path, std::string& error);
};

/// A scene's quests in order: `{ "quests": ["Quests/Park/LostLamb", …] }`.
class QuestDatabase {
public:
    std::string path;
    std::vector<std::shared_ptr<Quest>> quests;

    static std::shared_ptr<QuestDatabase> Load(std::string_view path, std::string& error);
};

template <> struct FieldTraits<std::shared_ptr<Quest>> {
    static constexpr FieldKind kind = FieldKind::Asset;
    static void FromJson(std::shared_ptr<Quest>& v, const Json& j, LoadContext& c);
    static std::string ToString(const std::shared_ptr<Quest>& v);
    static bool FromString(std::shared_ptr<Quest>& v, std::string_view s, const PathResolver&);
};

template <> struct FieldTraits<std::shared_ptr<QuestDatabase>> {
    static constexpr FieldKind kind = FieldKind::Asset;
    static void FromJson(std::shared_ptr<QuestDatabase>& v, const Json& j, LoadContext& c);
    static std::string ToString(const std::shared_ptr<QuestDatabase>& v);
    static bool FromString(std::shared_ptr<QuestDatabase>& v, std::string_view s,
                           const PathResolver&);
};

} // namespace qb

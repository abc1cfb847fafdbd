#pragma once
// QuestSystem: the quest system's global side, one per engine (an EngineSystem).
//
//   - Every quest asset that is loaded registers here under its id; the first one loaded
//     with an id wins (a second asset with the same id is an error in the log).
//   - The global lookup and change of a quest's state by id: GetQuestState / SetQuestState.
//     An id that names no quest changes nothing and is logged once per id.
//   - It listens to every message on the QuestMessageBus and feeds the counters of the
//     active quests; a quest that completes or fails sends its own messages on the bus
//     (delivered before the call that caused them returns).
//   - ActiveQuest(): the quest the player works on now (the most recently activated one
//     still active), for the journal's headline and for guides such as a scent trail:
//
//       QuestSystem& quests = QuestSystem::Of(engine);
//       if (const Quest* q = quests.ActiveQuest())
//           if (GameObject* goal = quests.FindTarget(*q))   // null: no target, or not here
//               …lead the dog to goal->transform().position()…
//
//     `revision()` grows by one on every state or counter change, so a guide can cheaply
//     notice that it has to look again.
#include "engine/core/Engine.h"
#include "platform/quest/Quest.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

class QuestSystem : public EngineSystem {
public:
    explicit QuestSystem(Engine& engine);
    ~QuestSystem() override;

    static QuestSystem& Of(Engine& engine);
    /// The system of the current engine, or nullptr when no engine runs.
    static QuestSystem* Current();

    // --- Registry -------------------------------------------------------------------------
    /// Adds a quest under its id. False (and one error) if the id is empty or taken.
    bool Register(std::shared_ptr<Quest> quest);
    /// The quest with this id, or nullptr (no log: a plain lookup).
    Quest* Find(std::string_view id) const;
    /// Every registered quest, in the order they were registered.
    const std::vector<std::shared_ptr<Quest>>& quests() const { return quests_; }

    // --- Global state lookup and change ----------------------------------------------------
    /// The state of quest `id`; WaitingToStart (and one log line per id) for an unknown id.
    QuestState GetQuestState(std::string_view id);
    /// Changes the state of quest `id`. Becoming active clears its counters. False (and one
    /// log line per id) for an unknown id.
    bool SetQuestState(std::string_view id, QuestState state);
    /// Same for a quest in hand.
    void SetState(Quest& quest, QuestState state);

    /// The quest the player is working on: the most recently activated quest that is still
    /// active, else the first active one in registration order; nullptr when none is.
    Quest* ActiveQuest() const;
    /// The scene object quest `q` is about: its `target` as an object path, else the first
    /// active object of that name in the loaded scenes; nullptr without a target or when it
    /// is not in this scene (a quest of another scene, a target already destroyed).
    GameObject* FindTarget(const Quest& q) const;
    /// Grows on every change of a quest's state or counters.
    uint64_t revision() const { return revision_; }

    /// Starting over: every registered quest is back to waiting with nothing counted, as in
    /// a fresh run before the stored states are read.
    void OnStartOver() override;
    /// Reports an unknown id once per id (also for game code that looks quests up by id).
    void ReportUnknown(std::string_view id, std::string_view what);

private:
    void OnMessage(const QuestMessageArgs& m);
    void Evaluate(Quest& q);
    void SendAll(const Quest& q, const std::vector<QuestMessageEntry>& entries);

    Engine& engine_;
    std::vector<std::shared_ptr<Quest>> quests_;
    std::set<std::string, std::less<>> reported_;
    std::vector<std::string> activation_; ///< ids in order of activation, latest last
    uint64_t revision_ = 0;
    int listener_ = 0;
};

} // namespace qb

/*
 * Keeps the registered quests and moves them through their states as bus messages arrive. A
 * message goes to OnMessage, which raises the matching counters of active quests; Evaluate then
 * decides between failure and success, SetState records the result, and SendAll puts the quest's
 * own messages back on the bus, which re-enters OnMessage before the outer call ends. State
 * changes made by id end in the same SetState, and `revision_` is the shared change mark.
 */
#include "platform/quest/QuestSystem.h"

#include "engine/core/Log.h"
#include "platform/quest/QuestMessage.h"

#include <algorithm>

namespace qb {

// After the message bus (50), so the bus exists when we subscribe and outlives us.
QB_ENGINE_SYSTEM(QuestSystem, 60);

QuestSystem::QuestSystem(Engine& engine) : engine_(engine) {
    if (auto* bus = engine_.GetSystem<QuestMessageBus>())
        listener_ =
            bus->AddListener(this, "", "", [this](const QuestMessageArgs& m) { OnMessage(m); });
}

QuestSystem::~QuestSystem() {
    // The listener captures `this`, so it has to leave the bus before this object is gone.
    if (auto* bus = engine_.GetSystem<QuestMessageBus>())
        bus->RemoveAllListeners(this);
}

QuestSystem& QuestSystem::Of(Engine& engine) {
    return *engine.GetSystem<QuestSystem>();
}

QuestSystem* QuestSystem::Current() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<QuestSystem>() : nullptr;
}

bool QuestSystem::Register(std::shared_ptr<Quest> quest) {
    if (!quest || quest->id.empty()) {
        engine_.log().Error("QuestSystem: a quest without an id cannot be registered");
        return false;
    }
    // Registering the same object again succeeds without touching the list or the revision; only a
    // different quest with a taken id is refused.
    if (Quest* other = Find(quest->id)) {
        if (other == quest.get())
            return true;
        engine_.log().Error("QuestSystem: quest id '" + quest->id + "' of " + quest->path +
                            " is already used by " + other->path);
        return false;
    }
    quests_.push_back(std::move(quest));
    ++revision_;
    return true;
}

Quest* QuestSystem::Find(std::string_view id) const {
    for (const auto& q : quests_)
        if (q->id == id)
            return q.get();
    return nullptr;
}

void QuestSystem::ReportUnknown(std::string_view id, std::string_view what) {
    // insert().second is true only the first time an id is seen, so later reports of that id stay
    // silent even when `what` differs.
    if (reported_.insert(std::string(id)).second)
        engine_.log().Warning("QuestSystem: no quest with id '" + std::string(id) + "' (" +
                              std::string(what) + ")");
}

QuestState QuestSystem::GetQuestState(std::string_view id) {
    if (Quest* q = Find(id))
        return q->state;
    ReportUnknown(id, "state asked");
    return QuestState::WaitingToStart;
}

bool QuestSystem::SetQuestState(std::string_view id, QuestState state) {
    Quest* q = Find(id);
    if (!q) {
        ReportUnknown(id, "state change to " + std::string(QuestStateName(state)) + " ignored");
        return false;
    }
    SetState(*q, state);
    return true;
}

void QuestSystem::SetState(Quest& q, QuestState state) {
    // This runs before the early return below, so activating a quest that is already active
    // restarts its counting and makes it the latest one.
    if (state == QuestState::Active) {
        for (QuestCounter& c : q.counters)
            c.count = 0;
        // Removing the id first keeps it in the list once: with [a, b], activating a gives [b, a].
        std::erase(activation_, q.id);
        activation_.push_back(q.id);
    }
    if (q.state == state && state != QuestState::Active)
        return;
    q.state = state;
    ++revision_;
    engine_.log().Info("Quest " + q.id + ": " + std::string(QuestStateName(state)));
}

void QuestSystem::OnStartOver() {
    for (const auto& q : quests_) {
        // The fields are written directly instead of through SetState, so the reset logs no line
        // per quest and raises the revision once for all of them.
        q->state = QuestState::WaitingToStart;
        q->timesDone = 0;
        for (QuestCounter& c : q->counters)
            c.count = 0;
    }
    activation_.clear();
    reported_.clear();
    ++revision_;
}

Quest* QuestSystem::ActiveQuest() const {
    // Ids stay in `activation_` after their quest ends, so the state is checked here: with [a, b]
    // and b successful, the walk from the back skips b and returns a.
    for (auto it = activation_.rbegin(); it != activation_.rend(); ++it)
        if (Quest* q = Find(*it); q && q->state == QuestState::Active)
            return q;
    // Finds an active quest that has no entry in `activation_`, as when its state was set without
    // SetState.
    for (const auto& q : quests_)
        if (q->state == QuestState::Active)
            return q.get();
    return nullptr;
}

GameObject* QuestSystem::FindTarget(const Quest& q) const {
    if (q.target.empty())
        return nullptr;
    if (GameObject* go = engine_.FindByPath(q.target))
        return go;
    GameObject* found = nullptr;
    engine_.ForEachObject([&](GameObject& go) {
        // The walk cannot stop early, so `!found` keeps the first match and ignores the rest.
        if (!found && !go.IsDestroyed() && go.activeInHierarchy() && go.name() == q.target)
            found = &go;
    });
    return found;
}

void QuestSystem::OnMessage(const QuestMessageArgs& m) {
    // Copy the list: a quest's own messages may load or register further quests.
    const auto snapshot = quests_;
    for (const auto& q : snapshot) {
        // The state is read live, not from the copy, which holds only pointers: a quest ended by
        // the messages of one earlier in the list is skipped.
        if (q->state != QuestState::Active)
            continue;
        bool changed = false;
        for (QuestCounter& c : q->counters) {
            if ((!c.message.empty() && c.message != m.message) ||
                (!c.parameter.empty() && c.parameter != m.parameter) || c.done())
                continue;
            ++c.count;
            changed = true;
        }
        // Evaluation waits until all counters have seen the message, so one message that fills
        // both a failure and the last success counter fails the quest.
        if (changed) {
            ++revision_;
            Evaluate(*q);
        }
    }
}

void QuestSystem::Evaluate(Quest& q) {
    // A name without a counter counts as not full, so a success list containing one cannot
    // complete.
    auto full = [&](const std::string& name) {
        const QuestCounter* c = q.FindCounter(name);
        return c && c->done();
    };
    if (std::any_of(q.failureCounters.begin(), q.failureCounters.end(), full)) {
        SetState(q, QuestState::Failed);
        SendAll(q, q.onFailure);
        return;
    }
    // all_of is true for an empty list; without this check a quest with no success counters would
    // succeed on its first counted message.
    if (!q.successCounters.empty() &&
        std::all_of(q.successCounters.begin(), q.successCounters.end(), full)) {
        ++q.timesDone;
        // The state must change before the messages go out: they come back to OnMessage at once,
        // and a quest still active there could count them and finish a second time.
        SetState(q, QuestState::Successful);
        SendAll(q, q.onSuccess);
    }
}

void QuestSystem::SendAll(const Quest& q, const std::vector<QuestMessageEntry>& entries) {
    auto* bus = engine_.GetSystem<QuestMessageBus>();
    for (const QuestMessageEntry& e : entries)
        bus->Send(e.message, e.parameter, e.values, "quest " + q.id);
}

} // namespace qb

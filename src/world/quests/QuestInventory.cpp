/*
 * Subscribes to a fixed set of message pairs while enabled and acts on them in OnMessage, which
 * chooses by parameter: coins go to the HUD, the other two change a quest in the quest system. The
 * retry goes through a coroutine because it has to wait.
 */
#include "world/quests/QuestInventory.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "hud/GameHud.h"
#include "platform/quest/QuestSystem.h"

QB_REFLECT(QuestInventory, qb::Saveable, QB_FIELD(ResetQuests));

namespace {
constexpr std::pair<const char*, const char*> kPairs[] = {
    {"Reward", "Coin"}, {"Reset", "MaxTime"}, {"Reset", "Failed"}};
}

void QuestInventory::OnEnable() {
    Saveable::OnEnable();
    auto& bus = qb::QuestMessageBus::Of(gameObject().engine());
    for (const auto& [message, parameter] : kPairs)
        bus.AddListener(this, message, parameter,
                        [this](const qb::QuestMessageArgs& m) { OnMessage(m); });
}

void QuestInventory::OnDisable() {
    Saveable::OnDisable();
    // The listeners capture this and are registered under it, so they are removed here by the same
    // key before the object can go away.
    qb::QuestMessageBus::Of(gameObject().engine()).RemoveAllListeners(this);
}

std::string QuestInventory::QuestId(const qb::QuestMessageArgs& message) {
    // A message without a string value yields the id "null", which is then looked up like any
    // other.
    const std::string* id = message.FirstString();
    return id ? *id : std::string("null");
}

void QuestInventory::OnMessage(const qb::QuestMessageArgs& message) {
    if (message.parameter == "Coin") {
        const int* first = message.FirstInt();
        // A message with first value 5 pays 5 coins, and one without a whole number pays 1.
        int amount = first ? *first : 1;
        if (message.message == "Drop")
            amount = -amount;
        // The HUD on this same object (ExploreUI), reached through its interface.
        for (const auto& c : gameObject().components())
            if (auto* hud = dynamic_cast<GameHud*>(c.get())) {
                hud->AddCoins(amount);
                break;
            }
    } else if (message.parameter == "MaxTime") {
        auto& system = qb::QuestSystem::Of(gameObject().engine());
        const std::string id = QuestId(message);
        if (qb::Quest* q = system.Find(id))
            q->maxTimes = 1;
        else
            system.ReportUnknown(id, "\"Reset\"/\"MaxTime\" ignored");
    } else if (message.parameter == "Failed") {
        StartCoroutine(RestartBomb(message));
    }
}

// The message is taken by value because the coroutine resumes after OnMessage has returned, when
// the caller's reference may no longer be valid.
qb::Coroutine QuestInventory::RestartBomb(qb::QuestMessageArgs message) {
    co_await qb::WaitForSeconds{kRestartDelay};
    qb::QuestSystem::Of(gameObject().engine())
        .SetQuestState(QuestId(message), qb::QuestState::Active);
}

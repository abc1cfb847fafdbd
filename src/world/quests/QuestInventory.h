#pragma once
// QuestInventory: the game's listener on the quest message bus, on the HUD object beside
// ExploreUI. It turns three quest messages into game actions:
//   "Reward"/"Coin"   pay the first value in coins (1 when it is missing or not a whole
//                     number; negated when the message text is "Drop")
//   "Reset"/"MaxTime" set the repeat limit of the quest named by the first value to 1
//   "Reset"/"Failed"  one second later, make that quest active again (the bomb's retry)
// It is a saveable component of the quest system's save system; its data is "null".
#include "platform/quest/QuestMessage.h"
#include "platform/quest/SaveSystem.h"

#include <string>
#include <vector>

namespace qb {
class Coroutine;
}

class QuestInventory : public qb::Saveable {
public:
    std::vector<std::string> ResetQuests; ///< scene setting, read by no behaviour

    static constexpr float kRestartDelay = 1; ///< seconds from a failure to the retry

    void OnEnable() override;
    void OnDisable() override;
    std::string RecordData() override { return "null"; }
    void ApplyData(const std::string&) override {}

    void OnMessage(const qb::QuestMessageArgs& message);

private:
    qb::Coroutine RestartBomb(qb::QuestMessageArgs message);
    static std::string QuestId(const qb::QuestMessageArgs& message);
};

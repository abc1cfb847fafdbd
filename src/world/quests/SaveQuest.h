#pragma once
// SaveQuest: keeps a scene's quest states in the stored settings across runs.
//
// Key per quest: the active scene's name + "index_" + the quest's position in the
// database ("Parkindex_0"). Stored value by state: waiting 0, active 1, successful 2,
// failed 0, abandoned 3, disabled 3 (anything else 0) — a failed quest is stored like one
// that never started; 2 and 3 mean done.
//
// When the scene starts: if the last quest is stored as done, the whole chain starts again
// (every key set to 0, ResetQuest raises the repeat limits; no state changes); otherwise
// every quest stored as done is set to abandoned, so it is not offered again.
// SaveAction runs when the application is paused or loses focus, and before the HUD, the
// portal and the doors leave the scene.
#include "engine/core/Component.h"
#include "platform/quest/Quest.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class SaveQuest : public qb::Component {
public:
    std::shared_ptr<qb::QuestDatabase> database;
    std::vector<std::shared_ptr<qb::Quest>> quests;
    std::vector<std::shared_ptr<qb::Quest>> ResetQuests;

    /// The stored value of each state 1..5 (index state − 1); other states store 0.
    static constexpr std::array<int, 5> kStoredValues = {1, 2, 0, 3, 3};
    static int StoredValue(int state);
    /// The stored-settings key of position `index` in scene `sceneName`.
    static std::string Key(const std::string& sceneName, int index);

    void Start() override;
    void OnApplicationPause(bool pause) override;
    void OnApplicationFocus(bool focus) override;

    void SaveAction();
    void ResetQuest();
    /// The restore that runs when the scene starts.
    void Restore();
};

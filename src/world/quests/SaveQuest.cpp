/*
 * Carries quest progress between the quest system and the settings store, one integer per quest
 * position. Start calls Restore, which first refills the quest list from the database and then
 * reads the stored values back into the quest system. Pausing or losing focus leads to SaveAction,
 * which walks that same list. Since keys hold positions rather than quest ids, reordering the
 * database makes values already stored apply to other quests.
 */
#include "world/quests/SaveQuest.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Settings.h"
#include "platform/quest/QuestSystem.h"

// clang-format off
QB_REFLECT(SaveQuest, qb::Component,
    QB_FIELD(database) QB_FIELD(quests) QB_FIELD(ResetQuests) QB_OP(SaveAction) QB_OP(ResetQuest)
    QB_OP(Restore));
// clang-format on

namespace {
std::string ActiveSceneName(qb::Engine& engine) {
    qb::Scene* s = engine.scenes().activeScene();
    return s ? s->name() : std::string();
}

bool IsDone(int stored) {
    return stored == 2 || stored == 3;
}
} // namespace

int SaveQuest::StoredValue(int state) {
    // The range check keeps the table index within 0..4: state 3 reads entry 2 and stores 0, while
    // state 0 or 6 skips the table.
    return state >= 1 && state <= 5 ? kStoredValues[size_t(state - 1)] : 0;
}

std::string SaveQuest::Key(const std::string& sceneName, int index) {
    return sceneName + "index_" + std::to_string(index);
}

void SaveQuest::Start() {
    Restore();
}

void SaveQuest::Restore() {
    qb::Engine& engine = gameObject().engine();
    qb::SettingsStore& prefs = engine.settings();
    const std::string scene = ActiveSceneName(engine);
    quests = database ? database->quests : std::vector<std::shared_ptr<qb::Quest>>{};
    const int n = int(quests.size());
    // With an empty list this key ends in "index_-1", which SaveAction never writes because its
    // positions start at 0.
    const std::string last = Key(scene, n - 1);
    if (prefs.HasKey(last) && IsDone(prefs.GetInt(last, 0))) {
        // Zeroing the keys keeps the next start from seeing the finished chain again; the return
        // skips the abandoning loop below.
        for (int i = 0; i < n; ++i)
            prefs.SetInt(Key(scene, i), 0);
        ResetQuest();
        engine.log().Info("SaveQuest: the quest chain of " + scene + " starts again");
        return;
    }
    qb::QuestSystem& system = qb::QuestSystem::Of(engine);
    for (int i = 0; i < n; ++i) {
        const std::string key = Key(scene, i);
        if (quests[size_t(i)] && prefs.HasKey(key) && IsDone(prefs.GetInt(key, 0)))
            system.SetQuestState(quests[size_t(i)]->id, qb::QuestState::Abandoned);
    }
}

void SaveQuest::SaveAction() {
    qb::Engine& engine = gameObject().engine();
    const std::string scene = ActiveSceneName(engine);
    qb::QuestSystem& system = qb::QuestSystem::Of(engine);
    for (size_t i = 0; i < quests.size(); ++i) {
        if (!quests[i])
            continue;
        const int state = int(system.GetQuestState(quests[i]->id));
        engine.settings().SetInt(Key(scene, int(i)), StoredValue(state));
    }
}

void SaveQuest::ResetQuest() {
    for (const auto& q : ResetQuests)
        if (q)
            q->maxTimes = 10000;
}

void SaveQuest::OnApplicationPause(bool pause) {
    if (pause)
        SaveAction();
}

void SaveQuest::OnApplicationFocus(bool focus) {
    if (!focus)
        SaveAction();
}

/*
 * Switches the lock and open objects of a scene from its stored unlock flag, either for one mark
 * or for every mark the engine finds.
 */
#include "screens/common/SceneLockMark.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Settings.h"

QB_REFLECT(SceneLockMark, qb::Component,
           QB_FIELD(sceneIndex) QB_FIELD(lockObj) QB_FIELD(openObj) QB_OP(Refresh));

void SceneLockMark::Refresh() {
    // With sceneIndex 2 the key is "OutDoorLock2", and any value but 0 counts as open.
    const bool open = qb::Settings::GetInt("OutDoorLock" + std::to_string(sceneIndex), 0) != 0;
    if (qb::GameObject* g = lockObj.Get())
        g->SetActive(!open);
    if (qb::GameObject* g = openObj.Get())
        g->SetActive(open);
}

void SceneLockMark::RefreshAll(qb::Engine& engine) {
    for (SceneLockMark* m : engine.FindObjectsOfType<SceneLockMark>(true))
        m->Refresh();
}

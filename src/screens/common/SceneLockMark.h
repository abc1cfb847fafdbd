#pragma once
// SceneLockMark: the lock shown on an outdoor scene's page or gallery card while the scene
// is locked (its unlock key "OutDoorLock" + sceneIndex is 0 or missing). It checks the key
// when it is enabled; the screens refresh every mark after a purchase (RefreshAll).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace qb {
class Engine;
class GameObject;
} // namespace qb

class SceneLockMark : public qb::Component {
public:
    int sceneIndex = 0;
    qb::Ref<qb::GameObject> lockObj; ///< shown while locked (may be missing)
    qb::Ref<qb::GameObject> openObj; ///< shown while unlocked (may be missing)

    void Refresh();
    void OnEnable() override { Refresh(); }
    /// Refreshes every mark in the loaded scenes.
    static void RefreshAll(qb::Engine& engine);
};

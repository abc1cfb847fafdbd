#pragma once
// StartScreen: the first scene of the build. Records the safe area, keeps the screen awake,
// starts the analytics session, gives a new profile its first dog, sets 30 frames per
// second and opens `FirstLevel` after 3 s.
#include "engine/core/Coroutine.h"
#include "engine/core/Engine.h"

#include <string>

class StartScreen : public qb::Component {
public:
    std::string _iosApiKey;     ///< analytics key for the other mobile platform
    std::string _androidApiKey; ///< analytics key for this platform
    std::string FirstLevel = "GameScene";

    void Awake() override;
    void Start() override;

    /// Finds the keys of `productName` in the table at content/config/analytics.json.
    /// Returns false (keys left empty) if the product has no row.
    bool ChooseKeys(const std::string& productName);

private:
    qb::Coroutine OpenFirstLevel();
};

/// Hands the routed scene (PlayerPrefsKey::_sceneToLoad) to the loading scene's manager.
class LoadScreenRouting : public qb::Component {
public:
    void Awake() override;
};

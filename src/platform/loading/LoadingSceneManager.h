#pragma once
// LoadingSceneManager: the loading scene's manager. Loads the routed scene in the
// background with activation held, moves a progress bar towards the load's progress,
// fades the screen out and then lets the new scene in.
//
// The bar is any component with a reflected float field "value" (a slider) or "fillAmount"
// (a filled image); the fader is any component with a reflected "alpha" or a colour.
#include "engine/core/Coroutine.h"
#include "engine/core/Engine.h"

#include <memory>
#include <string>

class LoadingSceneManager : public qb::Component {
public:
    // --- Set in the scene -------------------------------------------------------------------
    bool autoLoad = true;                ///< the automatic-loading setting
    float progressBarSpeed = 1.5f;       ///< bar units per second
    float exitFadeTime = 0.4f;           ///< seconds of the fade-out before the switch
    qb::Ref<qb::GameObject> progressBar; ///< object with a slider or filled image (optional)
    qb::Ref<qb::GameObject> fader;       ///< full-screen cover faded in at the end (optional)

    // --- State (read by the scene's other components and by scripts) -------------------------
    float barValue = 0;  ///< what the bar shows, 0..1
    float barTarget = 0; ///< where the bar is heading
    float fadeAlpha = 0; ///< 0 clear .. 1 covered
    /// Name of the scene being loaded (set by whoever routes here; read at Start).
    std::string sceneToLoad;

    /// Returns the scene name this manager loads; defaults to the routing member.
    std::function<std::string()> sceneSource;

    void Start() override;
    void Update() override;

private:
    qb::Coroutine LoadRoutine();
    void ShowBar();
    std::shared_ptr<qb::AsyncOperation> op_;
};

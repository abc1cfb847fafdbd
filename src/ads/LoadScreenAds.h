#pragma once
// LoadScreenAds: the loading scene's interstitials. Sits beside the LoadingSceneManager;
// every frame while that manager loads automatically and its bar heads past 0.2, it shows
// an interstitial when one is ready — at most two per application run in total
// (PlayerPrefsKey::IsShowLoadAds counts them and is never reset), changing no scene.
#include "engine/core/Engine.h"

class LoadingSceneManager;

class LoadScreenAds : public qb::Component {
public:
    /// The loading manager (set in the scene; default: the one on this object).
    qb::Ref<LoadingSceneManager> loadingManager;

    void Update() override;
};

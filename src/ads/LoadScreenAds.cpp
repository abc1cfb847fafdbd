/*
 * Polls once a frame and leaves early until the loading bar, the show count and the ad manager all
 * allow an interstitial.
 */
#include "ads/LoadScreenAds.h"

#include "ads/MobileAdsManager.h"
#include "engine/core/Reflection.h"
#include "platform/loading/LoadingSceneManager.h"
#include "profile/PlayerPrefsKey.h"

void LoadScreenAds::Update() {
    LoadingSceneManager* m =
        loadingManager ? loadingManager.Get() : GetComponent<LoadingSceneManager>();
    if (!m || !m->autoLoad || m->barTarget <= 0.2f)
        return;
    // The count is raised before each show, so 0 and 1 pass here and 2 stops further ads.
    if (PlayerPrefsKey::IsShowLoadAds > 1)
        return;
    MobileAdsManager* ads = MobileAdsManager::Instance();
    if (!ads || !ads->IsInterstitialReady())
        return;
    qb::Log::Info("----------LoadingScene------------ShowInterstitialAds-----------------------");
    PlayerPrefsKey::IsShowLoadAds += 1;
    ads->ShowInterstitialAds("");
    PlayerPrefsKey::IsShowAdsBefore = true;
}

QB_REFLECT(LoadScreenAds, qb::Component, QB_FIELD(loadingManager));

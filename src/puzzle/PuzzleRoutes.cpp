/*
 * Leaves for another scene through the ads manager, or loads it directly when there is no manager
 * but an engine is running.
 */
#include "puzzle/PuzzleRoutes.h"

#include "ads/MobileAdsManager.h"
#include "engine/core/Engine.h"

namespace puzzle {

void LeaveThroughInterstitial(const std::string& scene) {
    if (MobileAdsManager* ads = MobileAdsManager::Instance())
        ads->ShowInterstitialAds(scene);
    else if (qb::Engine* engine = qb::Engine::Current())
        engine->scenes().LoadScene(scene);
}

} // namespace puzzle

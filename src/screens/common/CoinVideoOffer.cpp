/*
 * Answers whether a coin video can be offered and whether a finished one pays, working only on the
 * ad manager and the caller's tag.
 */
#include "screens/common/CoinVideoOffer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/ads/AdPlatform.h"

bool CoinVideoOffer::Available() {
    MobileAdsManager* ads = MobileAdsManager::Instance();
    return ads && (ads->isDefaultAdReady() || ads->IsRewardedAdReady());
}

// The tag is compared before it is cleared; once empty it no longer matches a non-empty `tag`, so
// a repeated callback pays nothing.
bool CoinVideoOffer::FinishPays(qb::ads::ShowResult result, std::string& rewardTag,
                                const char* tag) {
    bool pay = false;
    if (result == qb::ads::ShowResult::Failed)
        qb::Log::Error("Video failed to show.");
    else
        pay = rewardTag == tag;
    rewardTag.clear();
    return pay;
}

void CoinVideoOffer::ShowVideoPlacement(qb::Engine& engine) {
    qb::ads::AdPlatform::Of(engine).video().Show(qb::ads::VideoAdNetwork::kVideo);
}

MobileAdsManager* CoinVideoOffer::FindManager(qb::Engine& engine) {
    return engine.FindObjectOfType<MobileAdsManager>(true);
}

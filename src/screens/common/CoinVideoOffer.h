#pragma once
// CoinVideoOffer: the watch-a-video-for-coins protocol every coin screen follows (main menu,
// scene selection, dog store):
//   1. if the video network's "rewardedVideo" placement is ready (isDefaultAdReady), the
//      screen sets its own tag and shows the "video" placement; its finish callback pays on
//      Skipped or Finished while the tag is set, logs "Video failed to show." on Failed, and
//      always clears the tag;
//   2. else, if the primary network's rewarded ad is ready, the screen subscribes its
//      RewardAdClose to the ad manager's RewardAdClosed and shows the ad; RewardAdClose
//      unsubscribes and pays when the manager reports the reward earned;
//   3. else nothing happens.
// The screen keeps its tag in its own `videoRewardTag` field; this object remembers only
// whether the screen is subscribed, so a screen destroyed while an ad shows unsubscribes.
#include "ads/MobileAdsManager.h"
#include "platform/ads/AdTypes.h"

#include <string>

namespace qb {
class Engine;
}

class CoinVideoOffer {
public:
    /// A video can be offered (either protocol has an ad ready).
    static bool Available();

    /// Step 1 or 2 above for `owner`, whose `onClose` is its RewardAdClose.
    template <class T>
    void Show(qb::Engine& engine, T* owner, void (T::*onClose)(), std::string& rewardTag,
              const char* tag) {
        MobileAdsManager* ads = MobileAdsManager::Instance();
        if (!ads)
            return;
        if (ads->isDefaultAdReady()) {
            rewardTag = tag;
            ShowVideoPlacement(engine);
        } else if (ads->IsRewardedAdReady()) {
            ads->RewardAdClosed += AdEventHandler::Of(owner, onClose);
            subscribed_ = true;
            ads->ShowRewardedAd();
        }
    }
    /// Run from RewardAdClose: unsubscribes; true when the reward was earned.
    template <class T> bool Closed(T* owner, void (T::*onClose)()) {
        MobileAdsManager* ads = MobileAdsManager::Instance();
        if (!ads)
            return false;
        ads->RewardAdClosed -= AdEventHandler::Of(owner, onClose);
        subscribed_ = false;
        return ads->IsRewardFinished;
    }
    /// Run from the owner's OnDestroy: a pending close must not reach a destroyed screen.
    template <class T> void Drop(qb::Engine& engine, T* owner, void (T::*onClose)()) {
        if (subscribed_)
            if (MobileAdsManager* ads = FindManager(engine))
                ads->RewardAdClosed -= AdEventHandler::Of(owner, onClose);
        subscribed_ = false;
    }
    /// The finish callback's rule: true to pay. Clears `rewardTag` in every case.
    static bool FinishPays(qb::ads::ShowResult result, std::string& rewardTag, const char* tag);

private:
    static void ShowVideoPlacement(qb::Engine& engine);
    static MobileAdsManager* FindManager(qb::Engine& engine);
    bool subscribed_ = false;
};

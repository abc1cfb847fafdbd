#pragma once
// A headless engine with the ad platform's networks set to answer quickly, a fresh ad
// manager class state and fresh run-wide profile members.
#include "TestEngine.h"
#include "ads/MobileAdsManager.h"
#include "platform/ads/AdPlatform.h"
#include "platform/ads/PrimaryAds.h"
#include "profile/PlayerPrefsKey.h"

namespace qb::test {

struct AdsFixture : EngineFixture {
    ads::AdPlatform& ads = ads::AdPlatform::Of(engine);
    MobileAdsManager* m = nullptr;

    AdsFixture() {
        MobileAdsManager::ResetForNewRun();
        PlayerPrefsKey::ResetRunState();
        for (auto f : {ads::AdFormat::Banner, ads::AdFormat::Interstitial, ads::AdFormat::Rewarded})
            ads.primary().SetLatency(f, 0.1);
        ads.video().SetLatency(0.1);
    }
    static constexpr LocalDateTime kAfterGrace{2021, 9, 1, 12, 0, 0};
    static constexpr LocalDateTime kHeldBack{2021, 8, 20, 19, 0, 0};

    /// Pins the clock, creates the manager and lets the first loads answer.
    MobileAdsManager* Open(LocalDateTime clock = kAfterGrace) {
        Application::PinLocalClock(clock);
        m = MobileAdsManager::Instance();
        Frames(6);
        return m;
    }
    std::string Active() { return engine.scenes().activeScene()->name(); }
    /// Index of the first log line from `from` on that contains `text`, or -1.
    int LogIndex(std::string_view text, int from = 0) {
        auto e = capture.Entries();
        for (int i = from; i < int(e.size()); ++i)
            if (e[i].text.find(text) != std::string::npos)
                return i;
        return -1;
    }
};

} // namespace qb::test

#pragma once
// AdPlatform: the engine's side of the advertising packages — the primary ad network, the
// video ad network, the on-screen ad card they share, and the cross-promotion window.
// One per engine (an EngineSystem); reach it with AdPlatform::Of(engine) or Current().
//
// At every frame start it hands the networks the frame's clock (engine unscaled time) and
// the screen's size, delivers the primary network's due callbacks (on that network's thread,
// waiting until they have run) and the video network's and promotion's events (on the main
// thread).
#include "engine/core/Engine.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/CrossPromotion.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/ads/PrimaryAdNetwork.h"
#include "platform/ads/VideoAdNetwork.h"

#include <thread>

namespace qb::ads {

class AdPlatform : public EngineSystem {
public:
    explicit AdPlatform(Engine& engine);
    ~AdPlatform() override;

    static AdPlatform& Of(Engine& engine);
    static AdPlatform& Current();

    PrimaryAdNetwork& primary() { return primary_; }
    VideoAdNetwork& video() { return video_; }
    FullScreenPresenter& presenter() { return presenter_; }
    CrossPromotionService& promotion() { return promotion_; }

    /// Advances every network to the engine's current clock (frame start; tests may call it).
    void Sync();
    /// The on-screen layer of the ads (card and banner strips), made on first need.
    AdOverlay* overlay() const { return overlay_.Get(); }
    AdOverlay* EnsureOverlay();
    void OnFrameStart() override;

private:
    Engine& engine_;
    std::thread::id mainThread_;
    Ref<AdOverlay> overlay_;
    FullScreenPresenter presenter_;
    PrimaryAdNetwork primary_;
    VideoAdNetwork video_;
    CrossPromotionService promotion_;
};

} // namespace qb::ads

// Records when the cross-promotion window closed (PlayerPrefsKey::MoreCloseTime, game
// time), so the tap that closed it is not taken as a tap on the game underneath.
#include "engine/core/Engine.h"
#include "platform/ads/AdPlatform.h"
#include "profile/PlayerPrefsKey.h"

namespace {

class PromotionCloseRecorder : public qb::EngineSystem {
public:
    explicit PromotionCloseRecorder(qb::Engine& engine) {
        if (auto* ads = engine.GetSystem<qb::ads::AdPlatform>())
            ads->promotion().AddCloseHook(
                [&engine] { PlayerPrefsKey::MoreCloseTime = float(engine.time().time); });
    }
};

} // namespace

// After AdPlatform (300), so the promotion exists when the hook is added.
QB_ENGINE_SYSTEM(PromotionCloseRecorder, 310);

#include "platform/ads/AdPlatform.h"

namespace qb::ads {

AdPlatform::AdPlatform(Engine& engine)
    : engine_(engine), primary_(presenter_, engine.def().seed), video_(presenter_),
      promotion_(engine) {}

AdPlatform::~AdPlatform() = default;

AdPlatform& AdPlatform::Of(Engine& engine) {
    AdPlatform* p = engine.GetSystem<AdPlatform>();
    // Registered with every engine; missing only if this module was not linked.
    if (!p)
        std::abort();
    return *p;
}

AdPlatform& AdPlatform::Current() {
    return Of(*Engine::Current());
}

void AdPlatform::Sync() {
    const double now = engine_.time().unscaledTime;
    presenter_.SetNow(now);
    const ScreenState& s = engine_.screen();
    primary_.SetScreen(s.width, s.height, s.dpi);
    primary_.AdvanceTo(now);
    video_.Tick(now);
    promotion_.Tick(now);
}

void AdPlatform::OnFrameStart() {
    Sync();
}

QB_ENGINE_SYSTEM(AdPlatform, 300);

} // namespace qb::ads

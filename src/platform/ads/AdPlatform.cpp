/*
 * Ties the ad networks to the engine's frame and creates the overlay on demand. Sync hands clock
 * and screen size to the networks; the two show callbacks bring the overlay up at once, and
 * OnFrameStart catches what they did not.
 */
#include "platform/ads/AdPlatform.h"

namespace qb::ads {

AdPlatform::AdPlatform(Engine& engine)
    : engine_(engine), mainThread_(std::this_thread::get_id()),
      primary_(presenter_, engine.def().seed), video_(presenter_), promotion_(engine) {
    // The card goes up in the same frame the show begins, before the next taps arrive.
    presenter_.onBegin = [this] {
        // Engine objects are touched on the main thread only. A show begun on another thread gets
        // its card from OnFrameStart or, if the overlay exists, from its LateUpdate.
        if (std::this_thread::get_id() == mainThread_)
            if (AdOverlay* o = EnsureOverlay())
                o->Refresh();
    };
    promotion_.onShow = [this] {
        if (AdOverlay* o = EnsureOverlay())
            o->Refresh();
    };
}

AdOverlay* AdPlatform::EnsureOverlay() {
    if (AdOverlay* o = overlay_.Get())
        return o;
    GameObject* go = engine_.CreateObject("(ads) Overlay", &engine_.scenes().persistentScene());
    overlay_ = go->AddComponent<AdOverlay>();
    return overlay_.Get();
}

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
    // Set before the networks advance, so a show begun by one of their callbacks starts from this
    // frame's time.
    presenter_.SetNow(now);
    const ScreenState& s = engine_.screen();
    primary_.SetScreen(s.width, s.height, s.dpi);
    primary_.AdvanceTo(now);
    video_.Tick(now);
    promotion_.Tick(now);
}

void AdPlatform::OnFrameStart() {
    Sync();
    // Banners trigger neither callback, so they are polled until an overlay exists; from then on
    // its LateUpdate follows them.
    if (!overlay_) {
        bool needed = presenter_.IsShowing() || promotion_.IsShowing();
        for (const BannerSnapshot& b : primary_.Banners())
            needed = needed || b.visible;
        if (needed)
            EnsureOverlay();
    }
}

QB_ENGINE_SYSTEM(AdPlatform, 300);

} // namespace qb::ads

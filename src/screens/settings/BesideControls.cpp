/*
 * Recomputes the element's offset from the screen size and canvas scale, writing it only when it
 * differs.
 */
#include "screens/settings/BesideControls.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

void BesideControls::LateUpdate() {
    auto* rt = GetComponent<qb::RectTransform>();
    auto* canvas = rt ? rt->canvas() : nullptr;
    if (!canvas)
        return;
    const qb::ScreenState& s = gameObject().engine().screen();
    const float scale = canvas->scale();
    // Guards the division below; written this way it also rejects NaN.
    if (!(scale > 0))
        return;
    // A share of 0.5 on a 1920×1080 screen at scale 2 gives 270 canvas units.
    const qb::Vec2 want = share * (float(std::min(s.width, s.height)) / scale);
    if (rt->anchoredPosition != want)
        rt->SetAnchoredPosition(want);
}

QB_REFLECT(BesideControls, qb::Component, QB_FIELD(share));

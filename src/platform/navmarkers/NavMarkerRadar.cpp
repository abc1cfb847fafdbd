/*
 * Turns the marker system's radar elements into coloured dots on a panel, once per LateUpdate.
 * Dots come from a pool of child objects that Dot extends on demand; those not needed in a frame
 * are switched off and reused later.
 */
#include "platform/navmarkers/NavMarkerRadar.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "platform/navmarkers/NavMarkers.h"

#include <algorithm>

namespace qb {

QB_REFLECT(NavMarkerRadar, qb::Component, QB_FIELD(system) QB_FIELD(dotSize) QB_FIELD(dotSprite));

// Extends the pool until `index` exists. Size and sprite are applied only on creation, so later
// changes to those fields reach new dots alone.
GameObject* NavMarkerRadar::Dot(size_t index) {
    while (dots_.size() <= index) {
        GameObject* go = gameObject().engine().CreateObject("Dot", gameObject().scene());
        go->transform().SetParent(&transform(), false);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetSizeDelta({dotSize, dotSize});
        auto* image = go->AddComponent<Image>();
        image->raycastTarget = false;
        image->sprite = dotSprite;
        dots_.emplace_back(go);
    }
    return dots_[index].Get();
}

int NavMarkerRadar::visibleDots() const {
    return int(std::count_if(dots_.begin(), dots_.end(),
                             [](const Ref<GameObject>& d) { return d && d->activeSelf(); }));
}

void NavMarkerRadar::LateUpdate() {
    // Dots destroyed elsewhere leave the pool first; Dot then makes replacements where they are
    // needed.
    std::erase_if(dots_, [](const Ref<GameObject>& d) { return !d; });
    NavMarkerSystem* sys = system.Get();
    if (!sys)
        sys = gameObject().engine().FindObjectOfType<NavMarkerSystem>();
    std::vector<NavMarkerElement*> shown;
    // Without a system the list stays empty, so the loop below never touches `sys` and the
    // remaining dots are switched off.
    if (sys)
        shown = sys->RadarElements();
    const auto* rt = GetComponent<RectTransform>();
    // Half the shorter side keeps the circle inside the panel: 200 by 160 gives a radius of 80.
    const float radius = rt ? std::min(rt->size().x, rt->size().y) * 0.5f : 100.0f;
    for (size_t i = 0; i < shown.size(); ++i) {
        GameObject* dot = Dot(i);
        if (!dot)
            continue;
        Vec2 p = sys->RadarPosition(*shown[i]);
        // The length test also keeps a zero offset away from normalize, which cannot give it a
        // direction.
        if (glm::length(p) > 1)
            p = glm::normalize(p); // on the rim
        dot->SetActive(true);
        dot->GetComponent<RectTransform>()->SetAnchoredPosition(p * radius);
        dot->GetComponent<Image>()->color = shown[i]->DisplayColor();
    }
    for (size_t i = shown.size(); i < dots_.size(); ++i)
        if (GameObject* d = dots_[i].Get())
            d->SetActive(false);
}

} // namespace qb

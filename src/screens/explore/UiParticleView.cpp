/*
 * Mirrors a particle simulation into a fixed pool of UI images made once in Awake. LateUpdate
 * pairs particle i with image i, copies its position, size and colour, and switches off images
 * without a particle, so no objects are created or destroyed while an effect plays.
 */
#include "screens/explore/UiParticleView.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/view/ParticleSystem.h"

#include <algorithm>

void UiParticleView::Awake() {
    system_ = GetComponent<qb::ParticleSystem>();
    qb::Engine& engine = gameObject().engine();
    // A negative maxImages gives an empty pool, and anything above 256 is cut to 256.
    const int count = std::clamp(maxImages, 0, 256);
    for (int i = 0; i < count; ++i) {
        qb::GameObject* go =
            engine.CreateObject("Particle" + std::to_string(i), gameObject().scene());
        go->transform().SetParent(&transform(), false);
        go->SetLayer(gameObject().layer());
        auto* rect = go->AddComponent<qb::RectTransform>();
        rect->SetSizeDelta({0, 0});
        auto* image = go->AddComponent<qb::Image>();
        image->sprite = sprite;
        image->raycastTarget = false; // the burst never blocks a tap
        go->SetActive(false);
        pool_.emplace_back(image);
    }
}

void UiParticleView::LateUpdate() {
    const qb::ParticleSystem* ps = system_.Get();
    const auto* particles = ps ? &ps->particles() : nullptr;
    shown_ = 0;
    for (size_t i = 0; i < pool_.size(); ++i) {
        qb::Image* image = pool_[i].Get();
        if (!image)
            continue;
        // With 24 images and 30 particles the last 6 go undrawn; without a particle system every
        // image goes off.
        const bool on = particles && i < particles->size();
        if (on) {
            // An image may stand for a different particle next frame, so everything visible is
            // rewritten each time.
            const qb::Particle& p = (*particles)[i];
            auto* rect = image->GetComponent<qb::RectTransform>();
            rect->SetAnchoredPosition({p.position.x * unitsPerMetre, p.position.y * unitsPerMetre});
            rect->SetSizeDelta({p.size * unitsPerMetre, p.size * unitsPerMetre});
            image->color = p.color;
            ++shown_;
        }
        // Switches only on a change, which spares a SetActive call per image per frame.
        if (image->gameObject().activeSelf() != on)
            image->gameObject().SetActive(on);
    }
}

QB_REFLECT(UiParticleView, qb::Component,
           QB_FIELD(unitsPerMetre) QB_FIELD(maxImages) QB_FIELD(sprite));

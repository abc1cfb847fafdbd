/*
 * Detects hits by comparing the animal's life with the value from the previous update, then runs a
 * tint timer and a decaying recoil offset. Start records the original colours and rest positions,
 * and Apply and PlaceParts compute from those records, so repeated hits build up no drift.
 */
#include "world/animals/HitFlash.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/view/Renderer.h"
#include "platform/energybar/EnergyBar.h"
#include "world/WorldAnimatorNames.h"
#include "world/animals/SceneWildAnimalAction.h"

#include <algorithm>

// clang-format off
QB_REFLECT(HitFlash, qb::Component,
    QB_FIELD(flashColor) QB_FIELD(strength) QB_FIELD(flashTime) QB_FIELD(recoilDistance)
    QB_FIELD(hitSound) QB_FIELD(hits));
// clang-format on

void HitFlash::Start() {
    anim_ = GetComponentInChildren<qb::Animator>(true);
    animal_ = GetComponent<SceneWildAnimalAction>();
    // Seeding with the current life keeps the first Update from counting a hit.
    if (SceneWildAnimalAction* a = animal_.Get())
        lastLife_ = a->life;
    for (qb::Renderer* r : gameObject().GetComponentsInChildren<qb::Renderer>(true)) {
        if (r->GetComponentInParent<qb::EnergyBar>())
            continue;
        parts_.push_back({r, r->MaterialInstance().color});
        qb::Transform* t = &r->transform();
        // Only direct children are moved: deeper parts follow their parent and would otherwise
        // shift twice.
        if (t != &transform() && t->parent() == &transform())
            body_.push_back({t, t->localPosition()});
    }
}

void HitFlash::Update() {
    const float dt = gameObject().engine().time().deltaTime;
    if (SceneWildAnimalAction* a = animal_.Get()) {
        // Only a drop counts, and several bites between two updates show as one hit. Healing just
        // moves the reference up.
        if (a->life < lastLife_) {
            ++hits;
            flashLeft_ = flashTime;
            recoil_ = recoilDistance;
            if (qb::AudioSource* s = hitSound.Get())
                s->Play();
        }
        lastLife_ = a->life;
    }
    flashLeft_ = std::max(0.0f, flashLeft_ - dt);
    const qb::Animator* a = anim_.Get();
    const bool hit = flashLeft_ > 0 ||
                     (a && a->GetCurrentAnimatorStateInfo(0).IsTag(WildAnimalAnimator::DamagedTag));
    // Materials are written only when the tint switches, not on every frame.
    if (hit != flashing_)
        Apply(hit);
    if (recoil_ > 0) {
        // Ease home over about a flash's length.
        recoil_ = recoil_ < 1e-3f ? 0.0f : recoil_ * std::max(0.0f, 1.0f - dt * 12.0f);
        PlaceParts();
    }
}

void HitFlash::PlaceParts() {
    for (Part& p : body_)
        p.transform->SetLocalPosition(p.rest + qb::Vec3(0, 0, -recoil_));
}

void HitFlash::Apply(bool on) {
    flashing_ = on;
    for (Tinted& t : parts_) {
        qb::Renderer* r = t.renderer.Get();
        if (!r)
            continue;
        qb::Material& m = r->MaterialInstance();
        // A factor of 0 restores the original colour. With strength 0.65, an original green of 1
        // and a flash green of 0.25 give 1 - 0.75 * 0.65, about 0.51; alpha is kept.
        const float k = on ? strength : 0.0f;
        m.color = {t.original.r + (flashColor.r - t.original.r) * k,
                   t.original.g + (flashColor.g - t.original.g) * k,
                   t.original.b + (flashColor.b - t.original.b) * k, t.original.a};
        ++m.version;
    }
}

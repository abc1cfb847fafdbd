#include "world/animals/HitFlash.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/view/Renderer.h"
#include "platform/energybar/EnergyBar.h"

QB_REFLECT(HitFlash, qb::Component, QB_FIELD(flashColor) QB_FIELD(strength));

void HitFlash::Start() {
    anim_ = GetComponentInChildren<qb::Animator>(true);
    for (qb::Renderer* r : gameObject().GetComponentsInChildren<qb::Renderer>(true)) {
        if (r->GetComponentInParent<qb::EnergyBar>())
            continue;
        parts_.push_back({r, r->MaterialInstance().color});
    }
}

void HitFlash::Update() {
    const qb::Animator* a = anim_.Get();
    const bool hit = a && a->GetCurrentAnimatorStateInfo(0).IsTag("Damaged");
    if (hit != flashing_)
        Apply(hit);
}

void HitFlash::Apply(bool on) {
    flashing_ = on;
    for (Tinted& t : parts_) {
        qb::Renderer* r = t.renderer.Get();
        if (!r)
            continue;
        qb::Material& m = r->MaterialInstance();
        const float k = on ? strength : 0.0f;
        m.color = {t.original.r + (flashColor.r - t.original.r) * k,
                   t.original.g + (flashColor.g - t.original.g) * k,
                   t.original.b + (flashColor.b - t.original.b) * k, t.original.a};
        ++m.version;
    }
}

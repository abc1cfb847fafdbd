/*
 * Plays bursts from a fixed pool of spark images, so no object is created after Awake. Update
 * counts down to the next burst, lets Burst claim dead pool entries, then moves, fades and shrinks
 * the live ones and frees expired ones by clearing `alive`. Burst runs before the movement loop,
 * so a new spark gets its position and opacity in the frame it is born.
 */
#include "puzzle/UiFireworks.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

// clang-format off
QB_REFLECT(UiFireworks, qb::Component,
    QB_FIELD(sparksPerBurst) QB_FIELD(burstInterval) QB_FIELD(sparkSpeed) QB_FIELD(gravity)
    QB_FIELD(sparkLife) QB_FIELD(sparkSize) QB_FIELD(colors) QB_FIELD(sprite) QB_FIELD(popSource)
    QB_FIELD(popClip));
// clang-format on

namespace {
/// Bursts whose sparks may be alive at once (sizes the pool).
constexpr int kBurstsInFlight = 4;
} // namespace

void UiFireworks::Awake() {
    qb::EnsureRect(*this);
    // The defaults give 28 * 4 = 112 sparks. A spark lives at most 1.2 s and bursts are 0.45 s
    // apart, so about three bursts (84 sparks) overlap. The pool is not resized later.
    const int n = std::clamp(sparksPerBurst, 1, 64) * kBurstsInFlight;
    for (int i = 0; i < n; ++i) {
        qb::GameObject* go = gameObject().engine().CreateObject("Spark", gameObject().scene());
        go->SetLayer(gameObject().layer());
        go->transform().SetParent(&transform(), false);
        auto* img = go->AddComponent<qb::Image>();
        img->raycastTarget = false;
        img->sprite = sprite;
        img->color.a = 0;
        auto* rt = go->GetComponent<qb::RectTransform>();
        rt->SetSizeDelta(qb::Vec2(sparkSize));
        sparks_.push_back({img});
    }
}

void UiFireworks::OnEnable() {
    // Makes the next Update burst at once, on a re-activation too.
    untilBurst_ = 0;
}

void UiFireworks::Burst() {
    auto* rt = GetComponent<qb::RectTransform>();
    const qb::Vec2 size = rt ? rt->size() : qb::Vec2(600, 400);
    // Upper two thirds of the rectangle, away from its edges.
    const qb::Vec2 centre{qb::Random::Range(-0.38f, 0.38f) * size.x,
                          qb::Random::Range(-0.05f, 0.4f) * size.y};
    const qb::Color colour = colors.empty()
                                 ? qb::Color{1, 1, 1, 1}
                                 : colors[size_t(qb::Random::Range(0, int(colors.size())))];
    const int count = std::clamp(sparksPerBurst, 1, 64);
    int made = 0;
    // Only dead entries are taken; when too few are free, the burst is smaller and live sparks are
    // left to finish.
    for (Spark& s : sparks_) {
        if (made == count)
            break;
        if (s.alive)
            continue;
        // Each spark gets its own slice of the circle and strays by up to 0.6 of it. With 28
        // sparks a slice is about 12.9 degrees, so neighbours stay at least 5.1 degrees apart.
        const float a = 6.2831853f * (float(made) + qb::Random::Range(0.0f, 0.6f)) / float(count);
        const float speed = sparkSpeed * qb::Random::Range(0.6f, 1.0f);
        s.pos = centre;
        s.vel = {std::cos(a) * speed, std::sin(a) * speed};
        s.age = 0;
        s.life = sparkLife * qb::Random::Range(0.75f, 1.0f);
        s.alive = true;
        if (qb::Image* img = s.image.Get())
            img->color = colour;
        ++made;
    }
    ++bursts_;
    if (qb::AudioSource* src = popSource.Get(); src && popClip)
        src->PlayOneShot(popClip);
}

void UiFireworks::Update() {
    const float dt = qb::Time::unscaledDeltaTime();
    untilBurst_ -= dt;
    if (untilBurst_ <= 0) {
        Burst();
        // The floor limits a zero or negative interval to 20 bursts a second. The countdown
        // restarts instead of catching up, so a long frame yields one burst.
        untilBurst_ = std::max(0.05f, burstInterval);
    }
    for (Spark& s : sparks_) {
        qb::Image* img = s.image.Get();
        if (!s.alive || !img)
            continue;
        s.age += dt;
        if (s.age >= s.life) {
            s.alive = false;
            img->color.a = 0;
            continue;
        }
        s.vel.y -= gravity * dt;
        // Raising to the power dt keeps the drag independent of frame rate: two steps of 0.5 s
        // multiply to the same 0.35 as one of 1 s.
        s.vel *= std::pow(0.35f, dt); // air drag: the burst slows and droops
        s.pos += s.vel * dt;
        const float t = s.age / s.life;
        // Squaring keeps the spark bright for longer: halfway through its life the opacity is
        // still 0.75. This overwrites the alpha taken from `colors`.
        img->color.a = 1 - t * t;
        if (auto* rt = img->GetComponent<qb::RectTransform>()) {
            rt->SetAnchoredPosition(s.pos);
            rt->SetSizeDelta(qb::Vec2(sparkSize * (1 - 0.5f * t)));
        }
    }
}

int UiFireworks::liveSparks() const {
    int n = 0;
    for (const Spark& s : sparks_)
        n += s.alive;
    return n;
}

/*
 * Four independent scene components that share no state: each acts from its own engine callback.
 * ColorRandom and ParticleDestory do their work once, Rotatefan on every update, and audioTimer
 * whenever it is enabled.
 */
#include "world/ambient/AmbientProps.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/view/Renderer.h"

#include <cmath>

QB_REFLECT(ColorRandom, qb::Component, );
QB_REFLECT(Rotatefan, qb::Component, QB_FIELD(speed));
QB_REFLECT(ParticleDestory, qb::Component, QB_FIELD(isDestory) QB_FIELD(life_time));
QB_REFLECT(audioTimer, qb::Component, QB_FIELD(AudioFile) QB_FIELD(StartTime) QB_OP(PlayAudio));

namespace {
/// HSV (each 0..1) to RGB.
qb::Color FromHsv(float h, float s, float v) {
    // Wraps the hue into one turn and splits it into six sectors. Hue 0.5 with s = 1 gives h = 3,
    // sector 3 and f = 0, hence {0, v, v}, cyan.
    h = (h - std::floor(h)) * 6;
    const int i = int(h) % 6;
    const float f = h - std::floor(h);
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
    case 0:
        return {v, t, p, 1};
    case 1:
        return {q, v, p, 1};
    case 2:
        return {p, v, t, 1};
    case 3:
        return {p, q, v, 1};
    case 4:
        return {t, p, v, 1};
    default:
        return {v, p, q, 1};
    }
}
} // namespace

void ColorRandom::Start() {
    auto* r = GetComponent<qb::Renderer>();
    if (!r)
        return;
    // Full saturation and a value of at least 0.5 keep the colour from coming out grey or near
    // black.
    const float hue = qb::Random::Range(0.0f, 1.0f);
    const float value = qb::Random::Range(0.5f, 1.0f);
    qb::Material& m = r->MaterialInstance();
    m.color = FromHsv(hue, 1, value);
    ++m.version;
}

void Rotatefan::Update() {
    transform().Rotate({0, 0, speed});
}

void ParticleDestory::Awake() {
    // The flag is read only here, so setting it after Awake schedules nothing.
    if (isDestory)
        gameObject().engine().Destroy(&gameObject(), life_time);
}

void audioTimer::OnEnable() {
    Invoke("PlayAudio", StartTime);
}

void audioTimer::OnDisable() {
    // Switching off before the delay ends drops the pending play; the next enable starts the full
    // delay again.
    if (IsInvoking("PlayAudio"))
        CancelInvoke();
}

void audioTimer::PlayAudio() {
    if (qb::AudioSource* a = AudioFile.Get())
        a->Play();
}

#include "world/water/WaterBody.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/view/ParticleSystem.h"
#include "world/water/Swimmer.h"

#include <algorithm>
#include <cmath>

QB_REFLECT(WaterBody, qb::Component,
           QB_FIELD(surfaceHeight) QB_FIELD(shoreWidth) QB_FIELD(round) QB_FIELD(splash)
               QB_FIELD(ripples) QB_FIELD(splashSound) QB_FIELD(rippleSpacing)
                   QB_FIELD(idleRippleInterval) QB_FIELD(splashes) QB_FIELD(ripplesMade));

float WaterBody::InsideDistance(qb::Vec3 p) const {
    const auto* box = GetComponent<qb::BoxCollider>();
    if (!box)
        return 0;
    const qb::Bounds b = box->bounds();
    const float dx = p.x - b.center.x, dz = p.z - b.center.z;
    const float ax = std::max(b.extents.x, 1e-3f), az = std::max(b.extents.z, 1e-3f);
    if (!round)
        return std::min(ax - std::abs(dx), az - std::abs(dz));
    // Distance inside an ellipse, measured along its smaller radius: exact on a circle and
    // close enough near the shore of an oval pond.
    const float r = std::sqrt((dx / ax) * (dx / ax) + (dz / az) * (dz / az));
    return (1 - r) * std::min(ax, az);
}

bool WaterBody::Contains(qb::Vec3 p) const {
    return InsideDistance(p) >= 0;
}

float WaterBody::DepthFactor(qb::Vec3 p) const {
    const float d = InsideDistance(p);
    if (shoreWidth <= 0)
        return d >= 0 ? 1.0f : 0.0f;
    return std::clamp(d / shoreWidth, 0.0f, 1.0f);
}

void WaterBody::Splash(qb::Vec3 at) {
    const qb::Vec3 onSurface{at.x, surfaceHeight, at.z};
    ++splashes;
    if (qb::ParticleSystem* ps = splash.Get()) {
        ps->transform().SetPosition(onSurface);
        ps->Play();
    }
    if (qb::ParticleSystem* rings = ripples.Get()) // the ring the fall leaves
        rings->EmitAt(onSurface + qb::Vec3(0, 0.015f, 0), qb::Vec3(0), rings->startLifetime);
    if (qb::AudioSource* src = splashSound.Get()) {
        src->transform().SetPosition(onSurface);
        src->Play();
    }
}

void WaterBody::OnTriggerEnter(qb::Collider& other) {
    // Bodies only: other volumes (a bite's reach, a sensor) pass through water unnoticed.
    qb::Rigidbody* body = other.isTrigger ? nullptr : other.attachedRigidbody();
    if (!body)
        return;
    auto it = std::find_if(inside_.begin(), inside_.end(),
                           [body](const Inside& i) { return i.body.Get() == body; });
    if (it != inside_.end()) {
        ++it->colliders; // another collider of a body already in
        return;
    }
    // What lies in the water when the scene opens (a moored boat) was never thrown in.
    const bool atStart = age_ < kSettleTime;
    inside_.push_back({body, 1, body->position(), 0, atStart});
    if (auto* swimmer = body->gameObject().GetComponent<Swimmer>())
        swimmer->EnterWater(*this);
}

void WaterBody::OnTriggerExit(qb::Collider& other) {
    qb::Rigidbody* body = other.isTrigger ? nullptr : other.attachedRigidbody();
    if (!body)
        return;
    auto it = std::find_if(inside_.begin(), inside_.end(),
                           [body](const Inside& i) { return i.body.Get() == body; });
    if (it == inside_.end() || --it->colliders > 0)
        return;
    inside_.erase(it);
    if (auto* swimmer = body->gameObject().GetComponent<Swimmer>())
        swimmer->ExitWater(*this);
}

void WaterBody::Update() {
    const float dt = qb::Time::deltaTime();
    age_ += dt;
    qb::ParticleSystem* rings = ripples.Get();
    for (auto it = inside_.begin(); it != inside_.end();) {
        qb::Rigidbody* body = it->body.Get();
        if (!body) { // destroyed while in the water
            it = inside_.erase(it);
            continue;
        }
        it->sinceRipple += dt;
        const qb::Vec3 p = body->position();
        // The splash comes where the body first reaches the water itself, which may be a
        // little after it enters the volume (a box round an oval pond).
        if (!it->splashed && Contains(p)) {
            it->splashed = true;
            it->lastRipple = p;
            it->sinceRipple = 0;
            Splash(p);
        }
        const qb::Vec3 d = p - it->lastRipple;
        const bool moved = d.x * d.x + d.z * d.z >= rippleSpacing * rippleSpacing;
        if ((moved || it->sinceRipple >= idleRippleInterval) && Contains(p)) {
            it->lastRipple = p;
            it->sinceRipple = 0;
            ++ripplesMade;
            if (rings)
                rings->EmitAt({p.x, surfaceHeight + 0.015f, p.z}, qb::Vec3(0),
                              rings->startLifetime);
        }
        ++it;
    }
}

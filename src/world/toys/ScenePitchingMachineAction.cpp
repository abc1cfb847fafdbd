/*
 * Spawns a ball from a resource path ahead of the machine and pushes it once; the ball's
 * Projectile then counts down and destroys it.
 */
#include "world/toys/ScenePitchingMachineAction.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "sound/AudioManager.h"

QB_REFLECT(ScenePitchingMachineAction, qb::Component,
           QB_FIELD(projectile) QB_FIELD(shootClip) QB_OP(Pitch));
QB_REFLECT(Projectile, qb::Component, QB_FIELD(timer));

void ScenePitchingMachineAction::Pitch() {
    const qb::Vec3 at = transform().position() + transform().forward() * 1.0f;
    qb::GameObject* ball =
        gameObject().engine().resources().Instantiate(projectile, at, transform().rotation());
    if (!ball) {
        qb::Log::Warning("ScenePitchingMachineAction: no ball template '" + projectile + "'");
        return;
    }
    // The force follows the ball's own axes, which match the machine's. 5000 up against 10000
    // forward launches it about 27 degrees above forward, before gravity acts.
    if (auto* body = ball->GetComponent<qb::Rigidbody>())
        body->AddRelativeForce(qb::Vec3(0, kUp, kForward), qb::ForceMode::Force);
    if (AudioManager* audio = AudioManager::main.Get())
        audio->PlaySound(shootClip);
}

void Projectile::Start() {
    // Must precede the first Update: with the default timer of 0 the ball would be destroyed at
    // once.
    timer = kLifetime;
}

void Projectile::Update() {
    if (timer > 0)
        timer -= qb::Time::deltaTime();
    if (timer <= 0)
        gameObject().engine().Destroy(&gameObject());
}

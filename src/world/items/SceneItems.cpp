/*
 * Reacts to the dog's touches, trigger volumes, collisions and the sky's events by switching
 * effects, sounds and lights. Touched items act in OpenBox, while the shower and sprinkler filter
 * their trigger contacts by the "Player" tag. The bone, shower and sprinkler also report to the
 * quests through SendQuestMessage. State that must outlast one call is kept either in a flag, such
 * as isRolling or isBright, or in the active state of the switched object itself.
 */
#include "world/items/SceneItems.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/view/Renderer.h"
#include "platform/lightbeam/VolumetricLightBeam.h"
#include "world/QuestMessage.h"

using qb::Ref;

QB_REFLECT(SceneBoneItem, SceneItemAction, QB_FIELD(pickParticle) QB_FIELD(IdleParticle));
QB_REFLECT(SceneTriggerItem, SceneItemAction, QB_FIELD(childObj));
QB_REFLECT(SceneFireHydrantAction, SceneItemAction, QB_FIELD(waterFX));
QB_REFLECT(SceneBathShowerItem, qb::Component, QB_FIELD(showerParticle));
QB_REFLECT(SprinklersControl, qb::Component, QB_FIELD(ParticleSmall) QB_FIELD(ParticleBig));
// clang-format off
QB_REFLECT(SceneHitItem, qb::Component,
    QB_FIELD(audioSource) QB_FIELD(hitClip) QB_FIELD(dropClip) QB_FIELD(rollClip) QB_FIELD(rigid)
    QB_FIELD(isRolling));
QB_REFLECT(SceneLampPost, qb::Component,
    QB_FIELD(isBright) QB_FIELD(lampPosts) QB_OP(OnNightActions) QB_OP(OnDayActions)
    QB_OP(onHourPassed));
// clang-format on

namespace {
// An unset reference is skipped, so the effects passed here are optional in the scene.
void SetActive(const Ref<qb::GameObject>& go, bool on) {
    if (qb::GameObject* g = go.Get())
        g->SetActive(on);
}
bool IsPlayer(const qb::Collider& c) {
    return c.gameObject().CompareTag("Player");
}
} // namespace

// ---- Bone ------------------------------------------------------------------------------------

void SceneBoneItem::OpenBox() {
    PlayRewardClip();
    if (auto* r = GetComponent<qb::MeshRenderer>())
        r->SetEnabled(false);
    // Touches can repeat on every step of contact; with the collider off they end, and the sound
    // and quest message are not repeated.
    if (auto* c = GetComponent<qb::Collider>())
        c->SetEnabled(false);
    SetActive(pickParticle, true);
    SetActive(IdleParticle, false);
    SendQuestMessage(gameObject());
}

// ---- Switch and hydrant
// --------------------------------------------------------------------------

void SceneTriggerItem::OpenBox() {
    PlayRewardClip();
    // activeSelf is the child's own flag, so the flip does not depend on whether its parents are
    // active.
    if (qb::GameObject* child = childObj.Get())
        child->SetActive(!child->activeSelf());
}

void SceneFireHydrantAction::OpenBox() {
    SetActive(waterFX, true);
}

// ---- Shower and sprinkler
// ------------------------------------------------------------------------

void SceneBathShowerItem::OnTriggerEnter(qb::Collider& other) {
    if (!IsPlayer(other))
        return;
    SetActive(showerParticle, true);
    // Sent on each entry, so walking out and back in sends it again.
    SendQuestMessage(gameObject());
}

void SceneBathShowerItem::OnTriggerExit(qb::Collider& other) {
    if (IsPlayer(other))
        SetActive(showerParticle, false);
}

void SprinklersControl::OnTriggerEnter(qb::Collider& other) {
    if (!IsPlayer(other))
        return;
    // The active full spray is the memory that the dog has already been here: later entries return
    // before the quest message is sent again.
    qb::GameObject* big = ParticleBig.Get();
    if (big && big->activeSelf())
        return;
    SetActive(ParticleSmall, false);
    SetActive(ParticleBig, true);
    SendQuestMessage(gameObject());
}

// ---- Prop
// ----------------------------------------------------------------------------------------

float SceneHitItem::Speed() const {
    const qb::Rigidbody* body = rigid.Get();
    // Without a rigidbody the speed reads 0, which keeps the prop below both sound thresholds.
    return body ? glm::length(body->velocity()) : 0.0f;
}

void SceneHitItem::OnCollisionEnter(const qb::Collision& collision) {
    qb::AudioSource* src = audioSource.Get();
    // Contacts at speed 1 or less are silent, so a prop at rest that is gently nudged makes no
    // clatter.
    if (!src || !collision.gameObject || Speed() <= 1)
        return;
    if (collision.gameObject->CompareTag("Floor")) {
        if (dropClip)
            src->PlayOneShot(dropClip);
        if (rollClip)
            src->PlayOneShot(rollClip);
    } else if (collision.gameObject->CompareTag("Player")) {
        if (hitClip)
            src->PlayOneShot(hitClip);
    }
}

void SceneHitItem::OnCollisionStay(const qb::Collision& collision) {
    qb::AudioSource* src = audioSource.Get();
    if (!rollClip || !src)
        return;
    const float speed = Speed();
    // The loop starts above 1 and ends below 1. At speeds 1.2, 1.0 and 0.9 in turn it starts, goes
    // on and ends. The end is checked on contact with any object, the start only on the floor.
    if (isRolling) {
        if (speed < 1) {
            src->loop = false; // the current pass plays out, then the roll falls silent
            isRolling = false;
        }
    } else if (collision.gameObject && collision.gameObject->CompareTag("Floor") && speed > 1) {
        // Unlike the one-shots above, the looping roll takes over the source's clip, because loop
        // applies to that clip.
        src->clip = rollClip;
        src->Play();
        src->loop = true;
        isRolling = true;
    }
}

// ---- Lamp post
// -----------------------------------------------------------------------------------

void SceneLampPost::OnNightActions() {
    qb::Log::Info("---------OnNightActions--------");
    // Repeated night events stop here. A scene that starts with isBright set also skips its first
    // night event, so the flag must match the beams' starting state.
    if (isBright)
        return;
    isBright = true;
    for (auto& beam : lampPosts)
        if (auto* b = beam.Get())
            b->SetEnabled(true);
}

void SceneLampPost::OnDayActions() {
    qb::Log::Info("---------OnDayActions--------");
    if (!isBright)
        return;
    isBright = false;
    for (auto& beam : lampPosts)
        if (auto* b = beam.Get())
            b->SetEnabled(false);
}

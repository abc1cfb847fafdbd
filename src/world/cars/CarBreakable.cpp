/*
 * Turns hits reported through Damage into sparks, sound, lost hp and finally a wreck. Start
 * creates the models and effects inactive; Damage plays sparks and crash, works out what the hit
 * costs, and calls AddDamageEffect at low hp, or Bounce and then BrakeObject at the end. The flags
 * damageEffect and broken keep Damage from repeating a change of look, and otherCol and
 * otherOrgVel carry the current hit on to Bounce. Start must have run first, as the hit methods
 * use the objects it prepared.
 */
#include "world/cars/CarBreakable.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/view/ParticleSystem.h"
#include "engine/view/Renderer.h"
#include "hud/GameHud.h"
#include "sound/AudioManager.h"
#include "world/QuestMessage.h"

// clang-format off
QB_REFLECT(CarBreakable, qb::Component,
    QB_FIELD(CollisionForce)
    QB_FIELD(UseHp)
    QB_FIELD(MaxHp)
    QB_FIELD(CollisionPrefabs)
    QB_FIELD(ExplosiveEffectsPrefabs)
    QB_FIELD(VehicleSmokeTrans)
    QB_FIELD(CollisionEffectDuration)
    QB_FIELD(CollisionSounds)
    QB_FIELD(BreakingSounds)
    QB_FIELD(BrokenPrefabs)
    QB_FIELD(ApplyExplosionForce)
    QB_FIELD(ExplosionForce)
    QB_FIELD(ExplosionRadius)
    QB_FIELD(UseAutoDestruct)
    QB_FIELD(AutoDestructTimer)
    QB_FIELD(currentHp)
    QB_FIELD(broken)
    QB_FIELD(damageEffect)
    QB_FIELD(otherCol)
    QB_FIELD(otherOrgVel)
    QB_FIELD(otherAddVelocity)
    QB_FIELD(destructionTimer)
    QB_FIELD(PrespawnedDamage)
    QB_FIELD(PrespawnedBroken)
    QB_FIELD(PrespawnedCollisionObjects));
// clang-format on

namespace {

constexpr const char* kDamageName = "Prespawned damage object";
constexpr const char* kDestructibleName = "Prespawned destructible object";

std::shared_ptr<qb::AudioClip> Pick(const std::vector<std::shared_ptr<qb::AudioClip>>& clips) {
    // The list must not be empty, since there would be no element to index; both callers check
    // this first.
    return clips[size_t(qb::Random::Range(0, int(clips.size())))];
}

/// The first contact whose other collider belongs to a rigid body, or nullptr.
const qb::ContactPoint* ContactWithBody(const qb::Collision& c) {
    for (const auto& p : c.contacts)
        if (p.otherCollider && p.otherCollider->attachedRigidbody())
            return &p;
    return nullptr;
}

/// Makes `go` a child of `parent` at a world position and shows it.
void PlaceUnder(qb::GameObject& go, qb::Transform& parent, qb::Vec3 worldPos) {
    go.transform().SetParent(&parent, true);
    go.transform().SetPosition(worldPos);
}

} // namespace

// ---- Preparing
// -----------------------------------------------------------------------------------

qb::GameObject* CarBreakable::Prepare(const std::string& path, const char* name) {
    // Created beside the car (same parent), at its pose, and kept out of sight.
    qb::GameObject* go = gameObject().engine().resources().Instantiate(
        path, transform().position(), transform().rotation(), transform().parent());
    if (!go)
        return nullptr;
    go->SetName(name);
    go->SetActive(false);
    return go;
}

void CarBreakable::Start() {
    std::shared_ptr<qb::AudioMixerGroup> sfx;
    if (AudioManager* am = AudioManager::main.Get())
        sfx = am->soundGroup;
    if (!CollisionSounds.empty()) {
        auto* src = gameObject().AddComponent<qb::AudioSource>();
        src->playOnAwake = false;
        src->outputAudioMixerGroup = sfx;
        CollisionAudio = src;
    }
    if (!BreakingSounds.empty()) {
        auto* src = gameObject().AddComponent<qb::AudioSource>();
        src->playOnAwake = false;
        src->outputAudioMixerGroup = sfx;
        BreakAudio = src;
    }
    broken = false;
    currentHp = MaxHp;
    destructionTimer = AutoDestructTimer;
    // The code after this takes the first and last entry, which an empty list does not have, so
    // the car is switched off and left unprepared.
    if (BrokenPrefabs.empty()) {
        qb::Log::Warning("Destructible: object " + gameObject().name() +
                         " has no BrokenPrefabs assigned, disabling object");
        gameObject().SetActive(false);
        return;
    }
    PrespawnedDamage = Prepare(BrokenPrefabs.front(), kDamageName);
    // With a single entry both models come from the same path, but as two separate copies.
    PrespawnedBroken = Prepare(BrokenPrefabs.back(), kDestructibleName);
    // An effect that could not be created keeps its slot as null, so the positions the hit code
    // counts on do not shift.
    PrespawnedCollisionObjects.clear();
    for (const std::string& path : CollisionPrefabs)
        PrespawnedCollisionObjects.emplace_back(Prepare(path, kDestructibleName));
}

void CarBreakable::Update() {
    if (damageEffect && !broken && destructionTimer > 0)
        destructionTimer -= qb::Time::deltaTime();
}

// ---- Hits
// ----------------------------------------------------------------------------------------

float CarBreakable::StruckMass(const qb::Collision& collision) const {
    const qb::Rigidbody* body = nullptr;
    if (qb::GameObject* go = otherCol.Get())
        body = go->GetComponent<qb::Rigidbody>();
    if (!body)
        body = collision.rigidbody;
    return body ? body->mass : 1.0f;
}

void CarBreakable::Damage(const qb::Collision& collision) {
    // 1. Sparks where the hit landed.
    if (PrespawnedCollisionObjects.size() >= 1) {
        // With three effects the smoke is 0, the sparks 1 and the final blow 2; with two, index 0
        // serves as both smoke and sparks; with one, it serves all three.
        const size_t n = PrespawnedCollisionObjects.size();
        qb::GameObject* sparks = PrespawnedCollisionObjects[n >= 2 ? n - 2 : 0].Get();
        if (const qb::ContactPoint* p = ContactWithBody(collision); p && sparks) {
            PlaceUnder(*sparks, transform(), p->point);
            sparks->SetActive(false); // off and on again restarts the effect
            sparks->SetActive(true);
            if (auto* ps = sparks->GetComponentInChildren<qb::ParticleSystem>())
                ps->Play();
        }
    }
    // 2. Crash sound, unless the car is busy sounding its breaking.
    qb::AudioSource* crash = CollisionAudio.Get();
    qb::AudioSource* breaking = BreakAudio.Get();
    if (crash && !CollisionSounds.empty() && (!breaking || !breaking->isPlaying())) {
        crash->clip = Pick(CollisionSounds);
        crash->Play();
    }
    // A wreck still sparks and sounds when hit, but loses no hp and pays no second reward.
    if (broken)
        return;
    // 4. What the hit carried.
    const qb::Rigidbody* own = GetComponent<qb::Rigidbody>();
    otherOrgVel = collision.relativeVelocity - (own ? own->velocity() : qb::Vec3(0));
    // StruckMass and Bounce read otherCol, so it has to be set before the hp sum below.
    otherCol = collision.gameObject;
    if (UseHp) {
        // A hit costs speed times mass: at speed 10 and mass 2 that is 20, so a car with 50 hp
        // drops to 30 and looks damaged, then to 10, and breaks at -10.
        currentHp -= glm::length(collision.relativeVelocity) * StruckMass(collision);
        if (currentHp > 0) {
            // AddDamageEffect takes the first collision effect, so the list must hold one. A hit
            // that goes straight to 0 or below skips the damaged look.
            if (currentHp <= kDamagedLookHp && !damageEffect && !PrespawnedCollisionObjects.empty())
                AddDamageEffect(collision);
            return;
        }
        Bounce(collision);
        SendQuestMessage(gameObject(), 0);
        SendQuestMessage(gameObject(), 1);
        BrakeObject(collision);
    } else {
        Bounce(collision);
        BrakeObject(collision);
    }
}

void CarBreakable::Bounce(const qb::Collision& collision) {
    const qb::Rigidbody* own = GetComponent<qb::Rigidbody>();
    // Only a kinematic car works out the bounce; with a dynamic body or none, the struck body's
    // velocity is left alone.
    if (!own || !own->isKinematic)
        return;
    const float m = StruckMass(collision);
    const float v = glm::length(collision.relativeVelocity);
    const float orgSpeed = glm::length(otherOrgVel);
    // A struck body at rest relative to the car (or without mass) has no direction to keep:
    // leave it alone rather than hand the simulation a division by zero.
    if (!(orgSpeed > 1e-6f) || !(m > 0)) {
        otherAddVelocity = qb::Vec3(0);
        return;
    }
    // Momentum less CollisionForce, divided by mass, is the new speed along otherOrgVel: at v 10,
    // m 2 and force 8 it is (20 - 8) / 2 = 6. A force above the momentum makes it negative and
    // turns the body back.
    otherAddVelocity = otherOrgVel * ((v * m - CollisionForce) / m / orgSpeed);
    qb::Log::Info("----------otherAddVelocity-------------" +
                  qb::FieldTraits<qb::Vec3>::ToString(otherAddVelocity));
    if (qb::GameObject* go = otherCol.Get())
        if (auto* body = go->GetComponent<qb::Rigidbody>())
            body->SetVelocity(otherAddVelocity);
}

void CarBreakable::AddDamageEffect(const qb::Collision& collision) {
    qb::GameObject* damagedModel = PrespawnedDamage.Get();
    if (const qb::ContactPoint* p = ContactWithBody(collision)) {
        if (qb::GameObject* smoke = PrespawnedCollisionObjects.front().Get()) {
            // A set smoke point wins and holds the smoke at its origin; otherwise the smoke hangs
            // on the damaged model at the contact, and goes out with it when BrakeObject switches
            // that model off.
            if (qb::GameObject* at = VehicleSmokeTrans.Get()) {
                smoke->transform().SetParent(&at->transform(), false);
                smoke->transform().SetLocalPosition(qb::Vec3(0));
            } else if (damagedModel) {
                PlaceUnder(*smoke, damagedModel->transform(), p->point);
            }
            smoke->SetActive(true);
        }
    }
    // Hiding the renderer alone keeps the car object active, so its sounds and the models placed
    // under it still work.
    if (auto* r = GetComponent<qb::MeshRenderer>())
        r->SetEnabled(false);
    if (damagedModel) {
        // The model was created beside the car, so it is moved under it and set to its present
        // pose, which may differ from the one at Start.
        damagedModel->transform().SetParent(&transform(), true);
        damagedModel->transform().SetPositionAndRotation(transform().position(),
                                                         transform().rotation());
        damagedModel->SetActive(true);
    }
    damageEffect = true;
}

void CarBreakable::BrakeObject(const qb::Collision& collision) {
    auto& res = gameObject().engine().resources();
    const qb::Vec3 here = transform().position();
    if (!ExplosiveEffectsPrefabs.empty())
        if (qb::GameObject* blast = res.Instantiate(ExplosiveEffectsPrefabs, &transform()))
            blast->transform().SetPosition(here);
    if (auto* r = GetComponent<qb::MeshRenderer>())
        r->SetEnabled(false);
    if (qb::GameObject* damagedModel = PrespawnedDamage.Get())
        damagedModel->SetActive(false);
    qb::GameObject* wreck = PrespawnedBroken.Get();
    if (wreck) {
        wreck->transform().SetParent(&transform(), true);
        wreck->transform().SetPositionAndRotation(here, transform().rotation());
        wreck->SetActive(true);
    }
    // The blow is hung on the wreck, so it is left out when there is no wreck or the hit has no
    // contact point.
    if (!collision.contacts.empty() && !PrespawnedCollisionObjects.empty() && wreck)
        if (qb::GameObject* blow = PrespawnedCollisionObjects.back().Get()) {
            PlaceUnder(*blow, wreck->transform(), collision.contacts.front().point);
            blow->SetActive(true);
        }
    if (qb::AudioSource* breaking = BreakAudio.Get(); breaking && !BreakingSounds.empty()) {
        // The crash started earlier in the same hit is cut so that the breaking sound is heard
        // alone; Damage holds back new crashes while it plays.
        if (qb::AudioSource* crash = CollisionAudio.Get())
            crash->Stop();
        breaking->clip = Pick(BreakingSounds);
        breaking->Play();
    }
    if (ApplyExplosionForce)
        for (qb::Collider* c : qb::Physics::OverlapSphere(here, ExplosionRadius))
            if (qb::Rigidbody* body = c->attachedRigidbody())
                body->AddExplosionForce(ExplosionForce, here, ExplosionRadius);
    broken = true;
    if (GameHud* hud = GameHud::Main())
        hud->ShowCoinParticle(kRewardCoins, kRewardExp, "Destroy Car");
}

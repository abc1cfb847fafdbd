#pragma once
// CarBreakable: a parked car that the dog can ram to pieces.
//
// Every look is prepared when the scene starts — the damaged model, the wrecked model and
// one copy of each collision effect are created inactive beside the car — so a hit only
// moves and switches on objects that already exist. The car never detects hits itself: the
// dog's controller calls Damage with its own collision record on first contact with a
// collider on layer "Car" (RamTarget). In that record the object is the car and the
// relative velocity is the dog's against the car.
//
// Collision effects are used by position: [0] the smoke of a damaged car, [n-2] the hit
// sparks (must hold a particle system), [n-1] the effect at the final blow. BrokenPrefabs'
// first entry is the damaged model, its last the wrecked one.
//
//   intact ──hp ≤ 30──▶ damaged (dented model, smoke) ──hp ≤ 0──▶ wrecked (model, blast)
//   intact ──────────────────hp ≤ 0, or any hit without UseHp──────▶ wrecked
// Breaking pays once: ShowCoinParticle(5, 50, "Destroy Car") on the HUD.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "player/DogContacts.h"

#include <memory>
#include <string>
#include <vector>

namespace qb {
class AudioSource;
class GameObject;
struct Collision;
} // namespace qb

class CarBreakable : public qb::Component, public RamTarget {
public:
    static constexpr int kRewardCoins = 5;
    static constexpr int kRewardExp = 50;
    static constexpr float kDamagedLookHp = 30; ///< at or below: the damaged look shows

    // --- Scene settings, in order (all start at zero, false or empty) ----------------------
    float CollisionForce = 0; ///< momentum a hit costs the struck body in the bounce step
    bool UseHp = false;       ///< false: the first hit breaks the car
    float MaxHp = 0;
    std::vector<std::string> CollisionPrefabs; ///< effect templates (see above)
    std::string ExplosiveEffectsPrefabs;       ///< explosion when it breaks (optional)
    qb::Ref<qb::GameObject> VehicleSmokeTrans; ///< where a damaged car smokes (optional)
    float CollisionEffectDuration = 0;         ///< (read by no behaviour)
    std::vector<std::shared_ptr<qb::AudioClip>> CollisionSounds;
    std::vector<std::shared_ptr<qb::AudioClip>> BreakingSounds;
    std::vector<std::string> BrokenPrefabs; ///< [0] damaged model, [last] wrecked model
    bool ApplyExplosionForce = false;
    float ExplosionForce = 0;
    float ExplosionRadius = 0;    ///< metres
    bool UseAutoDestruct = false; ///< (read by no behaviour)
    float AutoDestructTimer = 0;

    // --- State ------------------------------------------------------------------------------
    float currentHp = 0;
    bool broken = false;
    bool damageEffect = false; ///< the damaged model and smoke show
    qb::Ref<qb::GameObject> otherCol;
    qb::Vec3 otherOrgVel{0};
    qb::Vec3 otherAddVelocity{0};
    qb::Ref<qb::AudioSource> CollisionAudio;
    qb::Ref<qb::AudioSource> BreakAudio;
    float delayTimer = 0;       ///< (read by no behaviour)
    float destructionTimer = 0; ///< counts down while damaged; nothing acts when it runs out
    qb::Ref<qb::GameObject> PrespawnedDamage;
    qb::Ref<qb::GameObject> PrespawnedBroken;
    std::vector<qb::Ref<qb::GameObject>> PrespawnedCollisionObjects;

    /// A hit by the dog (see the top of this file).
    void Damage(const qb::Collision& collision) override;
    /// Wrecks the car: wrecked model, final-blow effect, blast, breaking sound, reward.
    void BrakeObject(const qb::Collision& collision);

    void Start() override;
    void Update() override;

private:
    void AddDamageEffect(const qb::Collision& collision);
    void Bounce(const qb::Collision& collision);
    qb::GameObject* Prepare(const std::string& path, const char* name);
    /// Mass of the struck body's rigid body (1 when it has none).
    float StruckMass(const qb::Collision& collision) const;
};

#pragma once
// PlayerMoveController: turns the player's controls into the dog's motion and actions.
//
// Per frame (Update): the ground probe, then — unless dead — the four buttons in their fixed
// order (1 jump, 2 bite, 3 carry animation, 4 drive), the speed and the turn. Per physics
// step (FixedUpdate): the steering of the rigid body from the stick. On contact: bump
// actions by the other object's layer; on water volumes: swimming. The HUD, the sled, the
// vehicles and the attractions call the public operations below.
//
// All animation goes through the dog's AnimalAnimator as named parameters. Disabling the
// component (hidden, riding) stops only the frame and step handling; contacts and water
// still work.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <vector>

namespace qb {
class Rigidbody;
class CapsuleCollider;
class MeshRenderer;
class SkinnedMeshRenderer;
class AudioSource;
class GameObject;
class StateDrivenCamera;
class Collider;
struct Collision;
} // namespace qb
class AnimalAnimator;
class PlayerAttackTrigger;
class SledHitch;

class PlayerMoveController : public qb::Component {
public:
    qb::Ref<AnimalAnimator> playerAnimator;
    qb::Ref<qb::Rigidbody> rig;
    float velocity = 10;       ///< walking speed at full stick, units per second
    float attackStrength = 10; ///< bite strength, read by the bite volume
    float velocityCurrent = 0; ///< speed in use; follows `velocity`
    qb::Ref<PlayerAttackTrigger> playerController;
    std::vector<qb::Ref<qb::MeshRenderer>> MeshRenders;
    std::vector<qb::Ref<qb::SkinnedMeshRenderer>> SkinRenders;
    qb::Ref<qb::CapsuleCollider> playerCollider; ///< raised during a jump
    qb::Vec3 defaultColliderCenter{0};           ///< resting centre of playerCollider
    bool IsDriving = false;
    float JumpSpeed = 5;
    bool isGround = false;
    uint32_t GroundLayer = 1; ///< layer mask of what counts as ground
    float JumpTime = 0.54f;   ///< seconds the collider stays raised after a jump
    qb::Ref<qb::CapsuleCollider> capsuleCollider; ///< size of the ground probe
    float radius = 0;                             ///< radius of the ground probe
    qb::Ref<qb::GameObject> SledReins;            ///< harness shown while a sled is attached
    qb::Ref<qb::Component> sledControl;           ///< the sled whose area the dog is in
    qb::Ref<qb::StateDrivenCamera> cameraDriven;  ///< the rig that follows this dog
    bool isSmall = false;
    bool JumpFall = false;
    bool JumpUp = false;
    bool Jumping = false;              ///< a button jump is under way
    qb::Ref<qb::Component> itemAction; ///< the vehicle the dog stands at (a TouchTarget)
    float m_TurnAmount = 0;
    qb::Vec3 MoveVec{0};
    qb::Ref<qb::AudioSource> BallAudio; ///< bump sound of props tagged "MoveProps"
    bool isSwim = false;
    bool isDeath = false;

    // --- Lifecycle ---------------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const qb::Collision& collision) override;
    void OnCollisionStay(const qb::Collision& collision) override;
    void OnTriggerEnter(qb::Collider& other) override;
    void OnTriggerExit(qb::Collider& other) override;

    // --- Death and revival (from Player) ------------------------------------------------
    void Death();
    void Revive();

    // --- Rides, attractions, HUD actions ------------------------------------------------
    void StopDrive();
    void Hide(bool IsHideControl);
    void Show();
    void PlayerEat();
    void PlayerSleep();
    void SetHorn();
    void Happy();
    void Mount();

    // --- Bindable extras ------------------------------------------------------------------
    void PlayerSpring();
    void Jump();
    void Jump(float jumpSpeed);
    /// Ends a button jump: the collider's centre back to rest, Jumping cleared.
    void ResetCollider();
    /// Enables or disables every renderer of the dog (and re-dresses it when shown).
    void SetMesh(bool _active);

    /// The sled in `sledControl`, or nullptr.
    SledHitch* sled() const;
    /// A sled sets itself here while the dog stands in its area (nullptr clears it).
    void SetSledControl(qb::Component* sledComponent) { sledControl = sledComponent; }

private:
    void GiveDamage(const qb::Collision& collision, int CollisionState);
    bool Moving() const;
};

/*
 * Steers the dog from the stick and buttons and passes its state to the animator. Update reads the
 * buttons, refreshes isGround and velocityCurrent and turns the dog; FixedUpdate then uses that
 * heading and speed to write the body's velocity. MoveVec keeps the last commanded motion, and the
 * collision handlers consult it to tell a dog that walks into something from one that is merely
 * touched. isDeath halts both loops, while Hide and Show switch the whole component, its renderers
 * and its listener. Start must have found the animator and body, since most operations skip
 * whichever of them is absent.
 */
#include "player/PlayerMoveController.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/view/Renderer.h"
#include "platform/camera_rig/StateDrivenCamera.h"
#include "platform/touch/TouchControls.h"
#include "player/AnimalAnimator.h"
#include "player/DogContacts.h"
#include "player/GameLayers.h"
#include "player/PlayerAttackTrigger.h"
#include "profile/PlayerPrefsKey.h"

#include <cmath>

namespace {
constexpr float kJumpLift = 4;              // vertical speed added by button 1
constexpr float kJumpColliderRaise = 0.54f; // how far the collider's centre rises in a jump
constexpr float kTurnDegreesPerStep = 100;  // turn rate: degrees per physics-step length
// Vertical speed added by PlayerSpring, twice that of the button jump.
constexpr float kSpringLift = 8;
constexpr float kMoveThreshold = 0.02f; // |MoveVec| x or z above this counts as moving
} // namespace

// ---- Lifecycle ----------------------------------------------------------------------------

void PlayerMoveController::Awake() {
    // A collider assigned beforehand is kept. Its radius replaces whatever value the radius field
    // held, so the probe is as wide as the capsule.
    if (!capsuleCollider)
        capsuleCollider = GetComponent<qb::CapsuleCollider>();
    if (qb::CapsuleCollider* c = capsuleCollider.Get())
        radius = c->radius;
}

void PlayerMoveController::Start() {
    playerAnimator = GetComponent<AnimalAnimator>();
    rig = GetComponent<qb::Rigidbody>();
    playerController = GetComponentInChildren<PlayerAttackTrigger>(true);
    // The resting centre is read only when the collider is looked up here. If playerCollider was
    // already assigned, defaultColliderCenter must be assigned with it, because ResetCollider
    // restores that value.
    if (!playerCollider) {
        playerCollider = GetComponent<qb::CapsuleCollider>();
        if (qb::CapsuleCollider* c = playerCollider.Get())
            defaultColliderCenter = c->center;
    }
}

void PlayerMoveController::Update() {
    // 1. Ground probe: a capsule from the feet up the dog's body, reaching `radius` below.
    isGround = false;
    // Without a capsule there is no probe: isGround stays false and button 1 cannot jump. The
    // probe runs before the death check, so isGround stays current for a dead dog too.
    if (qb::CapsuleCollider* probe = capsuleCollider.Get()) {
        const qb::Vec3 bottom = transform().position();
        const qb::Vec3 top = bottom + transform().up() * (probe->height + radius);
        for (qb::Collider* c : qb::Physics::OverlapCapsule(bottom, top, radius, GroundLayer)) {
            // The dog's own shapes never count as ground, whatever layer the content gave them.
            if (rig && c->attachedRigidbody() == rig.Get())
                continue;
            isGround = true;
            break;
        }
    }

    // 2. Controls.
    if (isDeath)
        return;
    const float x = qb::ControlStick::X();
    const float y = qb::ControlStick::Y();
    AnimalAnimator* anim = playerAnimator.Get();

    if (qb::ActionButton::WasReleased(1) && isGround) {
        // The lift is added to the present velocity, so the dog keeps its horizontal motion;
        // FixedUpdate carries the vertical part on from step to step.
        if (qb::Rigidbody* body = rig.Get())
            body->SetVelocity(body->velocity() + qb::Vec3(0, kJumpLift, 0));
        Jumping = true;
        if (anim)
            anim->SetJump();
        if (qb::CapsuleCollider* c = playerCollider.Get())
            c->center += qb::Vec3(0, kJumpColliderRaise, 0);
        // The timer, not a landing, ends the jump: after JumpTime seconds the centre returns to
        // rest and Jumping is cleared.
        Invoke("ResetCollider", JumpTime);
    }
    if (qb::ActionButton::WasReleased(2) && anim)
        anim->SetTrigger(DogAnimator::Attack);
    if (qb::ActionButton::WasReleased(3) && anim)
        anim->SetTrigger(DogAnimator::Horn);
    // itemAction is held as a plain component, so the cast finds out whether it can be used at
    // all; an empty reference or an undrivable item leaves the button without effect.
    if (qb::ActionButton::WasReleased(4) && !IsDriving)
        if (auto* item = dynamic_cast<TouchTarget*>(itemAction.Get()); item && item->IsDrivable()) {
            IsDriving = true;
            // A kinematic body is no longer moved by forces or gravity, so physics does not pull
            // the dog about during the ride. StopDrive reverses this.
            if (qb::Rigidbody* body = rig.Get())
                body->SetIsKinematic(true);
            if (anim) {
                anim->SetBool(DogAnimator::Swim, false);
                anim->SetBool(DogAnimator::Drive, true);
            }
            // Called last, so whatever it does finds IsDriving set, the body kinematic and the
            // drive animation chosen.
            item->OpenBox();
        }

    // Speed: follows `velocity`, falling off at that rate after it was lowered.
    const float dt = qb::Time::deltaTime();
    // Raising velocity takes effect at once, lowering it is gradual. After a change from 10 to 4
    // the speed drops by 4 units per second, so it needs about 1.5 seconds to settle; the else
    // branch then sets it to exactly 4.
    if (velocityCurrent > velocity)
        velocityCurrent -= velocity * dt;
    else
        velocityCurrent = velocity;

    // Turning: stick X turns the dog about its own up axis, once per frame.
    if (x != 0 || y != 0) {
        m_TurnAmount = x;
        // With a physics step of 0.02 s, x = 0.5 turns the dog by 100 * 0.5 * 0.02 = 1 degree in
        // this frame. A negative x turns it the other way.
        transform().Rotate(
            qb::Vec3(0, kTurnDegreesPerStep * m_TurnAmount * qb::Time::fixedDeltaTime(), 0));
    }
}

void PlayerMoveController::FixedUpdate() {
    if (isDeath)
        return;
    qb::Rigidbody* body = rig.Get();
    AnimalAnimator* anim = playerAnimator.Get();
    const float x = qb::ControlStick::X();
    const float y = qb::ControlStick::Y();
    // The current vertical speed is put back into every velocity written below; without it each
    // step would wipe out gravity and jumps.
    const float vertical = body ? body->velocity().y : 0.0f;

    // With the stick at rest the horizontal speed is set to zero at once, so the dog stops without
    // sliding.
    if (x == 0 && y == 0) {
        MoveVec = qb::Vec3(0, vertical, 0);
        if (body)
            body->SetVelocity(MoveVec);
        if (anim) {
            anim->SetBool(DogAnimator::Move, false);
            // Stand is held back during a button jump, so that standing does not cut into the jump
            // animation; ResetCollider clears Jumping and lets it through again.
            if (!Jumping)
                anim->SetBool(DogAnimator::Stand, true);
        }
        return;
    }
    if (anim) {
        anim->SetBool(DogAnimator::Stand, false);
        anim->SetBool(DogAnimator::Move, true);
        anim->SetFloat(DogAnimator::MoveSpeed, y);
        anim->SetFloat(DogAnimator::Horizontal, x);
        anim->SetFloat(DogAnimator::Vertical, y);
        anim->SetIntID(0);
    }
    // The stick's X only turns the dog (Update); Y walks it along its forward direction.
    MoveVec = transform().forward() * y * velocityCurrent;
    // Set after the product above, because on a slope the forward direction has a height part that
    // would otherwise replace the falling or jumping speed.
    MoveVec.y = vertical;
    if (body)
        body->SetVelocity(MoveVec);
}

// ---- Contacts -------------------------------------------------------------------------------

bool PlayerMoveController::Moving() const {
    // Tests the commanded motion, not the body's real velocity, so a dog pushed by something else
    // does not count as moving. Turning on the spot does not count either: with y = 0 both x and z
    // of MoveVec are zero.
    return std::fabs(MoveVec.x) > kMoveThreshold || std::fabs(MoveVec.z) > kMoveThreshold;
}

// Passes 1 for a new contact and 2 for a lasting one; GiveDamage uses the difference for cars
// only.
void PlayerMoveController::OnCollisionEnter(const qb::Collision& collision) {
    if (Moving())
        GiveDamage(collision, 1);
}

void PlayerMoveController::OnCollisionStay(const qb::Collision& collision) {
    if (Moving())
        GiveDamage(collision, 2);
}

// Picks the reaction by the layer of the object touched. Because lasting contacts arrive here too,
// a reaction may be asked for again and again while the dog keeps pushing, so each branch has to
// cope with repeats.
void PlayerMoveController::GiveDamage(const qb::Collision& collision, int CollisionState) {
    qb::GameObject* other = collision.gameObject;
    if (!other)
        return;
    const qb::NameId layer = qb::LayerMask::LayerId(other->layer());
    if (layer == GameLayer::Firehydrant || layer == GameLayer::Reward || layer == GameLayer::Lamp) {
        // OpenBox is called for both contact states, so a target can receive it many times during
        // one bump.
        if (auto* item = other->GetComponent<TouchTarget>())
            item->OpenBox();
    } else if (layer == GameLayer::Obstacle) {
        // The sound is taken from the object that owns the touched collider, which may be a child
        // of the object whose layer was tested. The isPlaying check keeps lasting contact from
        // restarting it.
        if (collision.collider)
            if (auto* audio = collision.collider->gameObject().GetComponent<qb::AudioSource>();
                audio && !audio->isPlaying())
                audio->Play();
    } else if (layer == GameLayer::FracturedObject) {
        // With its collider off the piece no longer blocks the dog.
        if (collision.collider)
            collision.collider->SetEnabled(false);
    } else if (layer == GameLayer::Car) {
        // Only the first touch hurts a car; otherwise leaning on it would damage it at every step.
        if (CollisionState == 1)
            if (auto* car = other->GetComponent<RamTarget>())
                car->Damage(collision);
    }
    // Stands outside the layer chain, so a tagged prop plays the ball sound in addition to its
    // layer's reaction.
    if (other->CompareTag("MoveProps"))
        if (qb::AudioSource* ball = BallAudio.Get(); ball && !ball->isPlaying())
            ball->Play();
}

void PlayerMoveController::OnTriggerEnter(qb::Collider& other) {
    if (!other.isTrigger)
        return;
    const qb::NameId layer = qb::LayerMask::LayerId(other.gameObject().layer());
    // Entering a boat's volume also starts swimming, although only leaving water ends it.
    if (layer == GameLayer::Water || layer == GameLayer::Boat) {
        if (AnimalAnimator* anim = playerAnimator.Get())
            anim->SetBool(DogAnimator::Swim, true);
        isSwim = true;
    }
}

void PlayerMoveController::OnTriggerExit(qb::Collider& other) {
    if (!other.isTrigger)
        return;
    // Leaving a boat's volume changes nothing: the dog may still be in the water.
    if (qb::LayerMask::LayerId(other.gameObject().layer()) == GameLayer::Water) {
        if (AnimalAnimator* anim = playerAnimator.Get())
            anim->SetBool(DogAnimator::Swim, false);
        isSwim = false;
    }
}

// ---- Death and revival ----------------------------------------------------------------------

void PlayerMoveController::Death() {
    // The flag makes Update return after the ground probe and FixedUpdate return at once, so the
    // controls do nothing until Revive. Health is not touched here; that is the caller's business.
    isDeath = true;
    if (AnimalAnimator* anim = playerAnimator.Get())
        anim->SetBool(DogAnimator::Death, true);
}

void PlayerMoveController::Revive() {
    isDeath = false;
    if (AnimalAnimator* anim = playerAnimator.Get())
        anim->SetBool(DogAnimator::Death, false);
}

// ---- Rides, attractions, HUD actions -------------------------------------------------------

void PlayerMoveController::StopDrive() {
    // Undoes the steps of button 4: the flag is cleared so that the button works again, and the
    // body returns to normal physics.
    IsDriving = false;
    if (qb::Rigidbody* body = rig.Get())
        body->SetIsKinematic(false);
    if (AnimalAnimator* anim = playerAnimator.Get()) {
        anim->SetBool(DogAnimator::Drive, false);
        anim->SetBool(DogAnimator::Swim, true); // the dog leaves the vehicle into the water
    }
}

// The renderer lists are gathered on the first call and then reused, so renderers added to the dog
// later are not switched. A list that already has entries is taken as it is, and entries whose
// renderer is gone are skipped.
void PlayerMoveController::SetMesh(bool _active) {
    if (MeshRenders.empty())
        for (qb::MeshRenderer* r : gameObject().GetComponentsInChildren<qb::MeshRenderer>(true))
            MeshRenders.emplace_back(r);
    if (SkinRenders.empty())
        for (auto* r : gameObject().GetComponentsInChildren<qb::SkinnedMeshRenderer>(true))
            SkinRenders.emplace_back(r);
    for (auto& r : MeshRenders)
        if (r)
            r->SetEnabled(_active);
    for (auto& r : SkinRenders)
        if (r)
            r->SetEnabled(_active);
    // The skin switcher shows only the chosen dog's body mesh again.
    if (_active && PlayerPrefsKey::PlayerChangeListenerCount() > 0)
        PlayerPrefsKey::NotifyPlayerChange(qb::Settings::GetInt("CurrentDog", 0));
}

void PlayerMoveController::Hide(bool IsHideControl) {
    SetMesh(false);
    if (IsHideControl)
        qb::TouchControlManager::SetControlsEnabled(false);
    qb::Rigidbody* body = rig.Get();
    // The body must be stopped here, since FixedUpdate no longer runs once the component is
    // disabled and the dog would coast on. Clearing the horizontal part of MoveVec also makes
    // Moving() false, so contacts that still arrive while hidden cause no bumps.
    MoveVec = qb::Vec3(0, body ? body->velocity().y : 0.0f, 0);
    if (body)
        body->SetVelocity(MoveVec);
    if (AnimalAnimator* anim = playerAnimator.Get()) {
        anim->SetBool(DogAnimator::Move, false);
        anim->SetFloat(DogAnimator::MoveSpeed, 0);
    }
    if (auto* ears = GetComponent<qb::AudioListener>())
        ears->SetEnabled(false);
    SetEnabled(false);
}

// Turns the touch controls on whenever they are off, even if Hide was called without hiding them.
void PlayerMoveController::Show() {
    SetMesh(true);
    if (!qb::TouchControlManager::ControlsEnabled())
        qb::TouchControlManager::SetControlsEnabled(true);
    SetEnabled(true);
    if (auto* ears = GetComponent<qb::AudioListener>())
        ears->SetEnabled(true);
}

void PlayerMoveController::PlayerEat() {
    if (AnimalAnimator* anim = playerAnimator.Get())
        anim->SetTrigger(DogAnimator::Eat);
}

void PlayerMoveController::PlayerSleep() {
    if (AnimalAnimator* anim = playerAnimator.Get())
        anim->SetTrigger(DogAnimator::Sleep);
}

void PlayerMoveController::Happy() {
    if (AnimalAnimator* anim = playerAnimator.Get())
        anim->SetTrigger(DogAnimator::Happy);
}

void PlayerMoveController::SetHorn() {
    AnimalAnimator* anim = playerAnimator.Get();
    if (anim)
        anim->SetTrigger(DogAnimator::Horn);
    PlayerAttackTrigger* mouth = playerController.Get();
    if (!mouth) {
        qb::Log::Warning("PlayerMoveController: SetHorn without a bite trigger on the dog");
        return;
    }
    // Must come before isHornOn is read, because this call changes it. After a pick-up Pick
    // becomes true, after putting down it becomes false, and with nothing in reach it stays false.
    mouth->SetLickAction();
    if (anim)
        anim->SetBool(DogAnimator::Pick, mouth->isHornOn);
}

// The cast gives nullptr both for an empty reference and for a component that is not a sled hitch,
// so callers need only one check.
SledHitch* PlayerMoveController::sled() const {
    return dynamic_cast<SledHitch*>(sledControl.Get());
}

void PlayerMoveController::Mount() {
    SledHitch* hitch = sled();
    if (!hitch) {
        qb::Log::Warning("PlayerMoveController: Mount without a sled in reach");
        return;
    }
    // The sled changes its state first; the animation flag, the reins and the effect then follow
    // what IsEquipped reports, rather than assuming that the dog was hitched.
    hitch->SetMount();
    const bool equipped = hitch->IsEquipped();
    if (AnimalAnimator* anim = playerAnimator.Get())
        anim->isMount = equipped;
    if (qb::GameObject* reins = SledReins.Get())
        reins->SetActive(equipped);
    if (equipped)
        if (qb::GameObject* fx = gameObject().engine().resources().Instantiate(
                "OutDoor/MountEffect", &transform())) {
            // The effect is a child of the dog, so a zero offset and the identity rotation line it
            // up with the dog's own origin and heading.
            fx->transform().SetLocalPosition(qb::Vec3(0));
            fx->transform().SetLocalRotation(qb::Quat(1, 0, 0, 0));
        }
}

// ---- Bindable extras -------------------------------------------------------------------------

void PlayerMoveController::PlayerSpring() {
    // Works without a ground check and adds to the present speed: a dog falling at 3 units per
    // second leaves at 5 upwards.
    if (qb::Rigidbody* body = rig.Get())
        body->SetVelocity(body->velocity() + qb::Vec3(0, kSpringLift, 0));
    if (AnimalAnimator* anim = playerAnimator.Get())
        anim->SetSpring();
}

// Triggers the animation and marks JumpUp, without touching the body's velocity or the collider.
// It does nothing while JumpUp or JumpFall is set.
void PlayerMoveController::Jump() {
    if (JumpUp || JumpFall)
        return;
    if (AnimalAnimator* anim = playerAnimator.Get()) {
        anim->SetBool(DogAnimator::Stand, false);
        anim->SetTrigger(DogAnimator::Jump);
    }
    JumpUp = true;
}

void PlayerMoveController::Jump(float jumpSpeed) {
    // Stored before the check in Jump(), so the new value stays even if that jump is refused.
    JumpSpeed = jumpSpeed;
    Jump();
}

void PlayerMoveController::ResetCollider() {
    // Assigns the stored centre instead of subtracting the raise, so the result is the same
    // however often the centre was lifted or this was called.
    if (qb::CapsuleCollider* c = playerCollider.Get())
        c->center = defaultColliderCenter;
    Jumping = false;
}

// clang-format off
QB_REFLECT(PlayerMoveController, qb::Component,
    QB_FIELD(playerAnimator)
    QB_FIELD(rig)
    QB_FIELD(velocity)
    QB_FIELD(attackStrength)
    QB_FIELD(
        velocityCurrent)
    QB_FIELD(playerController)
    QB_FIELD(MeshRenders)
    QB_FIELD(SkinRenders)
    QB_FIELD(playerCollider)
    QB_FIELD(defaultColliderCenter)
    QB_FIELD(IsDriving)
    QB_FIELD(JumpSpeed)
    QB_FIELD(isGround)
    QB_FIELD(GroundLayer)
    QB_FIELD(JumpTime)
    QB_FIELD(capsuleCollider)
    QB_FIELD(radius)
    QB_FIELD(SledReins)
    QB_FIELD(sledControl)
    QB_FIELD(cameraDriven)
    QB_FIELD(isSmall)
    QB_FIELD(JumpFall)
    QB_FIELD(JumpUp)
    QB_FIELD(Jumping)
    QB_FIELD(itemAction)
    QB_FIELD(m_TurnAmount)
    QB_FIELD(MoveVec)
    QB_FIELD(BallAudio)
    QB_FIELD(isSwim)
    QB_FIELD(isDeath)
    QB_OP(Death)
    QB_OP(Revive)
    QB_OP(StopDrive)
    QB_OP(Hide)
    QB_OP(Show)
    QB_OP(PlayerEat)
    QB_OP(PlayerSleep)
    QB_OP(SetHorn)
    QB_OP(Happy)
    QB_OP(Mount)
    QB_OP(PlayerSpring)
    QB_OP(ResetCollider)
    QB_OP(SetMesh)
    .Op("Jump", static_cast<void (PlayerMoveController::*)()>(&Self::Jump)));
// clang-format on

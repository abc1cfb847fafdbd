#pragma once
// SceneWildAnimalAction: a wild animal that the dog can fight.
//
// It stands still (Nono) until its TriggerSensor sees the dog; then, as the sensor is set up,
// it chases the dog and bites (Pursue), runs away (Evade) or carries on (Wander). It moves
// with its NavMeshAgent and is animated through the animator parameters "Run" (bool),
// "Attack", "Damaged" and "Death" (triggers); its attack states carry the tag "Attack".
//
// Per physics step (FixedUpdate; paused while its body is off screen, see
// DisableWildActionScript): Evade picks a new flight target whenever no path is pending;
// Pursue runs the chase step (close in, stop within pursueTargetDis, bite when the animator
// is not already attacking — the damage lands as the attack starts); an animal that falls
// below a height of -1000 is removed. Nothing runs once it is dead.
//
// The dog's bite reaches getDamaged on every physics step of overlap during its attack
// animation; damageDelay seconds of cool-down after a counted hit decide how many count.
// At 0 life it dies exactly once: animation, quest message (entry 0), HUD marker off,
// "CoinBurst" effect, `value` coins and `score` experience.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "player/DogContacts.h"
#include "world/items/SceneItemAction.h"

#include <cstdint>

namespace qb {
class Animator;
class EnergyBar;
class GameObject;
class NavMeshAgent;
} // namespace qb

class Player;
class SpawnAnimals;

class SceneWildAnimalAction : public SceneItemAction, public BiteTarget {
public:
    enum class State : int32_t { Nono = 0, Wander = 1, Pursue = 2, Evade = 3 };

    /// Flight probes per flight target before the search gives up (see FlightTarget).
    static constexpr int kMaxFlightProbes = 32;

    // --- Fields, in order (public ones are scene settings) --------------------------------
    State m_state = State::Nono;
    bool Death = false;              ///< dead: nothing of the behaviour runs any more
    bool isTakingDamage = false;     ///< inside the damage cool-down
    bool isTakingAttack = false;     ///< inside the attack window (read by no behaviour)
    bool inmune = false;             ///< ignores all damage
    bool damaged = false;            ///< survived a hit (read by no behaviour)
    float defense = 0;               ///< subtracted from every incoming amount
    float life = 100;                ///< also the health bar's maximum
    float damageDelay = 0.5f;        ///< seconds
    int value = 1;                   ///< coins paid on death
    int score = 10;                  ///< experience paid on death
    float speed = 0.2f;              ///< (read by no behaviour)
    float evadeSpeed = 0.4f;         ///< scale of the flight step
    float pursueSpeed = 0.5f;        ///< agent speed while chasing, m/s
    float pursueTargetDis = 5;       ///< stop and bite at or below this distance, metres
    float attackTargetDis = 10;      ///< (read by no behaviour)
    float attackDelay = 0.5f;        ///< length of the attack window, seconds
    float damageMultiplier = 1;      ///< factor on the bite dealt to the dog
    float attackStrength = 10;       ///< base bite dealt to the dog
    bool OnlyFollow = false;         ///< follows the dog, never attacks (quest animal)
    bool MoveToPoint = false;        ///< (read by no behaviour)
    qb::Ref<SpawnAnimals> spawn;     ///< the spawner that made it; set by the spawner
    qb::Ref<qb::EnergyBar> bloodBar; ///< health bar over the animal (optional)

    // --- State (kept public so scenarios and the inspector can read it) ---------------------
    qb::Ref<Player> playerBlood;             ///< the dog's vitals, found when a chase begins
    bool isFind = false;                     ///< the follow-only animal reached the dog once
    qb::Ref<qb::GameObject> pursueTransform; ///< what it chases
    qb::Ref<qb::GameObject> evadeTransform;  ///< what it flees from
    qb::Vec3 hitPosition{0};                 ///< ground point of the last flight probe

    // --- Operations ---------------------------------------------------------------------------
    void OpenBox() override {}
    /// Switches state; `_trans` is the collider (object) that entered or left the sensor.
    void SetState(qb::Ref<qb::GameObject> _trans, State _state);
    /// One bite of the dog.
    void getDamaged(DamageValues& DV) override;
    /// Takes the animal off its spawner's list and destroys it.
    void DeathDestory();
    /// Where to run next, away from evadeTransform. After kMaxFlightProbes blocked probes
    /// (possible when the animal stands straight above or below what it flees from, so the
    /// step has no horizontal part) the search gives up and returns the animal's own
    /// position: it holds its ground rather than hang the step.
    qb::Vec3 FlightTarget();

    void Awake() override;
    void FixedUpdate() override;

private:
    void ChaseStep();
    void Die();
    qb::Ref<qb::Animator> anim;
    qb::Ref<qb::NavMeshAgent> agent;
};

/*
 * Runs a wild animal's states, its chase and flight, and its health through to death. SetState
 * stores the target and prepares the agent; FixedUpdate then refreshes the destination through
 * FlightTarget or ChaseStep, according to m_state. Damage enters by getDamaged and ends in Die,
 * which sets Death, the flag that makes SetState, FixedUpdate and getDamaged return at once.
 * Animator, agent, health bar and target references may be empty, so each method fetches and tests
 * them again.
 */
#include "world/animals/SceneWildAnimalAction.h"

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "hud/GameHud.h"
#include "platform/energybar/EnergyBar.h"
#include "platform/navmarkers/NavMarkers.h"
#include "player/GameLayers.h"
#include "player/Player.h"
#include "world/QuestMessage.h"
#include "world/WorldAnimatorNames.h"
#include "world/WorldMath.h"
#include "world/animals/SpawnAnimals.h"

#include <algorithm>

// clang-format off
QB_REFLECT(SceneWildAnimalAction, SceneItemAction,
    QB_FIELD(m_state)
    QB_FIELD(Death)
    QB_FIELD(isTakingDamage)
    QB_FIELD(isTakingAttack)
    QB_FIELD(inmune)
    QB_FIELD(damaged)
    QB_FIELD(defense)
    QB_FIELD(life)
    QB_FIELD(damageDelay)
    QB_FIELD(value)
    QB_FIELD(score)
    QB_FIELD(speed)
    QB_FIELD(evadeSpeed)
    QB_FIELD(pursueSpeed)
    QB_FIELD(pursueTargetDis)
    QB_FIELD(attackTargetDis)
    QB_FIELD(attackDelay)
    QB_FIELD(damageMultiplier)
    QB_FIELD(attackStrength)
    QB_FIELD(OnlyFollow)
    QB_FIELD(MoveToPoint)
    QB_FIELD(spawn)
    QB_FIELD(bloodBar)
    QB_FIELD(playerBlood)
    QB_FIELD(isFind)
    QB_FIELD(pursueTransform)
    QB_FIELD(evadeTransform)
    QB_FIELD(hitPosition)
    QB_OP(SetState)
    QB_OP(DeathDestory));
// clang-format on

using State = SceneWildAnimalAction::State;

void SceneWildAnimalAction::Awake() {
    anim = GetComponentInChildren<qb::Animator>(true);
    agent = GetComponent<qb::NavMeshAgent>();
    // The maximum is life at this moment, cut to a whole number, so life must hold its starting
    // value before Awake runs.
    if (qb::EnergyBar* bar = bloodBar.Get())
        bar->SetValueMax(int(life));
}

// ---- States ------------------------------------------------------------------------------------

void SceneWildAnimalAction::SetState(qb::Ref<qb::GameObject> _trans, State _state) {
    if (Death)
        return;
    m_state = _state;
    qb::Animator* a = anim.Get();
    qb::NavMeshAgent* ag = agent.Get();
    switch (_state) {
    case State::Evade:
        if (a)
            a->SetBool(WildAnimalAnimator::Run, true);
        // Must be stored before the destination is set below, because FlightTarget reads it.
        evadeTransform = _trans;
        if (ag) {
            ag->SetEnabled(true);
            ag->SetIsStopped(false);
            if (ag->isOnNavMesh())
                ag->SetDestination(FlightTarget());
        }
        break;
    case State::Pursue:
        pursueTransform = _trans;
        // The reported object may sit deep in the dog's hierarchy, so the search for Player starts
        // at its root. An empty _trans leaves the previous playerBlood in place.
        if (qb::GameObject* t = _trans.Get())
            playerBlood = t->transform().root()->gameObject().GetComponentInChildren<Player>(true);
        if (a)
            a->SetBool(WildAnimalAnimator::Run, true);
        if (ag) {
            ag->SetEnabled(true);
            ag->SetIsStopped(false);
            if (ag->isOnNavMesh())
                if (qb::GameObject* t = _trans.Get())
                    ag->SetDestination(t->transform().position());
        }
        break;
    case State::Nono:
        if (a)
            a->SetBool(WildAnimalAnimator::Run, false);
        // FixedUpdate and ChaseStep test enabled(), so a disabled agent gets no new destinations
        // from them.
        if (ag && ag->enabled()) {
            ag->SetIsStopped(true);
            ag->SetEnabled(false);
        }
        break;
    // Only m_state changes: agent and animator keep what the previous state gave them.
    case State::Wander:
        break;
    }
}

qb::Vec3 SceneWildAnimalAction::FlightTarget() {
    const qb::Vec3 pos = transform().position();
    qb::GameObject* from = evadeTransform.Get();
    if (!from)
        return pos;
    // Runs in physics steps and trigger callbacks: the step is the physics step.
    const float dt = qb::Time::fixedDeltaTime();
    // Grows with the distance to the threat: 5 m away, evadeSpeed 0.4 and a physics step of 0.02 s
    // give 0.04 m.
    const auto stepVector = [&] { return (pos - from->transform().position()) * evadeSpeed * dt; };
    qb::Vec3 candidate = pos + stepVector();
    const int enemy = gameObject().engine().layers().NameToLayer(GameLayer::Enemy);
    // Leaves the enemy layer out, so animals on it do not count as obstacles. The sign test keeps
    // an unknown layer from becoming a negative shift.
    const uint32_t mask = enemy >= 0 ? ~(1u << enemy) : qb::Physics::kAllLayers;
    for (int probe = 0; probe < kMaxFlightProbes; ++probe) {
        // The step can have a vertical part, so the height is reset before each ray, which runs
        // from 100 above the animal to 100 below it.
        candidate.y = pos.y;
        qb::RaycastHit hit;
        const bool any = qb::Physics::Raycast(candidate + qb::Vec3(0, 100, 0), {0, -1, 0}, hit, 200,
                                              mask, qb::QueryTriggerInteraction::Ignore);
        // Hits that are not tagged Floor count as blocked. With a step of 0.04 m the probes lie
        // 0.04, 0.12, 0.20 m away and so on, up to 2.52 m for the 32nd.
        if (any && hit.collider && !hit.collider->gameObject().CompareTag("Floor")) {
            candidate += 2.0f * stepVector(); // blocked: try further out
            continue;
        }
        // A ray that meets nothing is accepted too, and gives the target a height of 0.
        hitPosition = any ? hit.point : qb::Vec3(0);
        return {candidate.x, hitPosition.y, candidate.z};
    }
    return pos;
}

void SceneWildAnimalAction::FixedUpdate() {
    if (Death)
        return;
    if (m_state == State::Evade) {
        qb::NavMeshAgent* ag = agent.Get();
        // Does not wait for arrival: a new target follows as soon as the last path request is
        // settled.
        if (ag && ag->enabled() && !ag->pathPending() && ag->isOnNavMesh())
            ag->SetDestination(FlightTarget());
    } else if (m_state == State::Pursue) {
        ChaseStep();
    }
    if (transform().position().y < -1000)
        DeathDestory();
}

// One step of the chase: refreshes the destination, then either stops, turns and bites within
// pursueTargetDis or starts running again beyond it.
void SceneWildAnimalAction::ChaseStep() {
    qb::GameObject* target = pursueTransform.Get();
    qb::NavMeshAgent* ag = agent.Get();
    if (!target)
        return;
    const qb::Vec3 targetPos = target->transform().position();
    if (ag && ag->enabled()) {
        ag->speed = pursueSpeed;
        ag->SetDestination(targetPos);
    }
    const float distance = glm::distance(transform().position(), targetPos);
    qb::Animator* a = anim.Get();
    if (distance <= pursueTargetDis) {
        // Face the dog, upright.
        qb::Vec3 flat = targetPos - transform().position();
        flat.y = 0;
        // Directly above or below the dog the flattened vector has no direction to look along, so
        // the old rotation stays.
        if (glm::length(flat) > 1e-4f)
            transform().SetRotation(world::LookRotation(flat));
        if (a)
            a->SetBool(WildAnimalAnimator::Run, false);
        if (ag && ag->enabled())
            ag->SetIsStopped(true);
        Player* dog = playerBlood.Get();
        if (dog && dog->Death())
            return;
        if (OnlyFollow) {
            if (!isFind) {
                isFind = true;
                SendQuestMessage(gameObject());
            }
            return;
        }
        // During a blend the attack may be only the next state, so both are checked; otherwise a
        // second bite could start in the transition.
        const bool attacking =
            a && (a->GetCurrentAnimatorStateInfo(0).IsTag(WildAnimalAnimator::AttackTag) ||
                  a->GetNextAnimatorStateInfo(0).IsTag(WildAnimalAnimator::AttackTag));
        if (attacking)
            return;
        isTakingAttack = true;
        InvokeFn("AttackWindow", attackDelay, [this] { isTakingAttack = false; });
        if (a)
            a->SetTrigger(WildAnimalAnimator::Attack);
        // With the default values a bite costs the dog 1 * 10 = 10. Without a Player the animation
        // still plays.
        if (dog)
            dog->GetDamaged(damageMultiplier * attackStrength);
    } else if (ag && ag->enabled() && ag->isStopped()) {
        // Reached only when the agent had been stopped, so Run is set once on leaving biting
        // range, not on each step.
        ag->SetIsStopped(false);
        if (a)
            a->SetBool(WildAnimalAnimator::Run, true);
    }
}

// ---- Damage and death --------------------------------------------------------------------------

void SceneWildAnimalAction::getDamaged(DamageValues& DV) {
    if (Death || isTakingDamage || inmune)
        return;
    // With life 100, an amount of 30 and defense 5, life becomes 75.
    life -= DV.Amount - defense; // not clamped: a defence above the amount heals
    if (qb::EnergyBar* bar = bloodBar.Get())
        bar->SetValueCurrent(life < 0 ? 0 : int(life));
    if (life > 0) {
        damaged = true;
        // Closes the door to further hits until the timer clears it; without it each physics step
        // of one bite would count.
        isTakingDamage = true;
        InvokeFn("DamageWindow", damageDelay, [this] { isTakingDamage = false; });
        if (qb::Animator* a = anim.Get())
            a->SetTrigger(WildAnimalAnimator::Damaged);
        return;
    }
    Die();
}

void SceneWildAnimalAction::Die() {
    qb::Animator* a = anim.Get();
    if (a)
        a->SetBool(WildAnimalAnimator::Run, false);
    if (qb::NavMeshAgent* ag = agent.Get(); ag && ag->enabled()) {
        ag->SetIsStopped(true);
        ag->SetEnabled(false);
    }
    // Set before the rewards below, so a further hit cannot pay them twice.
    Death = true;
    if (a)
        a->SetTrigger(WildAnimalAnimator::Death);
    SendQuestMessage(gameObject());
    if (auto* marker = gameObject().GetComponentInChildren<qb::NavMarkerElement>(true))
        marker->gameObject().SetActive(false);
    gameObject().engine().resources().Instantiate(
        "CoinBurst", transform().position() + qb::Vec3(0, 0.3f, 0), qb::Quat{1, 0, 0, 0});
    if (GameHud* hud = GameHud::Main())
        hud->AddCoins(value);
    if (Player* dog = Player::Instance.Get())
        dog->AddLevelExp(float(score));
}

// Leaves the spawner's list first, so the spawner no longer counts the animal when it is
// destroyed.
void SceneWildAnimalAction::DeathDestory() {
    if (SpawnAnimals* s = spawn.Get())
        s->Forget(&gameObject());
    gameObject().engine().Destroy(&gameObject());
}

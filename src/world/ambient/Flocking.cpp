/*
 * Spawns a flock under one object and steers each bird towards a shared goal point.
 * GlobalFlock::Start fills allBirds; each Flock then reads goalPos, flightLimits and that list
 * through the GlobalFlock it finds among its parents. For a resting flock, trigger events start
 * and stop birds by enabling or disabling their Flock, whose Update does the moving.
 */
#include "world/ambient/Flocking.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "world/QuestMessage.h"
#include "world/WorldAnimatorNames.h"
#include "world/WorldMath.h"

// clang-format off
QB_REFLECT(GlobalFlock, qb::Component,
    QB_FIELD(myFlock) QB_FIELD(birdTemplate) QB_FIELD(flightLimits) QB_FIELD(numBirds)
    QB_FIELD(allBirds) QB_FIELD(goalPos) QB_FIELD(playerAvoidance) QB_FIELD(returnPos)
    QB_FIELD(takeoffAud) QB_FIELD(playerAlert) QB_OP(BirdSpeed));
QB_REFLECT(Flock, qb::Component,
    QB_FIELD(myFlockManager) QB_FIELD(rotationSpeed) QB_FIELD(minSpeed) QB_FIELD(maxSpeed)
    QB_FIELD(speed) QB_FIELD(averageHeading) QB_FIELD(averagePosition) QB_FIELD(neighbourDistance)
    QB_FIELD(turning));
// clang-format on

namespace {
void SetFly(qb::GameObject& bird, bool on) {
    for (qb::Animator* a : bird.GetComponentsInChildren<qb::Animator>(true))
        a->SetBool(PigeonAnimator::Fly, on);
}
} // namespace

// ---- GlobalFlock -------------------------------------------------------------------------------

qb::Vec3 GlobalFlock::RandomPointInBox() {
    // Draws from the same box that Flock::Update tests against, so spawn points and wandering
    // goals lie inside the limits.
    const float x = qb::Random::Range(-flightLimits.x, flightLimits.x);
    const float y = qb::Random::Range(-flightLimits.y, flightLimits.y);
    const float z = qb::Random::Range(-flightLimits.z, flightLimits.z);
    return transform().position() + qb::Vec3(x, y, z);
}

void GlobalFlock::Start() {
    myFlock = this;
    goalPos = transform().position();
    if (qb::GameObject* roost = returnPos.Get())
        goalPos = roost->transform().position();
    else
        qb::Log::Warning("GlobalFlock: " + gameObject().name() + " has no returnPos (roost)");
    // Sized up front, with a negative numBirds treated as 0; the loop below fills the slots in
    // place.
    allBirds.assign(size_t(std::max(numBirds, 0)), {});
    if (playerAvoidance)
        takeoffAud = GetComponent<qb::AudioSource>();
    auto& res = gameObject().engine().resources();
    for (auto& slot : allBirds) {
        const qb::Vec3 p = RandomPointInBox();
        // Parenting the bird to this transform is what lets its Flock find the flock with
        // GetComponentInParent.
        qb::GameObject* bird = res.Instantiate(birdTemplate, p, qb::Quat{1, 0, 0, 0}, &transform());
        if (!bird)
            break; // the template is missing: one error was logged; no flock then
        slot = bird;
    }
    // Drops the slots left empty when the loop stopped early.
    std::erase_if(allBirds, [](const qb::Ref<qb::GameObject>& b) { return !b; });
}

void GlobalFlock::MaybeMoveGoal() {
    // 50 chances in 10000 per frame, so the goal moves about once in 200 frames, or every 7
    // seconds or so at 30 frames per second. The rate follows the frame rate.
    if (qb::Random::Range(0, 10000) < 50)
        goalPos = RandomPointInBox();
}

void GlobalFlock::Update() {
    if (!playerAvoidance)
        MaybeMoveGoal();
    // A resting flock gets a wandering goal only while the player is inside; otherwise its goal
    // stays at the roost.
    if (playerAlert)
        MaybeMoveGoal();
}

void GlobalFlock::OnTriggerEnter(qb::Collider& other) {
    if (!playerAvoidance)
        return;
    qb::GameObject& go = other.gameObject();
    if (go.CompareTag("Player")) {
        for (auto it = allBirds.rbegin(); it != allBirds.rend(); ++it) {
            qb::GameObject* bird = it->Get();
            if (!bird)
                continue;
            // Enabling the Flock starts its Update and so the movement; the animator flag alone
            // would only change the pose.
            if (auto* f = bird->GetComponent<Flock>())
                f->SetEnabled(true);
            SetFly(*bird, true);
        }
        playerAlert = true;
        if (auto* aud = takeoffAud.Get())
            aud->Play();
        SendQuestMessage(gameObject());
    } else if (go.CompareTag("Pigeon")) {
        // A bird that flew back into the area settles where it is. Its collider may sit
        // below the bird's root; the Flock is on the bird.
        if (Flock* f = go.GetComponentInParent<Flock>()) {
            SetFly(f->gameObject(), false);
            f->SetEnabled(false);
        }
    }
}

void GlobalFlock::OnTriggerExit(qb::Collider& other) {
    if (!playerAvoidance || !other.gameObject().CompareTag("Player"))
        return;
    // The birds are not stopped here: they keep flying towards the roost until their own trigger
    // entry settles them. If the roost object is gone, the last goal stays in force.
    if (qb::GameObject* roost = returnPos.Get())
        goalPos = roost->transform().position();
    playerAlert = false;
}

void GlobalFlock::BirdSpeed(float value) {
    // The value lasts only until a bird next turns back at the box or applies the flocking rules,
    // as both overwrite speed.
    for (auto& b : allBirds)
        if (qb::GameObject* bird = b.Get())
            if (auto* f = bird->GetComponent<Flock>())
                f->speed = value;
}

// ---- Flock -------------------------------------------------------------------------------------

void Flock::Awake() {
    speed = qb::Random::Range(minSpeed, maxSpeed);
    myFlockManager = GetComponentInParent<GlobalFlock>();
    anim_ = GetComponentInChildren<qb::Animator>(true);
}

void Flock::Update() {
    GlobalFlock* flock = myFlockManager.Get();
    if (!flock)
        return;
    const float dt = qb::Time::deltaTime();
    const qb::Vec3 centre = flock->transform().position();
    const qb::Vec3 pos = transform().position();
    const qb::Vec3 limits = flock->flightLimits;
    // Tested per axis, so leaving the box on one axis is enough: with limits {5, 2, 5}, a bird 3 m
    // above the centre turns back even if it is horizontally centred.
    turning = glm::any(glm::greaterThan(glm::abs(pos - centre), limits));
    if (turning) {
        const qb::Quat look = world::LookRotation(centre - pos);
        // Turns by a fraction of the remaining angle: rotationSpeed 4 at 30 frames per second
        // covers about 13% per frame, so the turn eases in.
        transform().SetRotation(world::Slerp(transform().rotation(), look, rotationSpeed * dt));
        speed = qb::Random::Range(minSpeed, maxSpeed);
    } else if (qb::Random::Range(0, 10) == 0) {
        ApplyRules();
    }
    transform().Translate(transform().forward() * (dt * speed));
    if (qb::Animator* a = anim_.Get())
        a->speed = speed;
}

void Flock::ApplyRules() {
    GlobalFlock* flock = myFlockManager.Get();
    if (!flock)
        return;
    const qb::Vec3 me = transform().position();
    qb::Vec3 vcentre{0}, vavoid{0};
    // This starting value is divided along with the neighbours' speeds, so the result lies
    // slightly above their mean: two neighbours at 3 m/s give (0.2 + 6) / 2 = 3.1.
    float gSpeed = 0.2f;
    int groupSize = 0;
    const qb::Vec3 goal = flock->goalPos;
    for (const auto& ref : flock->allBirds) {
        qb::GameObject* b = ref.Get();
        if (!b || b == &gameObject())
            continue;
        const qb::Vec3 other = b->transform().position();
        const float d = glm::distance(other, me);
        if (d <= neighbourDistance) {
            vcentre += other;
            ++groupSize;
            // Neighbours closer than 2.5 m also push this bird away, along the line between them.
            if (d < 2.5f)
                vavoid += me - other;
            if (auto* f = b->GetComponent<Flock>())
                gSpeed += f->speed;
        }
    }
    // Without neighbours the bird keeps its heading and speed; this also guards the divisions
    // below against zero.
    if (groupSize < 1)
        return;
    // Mean neighbour position plus the offset to the goal. On one axis, with me = 1, a neighbour
    // at 3 and the goal at 6, this is 3 + 5 = 8; the push is -2, so direction is 8 - 2 - 1 = 5.
    vcentre = vcentre / float(groupSize) + (goal - me);
    speed = gSpeed / float(groupSize);
    const qb::Vec3 direction = vcentre + vavoid - me;
    // A zero direction has no heading: LookRotation would return identity and swing the bird
    // towards +Z.
    if (direction != qb::Vec3(0))
        transform().SetRotation(world::Slerp(transform().rotation(), world::LookRotation(direction),
                                             rotationSpeed * qb::Time::deltaTime()));
}

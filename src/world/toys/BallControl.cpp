/*
 * Judges one shot at a time from physics callbacks. SetThrown opens the shot with clean flags, the
 * trigger and collision handlers record what the ball has passed or touched, and SetGoaled or
 * SetFailed closes it by raising the matching event. Each of those two refuses to act once either
 * result is set. The next Update clears a finished shot, while an open one whose body has fallen
 * asleep counts as a miss. The listener lists are shared by all balls; the flags and component
 * references belong to one ball.
 */
#include "world/toys/BallControl.h"

#include "ads/CasList.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <atomic>
#include <cmath>

// clang-format off
QB_REFLECT(BallControl, qb::Component,
    QB_FIELD(thrown) QB_FIELD(floored) QB_FIELD(passed1) QB_FIELD(passed2) QB_FIELD(failed)
    QB_FIELD(goaled) QB_FIELD(clear) QB_FIELD(col) QB_FIELD(ring) QB_FIELD(audioSource)
    QB_FIELD(thisRigidbody) QB_FIELD(whoosh) QB_OP(SetThrown) QB_OP(SetGoaled) QB_OP(SetFailed)
    QB_OP(ResetBall));
// clang-format on

namespace {

// One listener of a shared event; equal by id, so Remove finds exactly the one added.
template <class Fn> struct Listener {
    int id = 0;
    Fn fn;
    bool operator==(const Listener& o) const { return id == o.id; }
};

// One counter serves all three lists, so an id passed to the wrong Remove matches nothing there.
std::atomic<int> nextListenerId{1};

// The three event lists live for the whole run (class-level members of the design).
CasList<Listener<BallControl::ThrowAction>>& ThrowListeners() {
    // Built on the first call, so a listener can be added even from another file's static
    // initialiser.
    static CasList<Listener<BallControl::ThrowAction>> list;
    return list;
}
CasList<Listener<BallControl::GoalAction>>& GoalListeners() {
    static CasList<Listener<BallControl::GoalAction>> list;
    return list;
}
CasList<Listener<BallControl::FailAction>>& FailListeners() {
    static CasList<Listener<BallControl::FailAction>> list;
    return list;
}

template <class Fn> int AddTo(CasList<Listener<Fn>>& list, Fn fn) {
    const int id = nextListenerId.fetch_add(1);
    list.Add(Listener<Fn>{id, std::move(fn)});
    return id;
}
template <class Fn> void RemoveFrom(CasList<Listener<Fn>>& list, int id) {
    // Equality looks at the id alone, so an empty function is enough to find the entry.
    list.Remove(Listener<Fn>{id, {}});
}

constexpr float kFallThroughDepth = 2; ///< metres below the ring
constexpr float kSlowFall = 3;         ///< vertical speed, m/s

} // namespace

int BallControl::AddOnThrow(ThrowAction fn) {
    return AddTo(ThrowListeners(), std::move(fn));
}
int BallControl::AddOnGoal(GoalAction fn) {
    return AddTo(GoalListeners(), std::move(fn));
}
int BallControl::AddOnFail(FailAction fn) {
    return AddTo(FailListeners(), std::move(fn));
}
void BallControl::RemoveOnThrow(int id) {
    RemoveFrom(ThrowListeners(), id);
}
void BallControl::RemoveOnGoal(int id) {
    RemoveFrom(GoalListeners(), id);
}
void BallControl::RemoveOnFail(int id) {
    RemoveFrom(FailListeners(), id);
}

void BallControl::Awake() {
    if (!audioSource)
        audioSource = GetComponent<qb::AudioSource>();
    if (!thisRigidbody)
        thisRigidbody = GetComponent<qb::Rigidbody>();
}

void BallControl::SetThrown() {
    // A throw opens a fresh shot: bounces and ring touches from before it (the ball landing
    // after the last goal, the very first shot's unset `clear`) must not count against it.
    ResetBall();
    thrown = true;
    for (auto& l : *ThrowListeners().snapshot())
        if (l.fn)
            l.fn();
    if (!whoosh.empty())
        if (qb::AudioSource* src = audioSource.Get()) {
            // Relies on Range excluding its upper bound; an index equal to size() would read past
            // the end.
            const int i = qb::Random::Range(0, int(whoosh.size()));
            src->PlayOneShot(whoosh[size_t(i)], 1.0f);
        }
}

void BallControl::SetGoaled() {
    if (goaled || failed)
        return;
    // Set before the listeners run, so a listener that calls SetGoaled or SetFailed in turn is
    // ignored.
    goaled = true;
    // Copied first so that every listener gets the same value even if one of them resets the ball.
    const bool clean = clear;
    for (auto& l : *GoalListeners().snapshot())
        if (l.fn)
            l.fn(clean);
}

void BallControl::SetFailed() {
    if (failed || goaled)
        return;
    failed = true;
    for (auto& l : *FailListeners().snapshot())
        if (l.fn)
            l.fn();
}

void BallControl::ResetBall() {
    failed = goaled = thrown = floored = passed1 = passed2 = false;
    clear = true;
}

void BallControl::Update() {
    // A result stays readable until this point. ResetBall also drops thrown, so a ball left lying
    // asleep fails only once per throw.
    if (failed || goaled)
        ResetBall();
    if (qb::Rigidbody* body = thisRigidbody.Get())
        if (body->IsSleeping() && thrown && !failed)
            SetFailed();
}

void BallControl::OnTriggerEnter(qb::Collider& other) {
    const std::string& name = other.gameObject().name();
    if (name == "RingTrigger") {
        // Ring contact after the net does not count: such a ball came up from below.
        if (!passed2)
            passed1 = true;
    } else if (name == "NetTrigger") {
        passed2 = true;
        if (passed1) {
            // The net slows the ball in proportion to its speed: entering at 6 m/s gives a drag of
            // 3. OnTriggerExit sets it back to 0.
            if (qb::Rigidbody* body = thisRigidbody.Get())
                body->SetDrag(glm::length(body->velocity()) / 2);
        } else {
            // In the net without having passed the ring first, so it came in from below or the
            // side.
            SetFailed();
        }
    }
    if (other.gameObject().CompareTag("deadZone"))
        SetFailed();
}

void BallControl::OnTriggerExit(qb::Collider& other) {
    if (other.gameObject().name() != "NetTrigger")
        return;
    if (qb::Rigidbody* body = thisRigidbody.Get())
        body->SetDrag(0);
    // The score falls when the ball leaves the net, not when it enters. If the shot has already
    // failed, SetGoaled ignores this.
    if (passed1)
        SetGoaled();
}

void BallControl::OnTriggerStay(qb::Collider& other) {
    if (other.gameObject().name() != "PlayZone" || !thrown || goaled)
        return;
    qb::Rigidbody* body = thisRigidbody.Get();
    qb::GameObject* hoop = ring.Get();
    if (!body || !hoop)
        return;
    const bool slow = std::abs(body->velocity().y) < kSlowFall;
    const bool below =
        transform().position().y < hoop->transform().position().y - kFallThroughDepth;
    // Catches a ball that dropped past the hoop without entering the net. With the ring at 3 m, a
    // ball at 0.9 m moving vertically at 2 m/s fails; at 4 m/s it is left alone until it slows.
    if (slow && below && !passed2)
        SetFailed();
}

void BallControl::OnCollisionEnter(const qb::Collision& collision) {
    const qb::GameObject* other = collision.gameObject;
    if (!other)
        return;
    if (other->CompareTag("ring")) {
        clear = false;
    } else if (other->CompareTag("floor")) {
        // One bounce on the floor is allowed; the second floor contact of the same shot fails it.
        if (!floored)
            floored = true;
        else
            SetFailed();
    }
    // "board", "pole" and "net": the ball just bounces.
}

void BallControl::PlayRandomClip(const std::vector<std::shared_ptr<qb::AudioClip>>& clips) {
    qb::AudioSource* src = audioSource.Get();
    qb::Rigidbody* body = thisRigidbody.Get();
    if (!src || !body || clips.empty())
        return;
    // Faster hits sound lower and louder: 4 m/s gives pitch 1.07 and volume 0.5. The cap at 15 m/s
    // keeps the pitch from going below 0.85.
    const float s = std::clamp(glm::length(body->velocity()), 0.0f, 15.0f);
    src->pitch = 1.15f - s / 50;
    src->PlayOneShot(clips[size_t(qb::Random::Range(0, int(clips.size())))], s * 0.125f);
}

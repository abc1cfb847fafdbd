#pragma once
// BallControl: watches a thrown ball's flight through a hoop and decides whether the shot
// scored or failed.
//
// The hoop is scene content: trigger volumes named "RingTrigger" (in the ring), "NetTrigger"
// (in the net below it) and "PlayZone" (over the court); solid colliders tagged "ring",
// "floor", "board", "pole" and "net"; trigger volumes tagged "deadZone" around the court.
// A shot opens with SetThrown (ThrowControl calls it), ends scored or failed, and its flags
// are cleared on the next frame. Once scored it cannot fail, once failed it cannot score.
//
// The three events are shared by every ball. Adding and removing listeners is safe from any
// thread (the list is swapped in with compare-and-swap); they are raised on the main thread.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <functional>
#include <memory>
#include <vector>

namespace qb {
class AudioSource;
class Collider;
class GameObject;
class Rigidbody;
} // namespace qb

class BallControl : public qb::Component {
public:
    using ThrowAction = std::function<void()>;
    using GoalAction = std::function<void(bool clean)>;
    using FailAction = std::function<void()>;

    // --- Shot tracking flags (all start false) -------------------------------------------------
    bool thrown = false;
    bool floored = false; ///< the ball has touched the "floor" once since the throw
    bool passed1 = false; ///< came down through the ring trigger
    bool passed2 = false; ///< entered the net trigger
    bool failed = false;
    bool goaled = false;
    bool clear = false; ///< the shot has not touched the "ring" (cleared by a ring contact)

    // --- Scene -----------------------------------------------------------------------------------
    qb::Ref<qb::Collider> col;            ///< read by no behaviour
    qb::Ref<qb::GameObject> ring;         ///< the hoop ring; a ball 2 m below it has fallen through
    qb::Ref<qb::AudioSource> audioSource; ///< found on the ball when created
    qb::Ref<qb::Rigidbody> thisRigidbody; ///< found on the ball when created
    std::vector<std::shared_ptr<qb::AudioClip>> whoosh; ///< one is played on a throw

    // --- Shared events -------------------------------------------------------------------------
    /// Adds a listener; returns its id for the matching Remove. Any thread.
    static int AddOnThrow(ThrowAction fn);
    static int AddOnGoal(GoalAction fn);
    static int AddOnFail(FailAction fn);
    static void RemoveOnThrow(int id);
    static void RemoveOnGoal(int id);
    static void RemoveOnFail(int id);

    // --- Operations ----------------------------------------------------------------------------
    /// A throw starts: raises OnThrow and plays a whoosh.
    void SetThrown();
    /// Scores (raises OnGoal(clear)) unless the shot already scored or failed.
    void SetGoaled();
    /// Fails (raises OnFail) unless the shot already scored or failed.
    void SetFailed();
    /// Clears the shot flags (clear back to true).
    void ResetBall();

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(qb::Collider& other) override;
    void OnTriggerExit(qb::Collider& other) override;
    void OnTriggerStay(qb::Collider& other) override;
    void OnCollisionEnter(const qb::Collision& collision) override;

private:
    /// A speed-dependent impact sound; no behaviour calls it.
    void PlayRandomClip(const std::vector<std::shared_ptr<qb::AudioClip>>& clips);
};

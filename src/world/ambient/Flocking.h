#pragma once
// A flock of birds (pigeons): GlobalFlock on the flock's object, Flock on each bird.
//
// Each bird steers by simple flocking rules towards the flock's goal point inside a flight
// box (the flock's position ± flightLimits). A resting flock (playerAvoidance) sits on its
// roost until the dog runs into its trigger volume: every bird takes off ("Fly" true, Flock
// enabled), the take-off sound plays and the quest message is sent; when the dog leaves, the
// goal goes back to the roost and birds that fly back into the volume settle one by one.
// A free flock flies all the time around a wandering goal.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace qb {
class Animator;
class AudioSource;
class GameObject;
} // namespace qb

class Flock;

class GlobalFlock : public qb::Component {
public:
    // --- Fields, in order ----------------------------------------------------------------
    qb::Ref<GlobalFlock> myFlock;   ///< this flock, from the scene's start
    std::string birdTemplate;       ///< resource path of the bird (Flock, animators, "Pigeon")
    qb::Vec3 flightLimits{5, 2, 5}; ///< half-extents of the flight box, metres
    int numBirds = 38;
    std::vector<qb::Ref<qb::GameObject>> allBirds;
    qb::Vec3 goalPos{0};
    bool playerAvoidance = false;        ///< rest until the dog comes, then scatter
    qb::Ref<qb::GameObject> returnPos;   ///< the roost (required)
    qb::Ref<qb::AudioSource> takeoffAud; ///< from the flock's object, with playerAvoidance
    bool playerAlert = false;            ///< the dog is inside the trigger volume

    /// Sets every bird's speed.
    void BirdSpeed(float value);

    void Start() override;
    void Update() override;
    void OnTriggerEnter(qb::Collider& other) override;
    void OnTriggerExit(qb::Collider& other) override;

private:
    qb::Vec3 RandomPointInBox();
    void MaybeMoveGoal();
};

class Flock : public qb::Component {
public:
    qb::Ref<GlobalFlock> myFlockManager;
    float rotationSpeed = 4;
    float minSpeed = 2; ///< m/s
    float maxSpeed = 4; ///< m/s
    float speed = 0;    ///< m/s; drawn in [minSpeed, maxSpeed] when the bird is created
    qb::Vec3 averageHeading{0};
    qb::Vec3 averagePosition{0};
    float neighbourDistance = 5; ///< metres
    bool turning = false;        ///< outside the flight box, heading back

    void Awake() override;
    void Update() override;
    /// One application of the flocking rules (step 7 of a frame, done on 1 frame in 10).
    void ApplyRules();

private:
    qb::Ref<qb::Animator> anim_;
};

#pragma once
// ThrowControl: the player grabs the ball with a finger and flicks it upward to throw it.
//
// Reads only the first touch, and only while exactly one finger is down (the desktop mouse
// is finger 0, so a mouse flick throws). A touch that begins on the ball holds it (gravity
// off; it follows the finger); releasing it higher on the screen than where the swipe is
// measured from throws it, with a force from the swipe's height and sideways part turned by
// the main camera. A release lower down keeps the ball held (unless isThrowBackAvailable).
// After resetBallAfterSeconds the ball can be grabbed again wherever it lies.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"

namespace qb {
class Rigidbody;
}
class BallControl;

class ThrowControl : public qb::Component {
public:
    // --- Scene settings ---------------------------------------------------------------------
    qb::Vec2 sensivity{8, 100};             ///< x: sideways; y: throw strength
    float speed = 5;                        ///< force scale of a throw
    float resetBallAfterSeconds = 5;        ///< before the ball can be grabbed again
    float lerpTimeFactorOnTouch = 7;        ///< how fast a held ball follows the finger
    float cameraNearClipPlaneFactor = 7.5f; ///< read by no behaviour
    bool isThrowBackAvailable = false;      ///< a release throws even when the finger moved down
    bool isFullPathThrow = true; ///< measure from where the grab began (else from last frame)

    // --- Working state ----------------------------------------------------------------------
    qb::Vec3 direction{0};               ///< world direction of the last throw
    qb::Vec3 inputPositionCurrent{0};    ///< current touch position (z = 0)
    qb::Vec2 inputPositionPivot{0};      ///< where the swipe is measured from
    qb::Vec2 inputPositionDifference{0}; ///< normalised swipe of the last throw
    qb::Vec3 newBallPosition{0};         ///< where the ball lay at the last reset
    qb::Ref<BallControl> ballControl;
    qb::Ref<qb::Rigidbody> _rigidbody;
    qb::RaycastHit raycastHit; ///< last grab probe (valid during the frame only)
    bool isThrown = false;
    bool isHolding = false;
    bool isInputBegan = false;
    bool isInputEnded = false;
    bool isInputLast = false;

    /// The last throw's force before the camera turn: (dx, dy) (for tests and the inspector).
    qb::Vec2 lastSwipe{0};

    void Awake() override;
    void Start() override;
    void Update() override;

    /// Back to idle where the ball lies: velocity and spin zeroed, rotation cleared.
    void Reset();

private:
    void Throw(qb::Vec3 position);
};

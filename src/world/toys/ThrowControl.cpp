/*
 * Turns a one-finger drag into a throw. Update moves a held ball, then looks for a new grab, then
 * for a release, which goes to Throw. Throw opens the shot in BallControl, pushes the body and
 * schedules Reset; until that runs, isThrown blocks another grab.
 */
#include "world/toys/ThrowControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/view/Camera.h"
#include "world/toys/BallControl.h"

#include <cmath>

// clang-format off
QB_REFLECT(ThrowControl, qb::Component,
    QB_FIELD(sensivity)
    QB_FIELD(speed)
    QB_FIELD(resetBallAfterSeconds)
    QB_FIELD(lerpTimeFactorOnTouch)
    QB_FIELD(cameraNearClipPlaneFactor)
    QB_FIELD(isThrowBackAvailable)
    QB_FIELD(isFullPathThrow)
    QB_FIELD(direction)
    QB_FIELD(inputPositionCurrent)
    QB_FIELD(inputPositionPivot)
    QB_FIELD(inputPositionDifference)
    QB_FIELD(newBallPosition)
    QB_FIELD(ballControl)
    QB_FIELD(_rigidbody)
    QB_FIELD(isThrown)
    QB_FIELD(isHolding)
    QB_FIELD(lastSwipe)
    QB_OP(Reset));
// clang-format on

namespace {
constexpr float kGrabReach = 100; ///< metres
}

void ThrowControl::Awake() {
    ballControl = GetComponent<BallControl>();
    _rigidbody = GetComponent<qb::Rigidbody>();
}

void ThrowControl::Start() {
    Reset();
}

void ThrowControl::Update() {
    if (qb::Input::touchCount() != 1)
        return;
    const qb::Touch touch = qb::Input::GetTouch(0);
    isInputBegan = touch.phase == qb::TouchPhase::Began;
    isInputEnded = touch.phase == qb::TouchPhase::Ended;
    inputPositionCurrent = qb::Vec3(touch.position, 0);
    qb::Camera* cam = qb::Camera::main();
    qb::Rigidbody* body = _rigidbody.Get();

    if (isHolding && cam) {
        // Keeping the ball's present depth lets the flat touch point be turned back into a world
        // point at the same distance from the camera.
        const float depth = cam->WorldToScreenPoint(transform().position()).z;
        const qb::Vec3 target = cam->ScreenToWorldPoint(qb::Vec3(touch.position, depth));
        // With a factor of 7 and a 0.02 s frame, the ball closes 14% of the gap. The cap at 1
        // stops a long frame from overshooting the finger.
        const float t = std::min(1.0f, qb::Time::deltaTime() * lerpTimeFactorOnTouch);
        transform().SetPosition(glm::mix(transform().position(), target, t));
        if (body)
            body->SetVelocity(qb::Vec3(0));
    }
    if (isThrown)
        return;

    if (isInputBegan && cam) {
        const qb::Ray ray = cam->ScreenPointToRay(inputPositionCurrent);
        if (qb::Physics::Raycast(ray.origin, ray.direction, raycastHit, kGrabReach) &&
            raycastHit.collider && &raycastHit.collider->gameObject() == &gameObject()) {
            qb::Log::Info("----------------raycastHit.transform----------------" +
                          gameObject().name());
            isHolding = true;
            if (body)
                body->SetUseGravity(false);
            if (isFullPathThrow)
                inputPositionPivot = touch.position;
        }
    }
    if (isInputEnded && isHolding) {
        qb::Log::Info("----------isInputEnded---------");
        // If the release is refused, isHolding stays set and gravity stays off, so the next single
        // touch moves the ball wherever it lands.
        if (isThrowBackAvailable || inputPositionCurrent.y > inputPositionPivot.y)
            Throw(inputPositionCurrent);
    }
    // Runs after the release check, so that check still measures from the previous frame's
    // position.
    if (!isFullPathThrow)
        inputPositionPivot = touch.position;
}

void ThrowControl::Throw(qb::Vec3 position) {
    qb::Log::Info("---------Throw----------");
    if (BallControl* ball = ballControl.Get())
        ball->SetThrown();
    qb::Rigidbody* body = _rigidbody.Get();
    if (body)
        body->SetUseGravity(true);
    const float w = float(qb::Screen::width());
    const float h = float(qb::Screen::height());
    // Swipe height as a share of the screen: a quarter of the height at sensitivity 100 gives 25.
    const float dy = sensivity.y * ((position.y - inputPositionPivot.y) / h);
    const float rx = (position.x - inputPositionPivot.x) / w;
    // Grows with the square of the sideways share but keeps its sign. At sensitivity 8, half the
    // width gives 2 and a tenth only 0.08, so a slight wobble hardly turns the throw.
    const float dx = rx * (sensivity.x * std::abs(position.x - inputPositionPivot.x) / w);
    lastSwipe = qb::Vec2(dx, dy);
    inputPositionDifference = qb::Vec2(dx, dy);
    qb::Camera* cam = qb::Camera::main();
    const qb::Quat turn = cam ? cam->transform().rotation() : qb::Quat(1, 0, 0, 0);
    direction = turn * qb::Vec3(dx, 0, 1);
    if (body) {
        // BallControl::Update fails a thrown ball whose body is asleep, so a resting ball must be
        // woken.
        body->WakeUp();
        // dy scales the whole vector, sideways part included. A straight quarter-height swipe with
        // a level camera facing +z gives (0, 1, 1) * 5 * 25, or 125 up and 125 forward.
        body->AddForce((direction + qb::Vec3(0, 1, 0)) * speed * dy, qb::ForceMode::Force);
    }
    isThrown = true;
    isHolding = false;
    InvokeFn("Reset", resetBallAfterSeconds, [this] { Reset(); });
}

void ThrowControl::Reset() {
    // Drops the pending timed call, so a Reset made early is not followed by a second one that
    // would stop a later throw.
    CancelInvoke();
    newBallPosition = transform().position();
    isThrown = false;
    isHolding = false;
    if (qb::Rigidbody* body = _rigidbody.Get()) {
        body->SetVelocity(qb::Vec3(0));
        body->SetAngularVelocity(qb::Vec3(0));
    }
    transform().SetRotation(qb::Quat(1, 0, 0, 0));
}

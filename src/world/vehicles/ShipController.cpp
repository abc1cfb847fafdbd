/*
 * Steers a boat by setting its velocity and keeps it afloat by adding a force. Update turns the
 * transform and refreshes velocityCurrent, which ShipController's FixedUpdate multiplies into the
 * horizontal velocity. That step passes the vertical speed through unchanged, so it does not
 * cancel the rise and fall that ShipFloatAI's lift produces.
 */
#include "world/vehicles/ShipController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "player/PlayerMoveController.h"
#include "world/QuestMessage.h"
#include "world/vehicles/ScenDriveCarAction.h"

// clang-format off
QB_REFLECT(ShipController, qb::Component,
    QB_FIELD(velocity) QB_FIELD(driveCar) QB_FIELD(rig) QB_FIELD(velocityCurrent) QB_FIELD(MoveVec)
    QB_FIELD(m_TurnAmount));
QB_REFLECT(ShipFloatAI, qb::Component,
    QB_FIELD(waterLevel) QB_FIELD(floatHeight) QB_FIELD(bounceDamp) QB_FIELD(buoyancyCentreOffset)
    QB_FIELD(actionPoint) QB_FIELD(uplift) QB_FIELD(MoveVec) QB_FIELD(body) QB_FIELD(PMC));
// clang-format on

void ShipController::OnEnable() {
    SendQuestMessage(gameObject());
}

void ShipController::Update() {
    if (qb::ActionButton::WasReleased(4))
        if (ScenDriveCarAction* point = driveCar.Get()) {
            point->StopDrive();
            // StopDrive normally disables this very component; leaving here keeps the stick from
            // turning the boat once more after landing.
            if (!enabled())
                return;
        }
    velocityCurrent = velocity;
    const float x = qb::ControlStick::X();
    const float y = qb::ControlStick::Y();
    if (x != 0 || y != 0) {
        m_TurnAmount = x;
        transform().Rotate(qb::Vec3(0, kTurnRate * x * qb::Time::fixedDeltaTime(), 0));
    }
}

void ShipController::FixedUpdate() {
    qb::Rigidbody* body = rig.Get();
    if (!body)
        return;
    const float vertical = body->velocity().y;
    const float x = qb::ControlStick::X();
    const float y = qb::ControlStick::Y();
    if (x == 0 && y == 0)
        MoveVec = qb::Vec3(0, vertical, 0);
    else {
        // With velocity 10 and the stick's y at 0.5 the boat makes 5 m/s along its heading; x
        // alone gives no forward speed. The next line replaces the vertical part, so a pitched bow
        // cannot drive the boat up or down.
        MoveVec = transform().forward() * y * velocityCurrent;
        MoveVec.y = vertical;
    }
    body->SetVelocity(MoveVec);
}

void ShipFloatAI::Start() {
    if (!body)
        body = GetComponent<qb::Rigidbody>();
}

void ShipFloatAI::FixedUpdate() {
    // An empty PMC does not stop the lift; only a dog that is present and not swimming does.
    if (PlayerMoveController* dog = PMC.Get(); dog && !dog->isSwim)
        return;
    qb::Rigidbody* b = body.Get();
    if (!b)
        return;
    actionPoint = transform().position() + transform().rotation() * buoyancyCentreOffset;
    const float f = LiftFactor(actionPoint.y);
    if (f > 0) {
        // With waterLevel 0 and floatHeight 1, a point at 0.5 gives f = 0.5. Rising at 2 m/s with
        // bounceDamp 0.05 takes off 0.1, leaving 0.4 times reversed gravity; sinking adds to the
        // lift instead.
        uplift = -qb::Physics::gravity() * (f - b->velocity().y * bounceDamp);
        b->AddForceAtPosition(uplift, actionPoint, qb::ForceMode::Force);
    }
}

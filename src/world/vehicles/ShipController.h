#pragma once
// ShipController: steers the boat from the movement stick while the dog is aboard.
//
// Enabled by the boarding point 1 s after boarding, disabled on landing. Per frame: the drive
// button's release lands the dog; the stick's x turns the boat 100 degrees per second of
// physics step. Per physics step: the stick's y drives it forward or back at `velocity`,
// keeping its vertical speed (a centred stick stops it horizontally at once).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace qb {
class Rigidbody;
}
class ScenDriveCarAction;

class ShipController : public qb::Component {
public:
    float velocity = 10;                  ///< cruising speed, m/s
    qb::Ref<ScenDriveCarAction> driveCar; ///< the boarding point to call on landing
    qb::Ref<qb::Rigidbody> rig;           ///< the boat's body
    float velocityCurrent = 0;            ///< speed in use
    qb::Vec3 MoveVec{0};                  ///< last velocity set
    float m_TurnAmount = 0;               ///< last stick x

    static constexpr float kTurnRate = 100; ///< degrees per second at full stick

    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;
};

class PlayerMoveController;

/// ShipFloatAI: keeps the boat afloat. Each physics step a lift grows from nothing with the
/// buoyancy point `floatHeight` above the water to full weight at the surface (and on, linearly,
/// below it), damped by the boat's vertical speed.
class ShipFloatAI : public qb::Component {
public:
    float waterLevel = 0;              ///< height of the water surface, metres
    float floatHeight = 1;             ///< depth over which the lift grows to full, metres
    float bounceDamp = 0.05f;          ///< damping of vertical motion
    qb::Vec3 buoyancyCentreOffset{0};  ///< in the boat's own frame
    qb::Vec3 actionPoint{0};           ///< where the lift acted last
    qb::Vec3 uplift{0};                ///< the last lift force
    qb::Vec3 MoveVec{0};               ///< read by no behaviour
    qb::Ref<qb::Rigidbody> body;       ///< found on this object when the scene starts
    qb::Ref<PlayerMoveController> PMC; ///< optional: lift only while this dog swims

    /// The lift factor f for a buoyancy point at height `y` (0 at floatHeight above the water,
    /// 1 at the surface, 2 at floatHeight below).
    float LiftFactor(float y) const { return 1 - (y - waterLevel) / floatHeight; }

    void Start() override;
    void FixedUpdate() override;
};

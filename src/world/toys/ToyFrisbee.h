#pragma once
// ToyFrisbee: a frisbee the player drags and releases by touch; it then flies a scripted arc
// toward world +z and lands at distance_y.
//
// Gestures read the first touch: a touch that begins anywhere and then moves over the
// frisbee drags it (x with the finger, height with the finger's height, never below
// distance_y); the release launches it. The flight climbs at 1 m/s until 1.5 times the
// release height, then sinks at 1 m/s, always moving 2 m/s toward +z and turning 15 degrees
// a frame; past the far edge of the floor plus 5 m it sinks twice as fast and goes no
// further. The fetch operations at the bottom are for a fetch sequence (the dog carries it).
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <memory>

namespace qb {
class GameObject;
}

class ToyFrisbee : public qb::Component {
public:
    /// The last frisbee created.
    static qb::Ref<ToyFrisbee> instance;

    qb::Ref<qb::GameObject> dogfrisbee; ///< the frisbee in the dog's mouth (optional)
    qb::Ref<qb::GameObject> floor;      ///< the playing field, with a box collider
    qb::Vec3 snap_position{0};
    qb::Vec3 begin{0};            ///< touch position where the gesture began
    float distance_y = 0.05f;     ///< landing height, metres
    bool is_move_frisbee = false; ///< being dragged
    qb::Vec3 toy_begin_pos{0};    ///< frisbee position when the gesture began
    bool is_flay = false;         ///< flying
    qb::Vec3 begin_flay_pos{0};   ///< release point
    std::shared_ptr<qb::AudioClip> frisbeeshoot;
    std::shared_ptr<qb::AudioClip> frisbeedown;
    bool is_top = false;        ///< past the top of the arc
    bool is_checktoget = true;  ///< the second flight sound is still due
    qb::Vec3 _Toyposition{0};   ///< last reported position
    qb::Vec2 randomposition{0}; ///< screen point used to find a return spot

    static constexpr float kSpinDegrees = 15; ///< per frame while flying
    static constexpr float kForwardSpeed = 2; ///< m/s toward +z
    static constexpr float kClimbSpeed = 1;   ///< m/s up, then down

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // --- Fetch operations (for a fetch sequence; the game itself does not call them) ----------
    qb::Vec3 GetToyFrisbeePosition();
    /// True while the frisbee is not flying (it can be picked up).
    bool GetCanDiao() const { return !is_flay; }
    /// The dog has it: shows dogfrisbee and hides the toy 10 m below.
    void GetFrisBeeEnd();
    /// The dog gives it back at `pos` (x, z; height distance_y).
    void GetFirsBeeBackEnd(qb::Vec3 pos);
    /// The floor point at the bottom centre of the screen, or (0, 0, 0).
    qb::Vec3 GetBackPosition();

    /// Places the frisbee for a drag of (dx, dy) pixels from the gesture's start.
    void DragTo(qb::Vec2 touch);
    /// One step of the flight by `t` seconds.
    void FlightStep(float t);

private:
    void Launch();
};

#pragma once
// ThemeEnterControl: a themed attraction (the carousel). A dog at its entrance gets the HUD's
// Enter button; entering switches to the attraction's own camera, plays its ride and sounds
// and hides the dog; ExitCall restores all of it (a second exit does nothing). With
// IsAutoExit the attraction lets the dog out by itself once the ride has played (its clip's
// length, then the 1 s of Exit).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <functional>

namespace qb {
class Animation;
class Animator;
class Camera;
class Collider;
class GameObject;
} // namespace qb
class PlayerMoveController;

class ThemeEnterControl : public qb::Component {
public:
    bool IsAutoExit = false;       ///< leave by itself after the ride's clip
    bool IsHideControl = true;     ///< passed to the dog's Hide: switch the on-screen controls off
    bool IsPlay = false;           ///< the player is inside
    qb::Ref<qb::Animation> AniSet; ///< optional: the ride
    qb::Ref<qb::Animator> ButtonAni;       ///< optional: the exit button, gets the trigger "Press"
    qb::Ref<qb::GameObject> Sounds;        ///< the attraction's sound sources, active inside only
    qb::Ref<qb::GameObject> PlayCamera;    ///< the attraction's own camera, active inside only
    qb::Ref<qb::Camera> MainCamera;        ///< the scene's main camera, off while inside
    qb::Ref<PlayerMoveController> MoveSet; ///< the dog, taken from the trigger
    /// Optional observer: true after entering, false after leaving.
    std::function<void(bool)> EnterCall;

    static constexpr float kExitDelay = 1; ///< seconds from Exit to leaving

    /// The HUD's Enter button.
    void Enter();
    /// The attraction's exit button (or the auto-exit timer): leaves 1 s later.
    void Exit();
    void DelayExit();
    /// Leaves at once.
    void AdsCall();
    /// The actual leaving; does nothing outside the attraction.
    void ExitCall();

    void OnTriggerEnter(qb::Collider& other) override;
    void OnTriggerExit(qb::Collider& other) override;
};

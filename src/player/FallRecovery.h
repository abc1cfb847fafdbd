#pragma once
// FallRecovery: the safety net under every exploration scene. On the player's dog, beside its
// PlayerMoveController. It remembers the last safe ground the dog stood on (standing, not
// swimming or riding, over a static collider of `groundLayers`), and when the dog drops below
// `fallHeight` — off the edge of the world, or through a hole — it covers the screen, puts
// the dog back on that ground, facing the way it stood there, and uncovers it again.
//
// The cover is `fader`: any object with a CanvasGroup (its alpha is written) — usually a
// full-screen black image on a canvas of its own above the HUD. Without one the dog is still
// put back, just without the fade. The fade runs on unscaled time, so a paused game stays
// covered only as long as the fade lasts.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <cstdint>

namespace qb {
class GameObject;
}
class PlayerMoveController;

class FallRecovery : public qb::Component {
public:
    float fallHeight = -12;  ///< metres: below this the dog is lost and put back
    float fadeTime = 0.25f;  ///< seconds of each half of the fade (out, then in)
    float settleTime = 0.3f; ///< seconds the dog must stand still on ground to count
    uint32_t groundLayers = 1u | (1u << 17); ///< layers of safe ground ("Default", "Ground")
    qb::Ref<qb::GameObject> fader;           ///< full-screen cover (a CanvasGroup), optional

    // --- State (read by tests and scenarios) ------------------------------------------------
    qb::Vec3 safePosition{0}; ///< where the dog is put back
    int recoveries = 0;       ///< times the dog has been put back in this scene
    float fadeAlpha = 0;      ///< 0 clear .. 1 covered

    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    /// Puts the dog back on its last safe ground at once (no fade).
    void PutBack();

private:
    void SetFade(float alpha);
    qb::Ref<PlayerMoveController> move_;
    qb::Quat safeRotation_{1, 0, 0, 0};
    float groundedFor_ = 0;
    enum class Phase { Watching, Covering, Uncovering } phase_ = Phase::Watching;
};

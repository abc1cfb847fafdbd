#pragma once
// Swimmer: how the dog sits in water. On the player's dog, beside its PlayerMoveController.
//
// While the dog swims in a WaterBody (the controller's isSwim, not riding), its look — the
// skin objects under it — sinks until the top of the torso, its back and shoulders, meets
// the water line, so only the head and a line of back show above the surface. The sink
// follows the water's depth from its edge, so wading in the dog goes down gradually and
// climbing out on the shore it comes up again; it is eased, so nothing jumps.
//
// The look is every DogModel under the dog (each skin); the sink is measured on the drawn
// torso (the SkinnedMeshRenderer of the visible one), not a fixed number, so every dog
// size and pose comes out right.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <vector>

namespace qb {
class DogModel;
}
class PlayerMoveController;
class WaterBody;

class Swimmer : public qb::Component {
public:
    // --- Fields (template) ------------------------------------------------------------------
    float backAboveWater = 0.04f; ///< metres of back left above the surface
    float maxSink = 0.6f;         ///< metres the look may go down at most
    float sinkSpeed = 1.0f;       ///< metres per second of easing down or up

    // --- State (tests, scenarios) -----------------------------------------------------------
    bool inWater = false; ///< in a WaterBody's volume and swimming
    float sink = 0;       ///< metres the look is lowered now
    /// The torso's top above the water's surface, metres (last frame in water; 0 on land).
    float backToSurface = 0;
    /// The surface's height of the water the dog is in (0 on land).
    float surfaceHeight = 0;

    // --- Called by WaterBody ----------------------------------------------------------------
    void EnterWater(WaterBody& water);
    void ExitWater(WaterBody& water);

    void Start() override;
    void LateUpdate() override;

private:
    bool Swimming() const;
    /// Top of the visible torso, world y; false when no torso is drawn.
    bool TorsoTop(float& top) const;
    void ApplySink();
    std::vector<qb::Ref<qb::DogModel>> looks_;
    std::vector<qb::Ref<WaterBody>> waters_;
    qb::Ref<PlayerMoveController> move_;
};

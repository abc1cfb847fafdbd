#pragma once
// HitFlash: tints an animal's body while its animator plays the flinch of a hit (state tag
// "Damaged"), so a bite reads on screen. Purely visual; on the animal's root, with the
// body's renderers found below it (the health bar, which has its own colours, is left out).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <vector>

namespace qb {
class Animator;
class Renderer;
} // namespace qb

class HitFlash : public qb::Component {
public:
    qb::Color flashColor{1, 0.25f, 0.2f, 1};
    float strength = 0.65f; ///< 0 no tint … 1 the flash colour alone

    /// True while the tint shows.
    bool flashing() const { return flashing_; }

    void Start() override;
    void Update() override;

private:
    struct Tinted {
        qb::Ref<qb::Renderer> renderer;
        qb::Color original;
    };
    void Apply(bool on);
    qb::Ref<qb::Animator> anim_;
    std::vector<Tinted> parts_;
    bool flashing_ = false;
};

#pragma once
// UiParticleView: shows the particles of the ParticleSystem on its own object as UI images,
// so an effect can play inside a screen-space canvas (the HUD's coin burst). The system
// should simulate in local space (worldSpace false); its metres become canvas units through
// `unitsPerMetre`. A pool of `maxImages` images is made as children when the view wakes;
// each frame (LateUpdate) one image follows each living particle and the rest hide.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiTypes.h"

#include <vector>

namespace qb {
class Image;
class ParticleSystem;
} // namespace qb

class UiParticleView : public qb::Component {
public:
    float unitsPerMetre = 100; ///< canvas units per metre of the particle simulation
    int maxImages = 24;        ///< images in the pool; particles beyond it are not shown
    qb::Sprite sprite;         ///< picture of one particle (empty: a plain square)

    void Awake() override;
    void LateUpdate() override;
    /// The pool's images shown this frame.
    int shownCount() const { return shown_; }

private:
    qb::Ref<qb::ParticleSystem> system_;
    std::vector<qb::Ref<qb::Image>> pool_;
    int shown_ = 0;
};

#pragma once
// HitFlash: makes a bite read on screen and in the ears. On the animal's root, next to its
// SceneWildAnimalAction: each time the animal's life drops it tints the body (the health
// bar, which has its own colours, is left out), jerks the body back a little away from what
// it faces, and plays `hitSound`. The tint also shows while the animator plays the flinch of
// a hit (state tag "Damaged"). Purely presentation: it changes no rule of the fight.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <vector>

namespace qb {
class Animator;
class AudioSource;
class Renderer;
class Transform;
} // namespace qb

class SceneWildAnimalAction;

class HitFlash : public qb::Component {
public:
    qb::Color flashColor{1, 0.25f, 0.2f, 1};
    float strength = 0.65f;            ///< 0 no tint … 1 the flash colour alone
    float flashTime = 0.3f;            ///< seconds the tint holds after a hit
    float recoilDistance = 0.2f;       ///< metres the body jerks back on a hit, easing home
    qb::Ref<qb::AudioSource> hitSound; ///< optional: played on every hit that counts
    int hits = 0;                      ///< hits shown so far (read by tests and scenarios)

    /// True while the tint shows.
    bool flashing() const { return flashing_; }
    /// Current backward offset of the body, metres (0 at rest).
    float recoil() const { return recoil_; }

    void Start() override;
    void Update() override;

private:
    struct Tinted {
        qb::Ref<qb::Renderer> renderer;
        qb::Color original;
    };
    struct Part {
        qb::Transform* transform; // a child of this object; lives as long as we do
        qb::Vec3 rest;
    };
    void Apply(bool on);
    void PlaceParts();
    qb::Ref<qb::Animator> anim_;
    qb::Ref<SceneWildAnimalAction> animal_;
    std::vector<Tinted> parts_;
    std::vector<Part> body_;
    float lastLife_ = 0;
    float flashLeft_ = 0;
    float recoil_ = 0;
    bool flashing_ = false;
};

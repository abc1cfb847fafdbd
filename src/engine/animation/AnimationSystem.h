#pragma once
// AnimationSystem: advances every enabled Animator and Animation once per frame.
//
// Order: the engine's OnAfterUpdate hook, i.e. after every Update and before timers,
// coroutines and LateUpdate. So parameters set in Update (or FixedUpdate) are seen by the
// same frame's transitions, and LateUpdate (cameras, ground alignment) sees this frame's
// states and poses. Animators evaluate first, in the order they were enabled, then clip
// Animations. Time is the frame's scaled game time (time scale 0 freezes state time, but
// conditions still take transitions).
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

#include <vector>

namespace qb {

class Animator;
class Animation;

class AnimationSystem : public EngineSystem {
public:
    explicit AnimationSystem(Engine& engine) : engine_(engine) {}
    void OnAfterUpdate() override;

    void Add(Animator* a);
    void Remove(Animator* a);
    void Add(Animation* a);
    void Remove(Animation* a);
    int animatorCount() const { return int(animators_.size()); }

private:
    Engine& engine_;
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<Animation>> animations_;
    bool iterating_ = false;
};

} // namespace qb

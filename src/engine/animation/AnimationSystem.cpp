#include "engine/animation/AnimationSystem.h"

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/core/RefList.h"

#include <algorithm>

namespace qb {

// After the physics systems (which use low orders), before cameras and visibility.
QB_ENGINE_SYSTEM(AnimationSystem, 300);

void AnimationSystem::Add(Animator* a) {
    AddRef(animators_, a);
}
void AnimationSystem::Remove(Animator* a) {
    RemoveRef(animators_, a, iterating_);
}
void AnimationSystem::Add(Animation* a) {
    AddRef(animations_, a);
}
void AnimationSystem::Remove(Animation* a) {
    RemoveRef(animations_, a, iterating_);
}

void AnimationSystem::OnAfterUpdate() {
    const float dt = engine_.time().deltaTime;
    iterating_ = true;
    // By index: animators enabled during the walk join at the end and run this frame too.
    for (size_t i = 0; i < animators_.size(); ++i)
        if (auto a = animators_[i].Lock(); a && a->isActiveAndEnabled())
            a->Evaluate(dt);
    for (size_t i = 0; i < animations_.size(); ++i)
        if (auto a = animations_[i].Lock(); a && a->isActiveAndEnabled())
            a->Advance(dt);
    iterating_ = false;
    CompactRefs(animators_);
    CompactRefs(animations_);
}

} // namespace qb

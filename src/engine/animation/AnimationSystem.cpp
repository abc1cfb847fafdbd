#include "engine/animation/AnimationSystem.h"

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"

#include <algorithm>

namespace qb {

// After the physics systems (which use low orders), before cameras and visibility.
QB_ENGINE_SYSTEM(AnimationSystem, 300);

namespace {
template <class T> void AddTo(std::vector<Ref<T>>& list, T* a) {
    for (auto& r : list)
        if (r.Get() == a)
            return;
    list.emplace_back(a);
}
template <class T> void RemoveFrom(std::vector<Ref<T>>& list, T* a, bool iterating) {
    for (auto& r : list)
        if (r.Get() == a) {
            r.Reset(); // compacted after the walk
            break;
        }
    if (!iterating)
        std::erase_if(list, [](const Ref<T>& r) { return !r; });
}
} // namespace

void AnimationSystem::Add(Animator* a) {
    AddTo(animators_, a);
}
void AnimationSystem::Remove(Animator* a) {
    RemoveFrom(animators_, a, iterating_);
}
void AnimationSystem::Add(Animation* a) {
    AddTo(animations_, a);
}
void AnimationSystem::Remove(Animation* a) {
    RemoveFrom(animations_, a, iterating_);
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
    std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
    std::erase_if(animations_, [](const Ref<Animation>& r) { return !r; });
}

} // namespace qb

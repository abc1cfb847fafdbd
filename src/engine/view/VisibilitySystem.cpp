/*
 * Turns a per-frame frustum test into visible and invisible callbacks. Register and Unregister
 * maintain the renderer list, OnAfterLateUpdate compares each fresh result with the renderer's
 * stored isVisible_ flag, and Notify runs only when the two differ. The list holds Refs, so an
 * entry whose renderer is gone reads as null and is skipped or erased.
 */
#include "engine/view/VisibilitySystem.h"

#include "engine/view/Camera.h"
#include "engine/view/Renderer.h"

#include <algorithm>

namespace qb {

QB_ENGINE_SYSTEM(VisibilitySystem, 900);

// Registering twice is harmless: the scan keeps one entry per renderer, so none is tested or
// counted twice in a frame.
void VisibilitySystem::Register(Renderer& r) {
    for (const Ref<Renderer>& ref : renderers_)
        if (ref.Get() == &r)
            return;
    renderers_.emplace_back(&r);
}

void VisibilitySystem::Unregister(Renderer& r) {
    // No callback here: a destroyed renderer usually goes with its object (or its whole
    // scene), whose components must not react to being hidden while they are torn down.
    r.isVisible_ = false;
    std::erase_if(renderers_, [&](const Ref<Renderer>& ref) {
        Renderer* p = ref.Get();
        return p == nullptr || p == &r;
    });
}

std::vector<Renderer*> VisibilitySystem::renderers() const {
    std::vector<Renderer*> out;
    out.reserve(renderers_.size());
    for (const Ref<Renderer>& ref : renderers_)
        if (Renderer* r = ref.Get())
            out.push_back(r);
    return out;
}

void VisibilitySystem::OnAfterLateUpdate() {
    std::vector<Frustum> frustums;
    for (Camera* c : Camera::AllOf(engine_))
        frustums.push_back(c->frustum());

    std::erase_if(renderers_, [](const Ref<Renderer>& ref) { return !ref; });
    // Callbacks may create or destroy renderers: walk a copy.
    const std::vector<Ref<Renderer>> walk = renderers_;
    int visible = 0;
    for (const Ref<Renderer>& ref : walk) {
        Renderer* r = ref.Get();
        // A callback earlier in this same walk may have destroyed it.
        if (!r)
            continue;
        // Stays false for a disabled, inactive or meshless renderer, so one that was seen until
        // now gets its invisible callback below.
        bool seen = false;
        if (r->isActiveAndEnabled() && r->mesh()) {
            const BoundingBox b = r->bounds();
            seen = std::any_of(frustums.begin(), frustums.end(), [&](const Frustum& f) {
                return f.IntersectsBox(b.center, b.extents);
            });
        }
        visible += seen ? 1 : 0;
        if (seen != r->isVisible_)
            Notify(*r, seen);
    }
    visibleCount_ = visible;
}

void VisibilitySystem::Notify(Renderer& r, bool visible) {
    // Stored before the callbacks, so a component that asks isVisible() inside one reads the new
    // state.
    r.isVisible_ = visible;
    GameObject& go = r.gameObject();
    if (go.IsDestroyed())
        return;
    // The copied shared_ptrs keep the components alive and the loop valid if a callback adds or
    // removes some.
    const std::vector<std::shared_ptr<Component>> comps = go.components();
    for (const auto& c : comps) {
        if (c->IsDestroyed())
            continue;
        if (visible)
            c->OnBecameVisible();
        else
            c->OnBecameInvisible();
    }
}

} // namespace qb

#pragma once
// VisibilitySystem: after LateUpdate, every frame, tests each renderer's world bounds
// against the frustum of every enabled camera. When a renderer starts being seen by any
// camera, every component of its object gets OnBecameVisible; when no camera sees it any
// more (or it is disabled or deactivated while seen), OnBecameInvisible. A renderer
// destroyed while seen is dropped silently.
// Runs headless exactly as with a window: the cameras' aspect comes from the engine's
// screen size.
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

#include <vector>

namespace qb {

class Renderer;

class VisibilitySystem : public EngineSystem {
public:
    explicit VisibilitySystem(Engine& engine) : engine_(engine) {}

    void OnAfterLateUpdate() override;

    // --- Renderers (the drawing side walks the same list) --------------------------------
    void Register(Renderer& r);
    void Unregister(Renderer& r);
    /// Live renderers in registration order; valid until the next frame.
    std::vector<Renderer*> renderers() const;
    /// Renderers that were visible after the last update.
    int visibleCount() const { return visibleCount_; }

private:
    void Notify(Renderer& r, bool visible);

    Engine& engine_;
    std::vector<Ref<Renderer>> renderers_;
    int visibleCount_ = 0;
};

} // namespace qb

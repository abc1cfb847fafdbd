#pragma once
// NavigationSystem: the engine's navigation service. Bakes the mesh when a scene loads,
// keeps agents and obstacles in step with their objects, and moves the crowd every
// physics step (after the physics simulation).
#include "engine/core/Engine.h"
#include "engine/navigation/NavWorld.h"

#include <string>
#include <vector>

namespace qb {

class NavMeshAgent;
class NavMeshObstacle;

class NavigationSystem : public EngineSystem {
public:
    explicit NavigationSystem(Engine& engine);
    ~NavigationSystem() override;

    static NavigationSystem& Current();
    nav::NavWorld& world() { return world_; }

    /// Bakes from the loaded scenes' static solid colliders (settings from the first
    /// NavMeshSurface, or the defaults). Logs and returns false when nothing is walkable.
    bool Bake();
    /// Bakes with explicit settings and layer mask.
    bool Bake(const nav::BakeSettings& settings, uint32_t layerMask);

    void OnSceneActivated(Scene& scene) override;
    void OnFixedStep(float dt) override;

    // --- Registration (called by the components) --------------------------------------
    void AddAgent(NavMeshAgent& a);
    void RemoveAgent(NavMeshAgent& a);
    void AddObstacle(NavMeshObstacle& o);
    void RemoveObstacle(NavMeshObstacle& o);
    /// Places an agent into the crowd at its object's position, if a mesh exists.
    void Place(NavMeshAgent& a);

private:
    void SyncObstacle(NavMeshObstacle& o);
    void SyncAgent(NavMeshAgent& a);
    void Carve(NavMeshObstacle& o);
    void Uncarve(NavMeshObstacle& o);

    Engine& engine_;
    nav::NavWorld world_;
    std::vector<NavMeshAgent*> agents_;
    std::vector<NavMeshObstacle*> obstacles_;
};

} // namespace qb

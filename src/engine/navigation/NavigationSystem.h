#pragma once
// NavigationSystem: the engine's navigation service. Bakes the mesh when a scene loads,
// keeps agents and obstacles in step with their objects, and moves the crowd every
// physics step (after the physics simulation).
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/navigation/NavWorld.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qb::nav {
class PrebakeJob;
}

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
    /// With a `cacheKey` (the scene's name) a saved bake of exactly this geometry and these
    /// settings is loaded instead when one exists: first "navmesh/" in the content folder
    /// (shipped with the game), then "navmesh/" in the engine's cache folder, where a fresh
    /// bake is saved for the next load.
    bool Bake(std::string_view cacheKey = {});
    /// Bakes with explicit settings and layer mask.
    bool Bake(const nav::BakeSettings& settings, uint32_t layerMask,
              std::string_view cacheKey = {});

    void OnSceneActivated(Scene& scene) override;
    void OnFixedStep(float dt) override;
    /// A scene loading in the background: its mesh is read from the cache or baked now (on
    /// a worker thread, or a slice a frame without threads), and taken over when it wakes
    /// if its geometry is still the same.
    void OnScenePrepare(Scene& scene) override;
    float PrepareStep(bool wait) override;

    // --- Registration (called by the components) --------------------------------------
    void AddAgent(NavMeshAgent& a);
    void RemoveAgent(NavMeshAgent& a);
    void AddObstacle(NavMeshObstacle& o);
    void RemoveObstacle(NavMeshObstacle& o);
    /// Places an agent into the crowd at its object's position, if a mesh exists.
    void Place(NavMeshAgent& a);
    /// Places every agent and obstacle on a newly built or loaded mesh.
    void PlaceAllOnMesh();

private:
    /// Loads a saved bake for `fingerprint` from the cache folders; false when none fits.
    bool LoadCached(std::string_view cacheKey, uint64_t fingerprint,
                    const nav::BakeSettings& settings, std::string& from);
    void SaveCached(std::string_view cacheKey, uint64_t fingerprint);
    /// The mesh made in the background for this scene and geometry, if there is one:
    /// takes it over (true; `ok` false when that bake failed). Drops any other.
    bool TakePrebake(std::string_view cacheKey, uint64_t fingerprint, bool& ok);
    void SyncObstacle(NavMeshObstacle& o);
    void SyncAgent(NavMeshAgent& a);
    void Carve(NavMeshObstacle& o);
    void Uncarve(NavMeshObstacle& o);

    Engine& engine_;
    nav::NavWorld world_;
    // Refs: an agent or obstacle destroyed before it unregistered reads empty, never dangles.
    std::vector<Ref<NavMeshAgent>> agents_;
    std::vector<Ref<NavMeshObstacle>> obstacles_;
    std::unique_ptr<nav::PrebakeJob> prebake_;
    std::string prebakeScene_;
};

} // namespace qb

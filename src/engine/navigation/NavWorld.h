#pragma once
// NavWorld: the navigation mesh, its agents and its carving obstacles, by handles.
//
// Recast bakes a tiled mesh from a triangle soup; the tiles live in a Detour tile cache so
// that obstacles can carve holes at run time (a door closing a corridor). DetourCrowd
// moves the agents. Recast/Detour types never leave NavWorld.cpp; the components
// (NavMeshAgent, NavMeshObstacle) and NavigationSystem sit on top.
//
// Units: metres, seconds.
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qb::nav {

/// Settings of a bake. The defaults suit a person-sized agent.
struct BakeSettings {
    float agentRadius = 0.5f; ///< metres kept clear of walls
    float agentHeight = 2.0f; ///< clearance needed under overhangs
    float maxSlope = 45.0f;   ///< steepest walkable ground, degrees
    float stepHeight = 0.4f;  ///< highest ledge an agent steps up
    float cellSize = 0.3f;    ///< horizontal voxel size; smaller is finer and slower
    float cellHeight = 0.2f;
    int tileSize = 64; ///< cells per tile side (the tile cache allows up to ~250)
    int maxObstacles = 256;
    int maxAgents = 256;
};

/// Triangles to bake, in world space; three indices per triangle.
struct TriangleSoup {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
    /// Solid boxes: their insides are never walkable (a hollow triangle box would leave
    /// an unreachable floor inside every house).
    struct Solid {
        Vec3 centre, halfExtents;
        Quat rotation;
    };
    std::vector<Solid> solids;
    /// Appends a box (turned by `rotation`) with all six faces, and marks it solid.
    void AddBox(Vec3 centre, Vec3 halfExtents, Quat rotation = Quat(1, 0, 0, 0));
};

struct AgentParams {
    float radius = 0.5f;
    float height = 2.0f;
    float speed = 3.5f;        ///< m/s
    float acceleration = 8.0f; ///< m/s²
    bool avoidOthers = true;
};

using AgentId = int;
using ObstacleId = uint32_t;
inline constexpr AgentId kNoAgent = -1;
inline constexpr ObstacleId kNoObstacle = 0;

class NavWorld {
public:
    NavWorld();
    ~NavWorld();
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    // --- Mesh ------------------------------------------------------------------------
    /// Replaces the mesh (agents and obstacles are dropped). False with `error` set when
    /// there is nothing walkable or a library step fails; the old mesh is then gone too.
    bool Bake(const TriangleSoup& soup, const BakeSettings& settings, std::string& error);
    /// True once a mesh is ready (not while a bake in steps is under way).
    bool HasMesh() const;
    void Clear();
    const BakeSettings& settings() const { return settings_; }
    /// Nearest point on the mesh within `maxDistance` (horizontal and vertical).
    bool SamplePosition(Vec3 p, float maxDistance, Vec3& out) const;
    /// Length of the shortest path between two points on the mesh; false if none.
    bool PathLength(Vec3 from, Vec3 to, float& length) const;
    /// The corners of the shortest path between the mesh points nearest `from` and `to`,
    /// both ends included (first = start on the mesh, last = end on the mesh). False when
    /// either point is off the mesh or no path joins them (a partial path is refused).
    bool FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;
    int PolygonCount() const;

    // --- Baking in steps ----------------------------------------------------------------
    // The same bake as Bake, a few tiles at a time: on a worker thread (the world then
    // belongs to that thread until it is done) or in slices of a frame where there are no
    // threads. Nothing points into `soup` afterwards.
    /// Starts a bake (the old mesh is dropped). False with `error` when nothing is walkable.
    bool BeginBake(const TriangleSoup& soup, const BakeSettings& settings, std::string& error);
    /// Rasterises tiles for about `budgetMs` (at least one tile; 0 or less: all of them).
    /// True once the bake has ended: then `error` is empty and the mesh is ready, or says why not.
    bool BakeSome(double budgetMs, std::string& error);
    /// Tiles done of the bake under way, 0..1 (1 when none is).
    float BakeProgress() const;
    /// Exchanges meshes, crowds and settings with `other` (a bake made elsewhere).
    void Swap(NavWorld& other);

    // --- Baked data ------------------------------------------------------------------------
    /// A 64-bit fingerprint of everything a bake depends on: the triangles, the solid boxes
    /// and the settings. Two inputs with one fingerprint bake the same mesh.
    static uint64_t Fingerprint(const TriangleSoup& soup, const BakeSettings& settings);
    /// The current mesh as bytes (empty without one): the rasterised tile layers, from which
    /// LoadBaked rebuilds exactly the mesh Bake made. Carved obstacles are not part of it.
    std::vector<uint8_t> SaveBaked() const;
    /// Replaces the mesh with bytes from SaveBaked, baked with these same settings. Every
    /// size and tile header is checked; false with `error` set when the bytes are not a
    /// well-formed bake (the old mesh is then gone too, as with Bake).
    bool LoadBaked(const std::vector<uint8_t>& bytes, const BakeSettings& settings,
                   std::string& error);

    // --- Agents ------------------------------------------------------------------------
    /// Places an agent at the nearest mesh point; kNoAgent when off the mesh or full.
    AgentId AddAgent(Vec3 position, const AgentParams& params);
    void RemoveAgent(AgentId a);
    void SetAgentParams(AgentId a, const AgentParams& params);
    /// Asks for a path to `target` (snapped to the mesh); false if no mesh point is near.
    bool SetDestination(AgentId a, Vec3 target);
    /// Holds the agent where it is (its path is forgotten).
    void Halt(AgentId a);
    Vec3 Position(AgentId a) const;
    Vec3 Velocity(AgentId a) const;
    bool OnMesh(AgentId a) const;
    bool PathPending(AgentId a) const;
    /// True while the agent has a destination it is walking to.
    bool HasPath(AgentId a) const;
    /// Path distance left to the destination along the steering corners (0 without one).
    float RemainingDistance(AgentId a) const;
    /// The destination as snapped onto the mesh.
    Vec3 Target(AgentId a) const;

    // --- Obstacles ---------------------------------------------------------------------
    /// Carves a box (turned by `yawRadians` about the vertical) out of the mesh.
    ObstacleId AddBoxObstacle(Vec3 centre, Vec3 halfExtents, float yawRadians);
    ObstacleId AddCylinderObstacle(Vec3 bottomCentre, float radius, float height);
    void RemoveObstacle(ObstacleId o);

    // --- Stepping ----------------------------------------------------------------------
    /// Rebuilds tiles touched by obstacle changes, then moves the crowd by `dt` seconds.
    void Update(float dt);

    struct Impl;

private:
    /// Query, crowd and polygon check once the tiles are in; shared by Bake and LoadBaked.
    bool FinishMesh(const BakeSettings& settings, std::string& error);

    std::unique_ptr<Impl> impl_;
    BakeSettings settings_;
};

} // namespace qb::nav

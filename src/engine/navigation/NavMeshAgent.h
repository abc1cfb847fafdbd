#pragma once
// NavMeshAgent: walks its object over the scene's navigation mesh.
//
// Each physics step the crowd moves every enabled agent towards its destination, steering
// round other agents, and the agent's object is placed where the crowd put it (turned
// towards its motion at angularSpeed). Moving the object by hand warps the agent there.
// An agent that is not on the mesh (none baked, or placed too far from it) does not move.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/navigation/NavWorld.h"

namespace qb {

class NavigationSystem;

class NavMeshAgent : public Component {
public:
    /// One agent steers an object.
    static constexpr bool kOnePerObject = true;

    // --- Settings (reflected) -------------------------------------------------------
    float speed = 3.5f;          ///< top speed, m/s
    float angularSpeed = 120.0f; ///< turning rate, degrees per second
    float acceleration = 8.0f;   ///< m/s²
    float stoppingDistance = 0;  ///< stop this far from the destination, metres
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0; ///< height of the object's origin above the mesh
    bool updatePosition = true;
    bool updateRotation = true;

    /// Asks for a path; false when the agent is not on the mesh or no mesh point is near.
    bool SetDestination(Vec3 target);
    Vec3 destination() const { return destination_; }
    /// Holds the agent on its path; false resumes towards the destination.
    bool isStopped() const { return isStopped_; }
    void SetIsStopped(bool on);
    bool pathPending() const;
    bool isOnNavMesh() const;
    bool hasPath() const;
    /// Distance left along the path, metres (0 without a destination).
    float remainingDistance() const;
    Vec3 velocity() const;
    /// Forgets the destination; the agent stops where it is.
    void ResetPath();
    /// Moves the agent (and its object) to the nearest mesh point at once.
    bool Warp(Vec3 position);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationSystem;
    nav::AgentParams Params() const;
    nav::AgentId id_ = nav::kNoAgent;
    NavigationSystem* system_ = nullptr;
    Vec3 destination_{0};
    bool wantsPath_ = false; // a destination was set and not reached or reset
    bool arrived_ = false;
    bool isStopped_ = false;
    Vec3 writtenPosition_{0};
    bool written_ = false;
    nav::AgentParams applied_;
};

} // namespace qb

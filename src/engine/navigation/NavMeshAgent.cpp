/*
 * Ties the agent and obstacle components to the NavigationSystem and answers an agent's queries
 * from the crowd world behind it. Enabling registers a component and disabling unregisters it;
 * apart from Warp and hasPath, world access needs both system_ and a valid id_, and without them
 * the calls return a neutral value. The agent keeps its own destination_, wantsPath_ and arrived_,
 * because stopping drops the crowd's target and resuming has to set it again.
 */
#include "engine/navigation/NavMeshAgent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"

namespace qb {

// clang-format off
QB_REFLECT(NavMeshAgent, Component,
    QB_FIELD(speed) QB_FIELD(angularSpeed) QB_FIELD(acceleration) QB_FIELD(stoppingDistance)
    QB_FIELD(radius) QB_FIELD(height) QB_FIELD(baseOffset) QB_FIELD(updatePosition)
    QB_FIELD(updateRotation));
QB_REFLECT(NavMeshObstacle, Component,
    QB_FIELD(shape) QB_FIELD(center) QB_FIELD(size) QB_FIELD(radius) QB_FIELD(height)
    QB_FIELD(carving) QB_FIELD(carvingMoveThreshold));
QB_REFLECT(NavMeshSurface, Component,
    QB_FIELD(agentRadius) QB_FIELD(agentHeight) QB_FIELD(maxSlope) QB_FIELD(stepHeight)
    QB_FIELD(cellSize) QB_FIELD(layerMask));
// clang-format on

nav::AgentParams NavMeshAgent::Params() const {
    nav::AgentParams p;
    // The larger horizontal scale counts, so radius 0.5 at scale (2, 1, 3) becomes 1.5; height and
    // speeds stay unscaled.
    p.radius = radius *
               std::max(std::abs(transform().lossyScale().x), std::abs(transform().lossyScale().z));
    p.height = height;
    p.speed = isStopped_ ? 0.0f : speed;
    p.acceleration = acceleration;
    return p;
}

void NavMeshAgent::OnEnable() {
    if (auto* s = gameObject().engine().GetSystem<NavigationSystem>())
        s->AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
    if (system_)
        system_->RemoveAgent(*this);
}

bool NavMeshAgent::SetDestination(Vec3 target) {
    if (!system_ || id_ == nav::kNoAgent)
        return false;
    if (!system_->world().SetDestination(id_, target))
        return false;
    // Stores the mesh point the world snapped to, not the caller's target, so resuming and
    // distances refer to a point on the mesh.
    destination_ = system_->world().Target(id_);
    wantsPath_ = true;
    arrived_ = false;
    // The new target would set the agent moving, so a stopped one is halted again and resumes
    // later from destination_.
    if (isStopped_)
        system_->world().Halt(id_);
    return true;
}

void NavMeshAgent::SetIsStopped(bool on) {
    if (isStopped_ == on)
        return;
    isStopped_ = on;
    if (!system_ || id_ == nav::kNoAgent)
        return;
    if (on)
        system_->world().Halt(id_);
    else if (wantsPath_ && !arrived_)
        system_->world().SetDestination(id_, destination_);
}

bool NavMeshAgent::pathPending() const {
    return system_ && id_ != nav::kNoAgent && system_->world().PathPending(id_);
}

bool NavMeshAgent::isOnNavMesh() const {
    return system_ && id_ != nav::kNoAgent && system_->world().OnMesh(id_);
}

bool NavMeshAgent::hasPath() const {
    return wantsPath_ && id_ != nav::kNoAgent;
}

float NavMeshAgent::remainingDistance() const {
    if (!wantsPath_ || !system_ || id_ == nav::kNoAgent)
        return 0;
    // Halt clears the world's target and its RemainingDistance would then be 0, so a straight line
    // to destination_ is measured instead.
    if (arrived_ || isStopped_) {
        Vec3 d = system_->world().Position(id_) - destination_;
        return glm::length(d);
    }
    return system_->world().RemainingDistance(id_);
}

Vec3 NavMeshAgent::velocity() const {
    return system_ && id_ != nav::kNoAgent ? system_->world().Velocity(id_) : Vec3(0);
}

void NavMeshAgent::ResetPath() {
    wantsPath_ = false;
    arrived_ = false;
    if (system_ && id_ != nav::kNoAgent)
        system_->world().Halt(id_);
}

bool NavMeshAgent::Warp(Vec3 position) {
    if (!system_)
        return false;
    transform().SetPosition(position);
    system_->Place(*this);
    if (id_ == nav::kNoAgent)
        return false;
    // The crowd's position lies at mesh height; with the mesh at y 2 and baseOffset 1 the object's
    // origin goes to y 3.
    transform().SetPosition(system_->world().Position(id_) + Vec3(0, baseOffset, 0));
    writtenPosition_ = transform().position();
    written_ = true;
    return true;
}

void NavMeshObstacle::OnEnable() {
    if (auto* s = gameObject().engine().GetSystem<NavigationSystem>())
        s->AddObstacle(*this);
}

void NavMeshObstacle::OnDisable() {
    if (system_)
        system_->RemoveObstacle(*this);
}

} // namespace qb

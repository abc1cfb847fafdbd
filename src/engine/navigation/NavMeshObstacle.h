#pragma once
// NavMeshObstacle: a shape that, while carving, cuts itself out of the navigation mesh, so
// agents path round it (a closed door). The cut follows the object when it moves more than
// carvingMoveThreshold or turns; it is removed when carving stops or the obstacle is disabled.
// Without carving the obstacle has no effect.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/navigation/NavWorld.h"

namespace qb {

class NavigationSystem;

enum class NavMeshObstacleShape : int { Capsule = 0, Box = 1 };

class NavMeshObstacle : public Component {
public:
    NavMeshObstacleShape shape = NavMeshObstacleShape::Box;
    Vec3 center{0};
    Vec3 size{1};        ///< box, in the object's frame
    float radius = 0.5f; ///< capsule
    float height = 2.0f; ///< capsule
    bool carving = false;
    float carvingMoveThreshold = 0.1f; ///< metres

    /// True while a cut is in the mesh.
    bool isCarved() const { return carved_ != nav::kNoObstacle; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationSystem;
    NavigationSystem* system_ = nullptr;
    nav::ObstacleId carved_ = nav::kNoObstacle;
    Vec3 carvedAt_{0};
    Quat carvedRot_{1, 0, 0, 0};
};

} // namespace qb

#pragma once
// NavMeshSurface: the bake settings of a scene. When a scene that holds one (or any
// NavMeshAgent) finishes loading, the navigation mesh is baked from the static, solid
// colliders on the layers in layerMask.
#include "engine/core/Component.h"

#include <cstdint>

namespace qb {

class NavMeshSurface : public Component {
public:
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float maxSlope = 45.0f;  ///< degrees
    float stepHeight = 0.4f; ///< metres
    float cellSize = 0.0f;   ///< 0: a third of agentRadius (at least 0.1 m)
    int layerMask = -1;      ///< layers whose colliders are walked on and around
};

} // namespace qb

#pragma once
// MeshLibrary: the engine's shared procedural meshes. Every renderer asking for a box of
// the same size gets the same Mesh, so the GPU holds one copy and draws them as one batch.
#include "engine/core/Engine.h"
#include "engine/view/Mesh.h"

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

namespace qb {

class MeshLibrary : public EngineSystem {
public:
    explicit MeshLibrary(Engine&) {}
    /// The shared mesh of a shape; sizes equal to 0.1 mm share one mesh.
    std::shared_ptr<const Mesh> Get(MeshKind kind, Vec3 size, int segments);
    int count() const { return int(meshes_.size()); }
    /// Round shapes get this share of their segments (at least 8 around): fewer triangles
    /// for slow or software GL. Set before scenes load; meshes already made keep theirs.
    void SetRoundDetail(float share) { roundDetail_ = std::clamp(share, 0.25f, 1.0f); }

private:
    float roundDetail_ = 1.0f;
    using Key = std::tuple<int, int, int, int, int>;
    std::map<Key, std::shared_ptr<const Mesh>> meshes_;
};

} // namespace qb

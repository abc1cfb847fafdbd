#pragma once
// MeshLibrary: the engine's shared procedural meshes. Every renderer asking for a box of
// the same size gets the same Mesh, so the GPU holds one copy and draws them as one batch.
#include "engine/core/Engine.h"
#include "engine/view/Mesh.h"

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

private:
    using Key = std::tuple<int, int, int, int, int>;
    std::map<Key, std::shared_ptr<const Mesh>> meshes_;
};

} // namespace qb

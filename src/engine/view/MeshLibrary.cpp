#include "engine/view/MeshLibrary.h"

#include <cmath>

namespace qb {

QB_ENGINE_SYSTEM(MeshLibrary, 50);

std::shared_ptr<const Mesh> MeshLibrary::Get(MeshKind kind, Vec3 size, int segments) {
    if (kind == MeshKind::None)
        return nullptr;
    auto q = [](float v) { return int(std::lround(v * 10000.0f)); };
    const Key key{int(kind), q(size.x), q(size.y), q(size.z), segments};
    auto it = meshes_.find(key);
    if (it != meshes_.end())
        return it->second;
    auto m = std::make_shared<const Mesh>(MakeMesh(kind, size, segments));
    meshes_.emplace(key, m);
    return m;
}

} // namespace qb

/*
 * Finds a shape by kind, rounded size and segment count, builds it with MakeMesh on a miss and
 * keeps it in the map for later callers.
 */
#include "engine/view/MeshLibrary.h"

#include <algorithm>
#include <cmath>

namespace qb {

QB_ENGINE_SYSTEM(MeshLibrary, 50);

std::shared_ptr<const Mesh> MeshLibrary::Get(MeshKind kind, Vec3 size, int segments) {
    if (kind == MeshKind::None)
        return nullptr;
    const bool round = kind == MeshKind::Sphere || kind == MeshKind::Capsule ||
                       kind == MeshKind::Cylinder || kind == MeshKind::Cone;
    if (roundDetail_ < 1.0f && round) {
        const int full = segments > 0 ? segments : 24; // MakeMesh's default
        // At share 0.25 a 24-step shape would get 6 and is held at 8; one asking for 6 keeps 6.
        segments = std::max(std::min(full, 8), int(std::lround(float(full) * roundDetail_)));
    }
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

#pragma once
// Mesh: triangle data for drawing (positions, normals, texture coordinates, vertex colours,
// indices) and the procedural shapes the game's art is built from. Data only: the renderer
// uploads a mesh once and keys its GPU copy by the mesh's address, so a mesh that is drawn
// must not change after its first frame (build a new one instead).
//
// Shapes are centred on the origin with Y up; sizes are in metres:
//   Box       size = full extents x, y, z
//   Sphere    size.x = diameter
//   Capsule   size.x = diameter, size.y = total height (caps included, at least the diameter)
//   Cylinder  size.x = diameter, size.y = height
//   Cone      size.x = base diameter, size.y = height, apex up
//   Plane     size.x by size.z on the XZ plane, facing +Y
//   Ramp      a wedge of size x, y, z rising from the front (-Z) to full height at the back (+Z)
#include "engine/core/Math.h"
#include "engine/view/BoundingBox.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qb {

enum class MeshKind { None, Box, Sphere, Capsule, Cylinder, Cone, Plane, Ramp };

/// "box", "sphere", … (lower case) for content and the inspector.
const char* MeshKindName(MeshKind k);
bool ParseMeshKind(std::string_view name, MeshKind& out);

struct Mesh {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Vec4> colors; ///< per vertex, multiplied with the material colour; all 1 by default
    std::vector<uint32_t> indices; ///< three per triangle, counter-clockwise seen from outside
    BoundingBox bounds;

    int vertexCount() const { return int(positions.size()); }
    int triangleCount() const { return int(indices.size() / 3); }
    /// Recomputes `bounds` from the positions.
    void RecalculateBounds();
};

/// Builds a shape; `segments` is the number of steps around round shapes (8..64, 0 = default).
Mesh MakeMesh(MeshKind kind, Vec3 size, int segments = 0);

/// One piece of a merged mesh: a mesh placed by a matrix and tinted by a colour.
struct MeshPart {
    const Mesh* mesh = nullptr;
    Mat4 transform{1};
    Color color{};
};
/// Joins parts into one mesh (one draw call for a whole house or fence).
Mesh MergeMeshes(const std::vector<MeshPart>& parts, std::string name = "merged");

} // namespace qb

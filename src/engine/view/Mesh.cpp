/*
 * Builds the procedural shapes and joins meshes into one. MakeMesh tidies the size and step count,
 * lets one shape function append vertices and triangles to a Builder, then fixes the winding and
 * measures the bounds. Shape functions may list corners in either turning direction, but their
 * normals must face outward, because FixWinding decides from those. MergeMeshes bakes each part's
 * matrix and tint into the vertices and renumbers the indices.
 */
#include "engine/view/Mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qb {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct Builder {
    Mesh m;
    // Appends to all four vertex arrays at once, so they stay the same length and one index serves
    // them all. A zero normal can't be normalised and becomes straight up.
    uint32_t Vertex(Vec3 p, Vec3 n, Vec2 uv) {
        m.positions.push_back(p);
        m.normals.push_back(glm::length(n) > 0 ? glm::normalize(n) : Vec3(0, 1, 0));
        m.uvs.push_back(uv);
        m.colors.emplace_back(1.0f);
        return uint32_t(m.positions.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    /// A flat quad from four corners in order around it.
    void FlatQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
        Quad(Vertex(a, n, {0, 0}), Vertex(b, n, {1, 0}), Vertex(c, n, {1, 1}),
             Vertex(d, n, {0, 1}));
    }

    /// Revolves a profile about Y: points (radius, y) with 2D normals (outward, up).
    struct ProfilePoint {
        float r, y;
        Vec2 n;
    };
    // Each profile point becomes a ring of segs + 1 vertices; the last sits on the first but has u
    // = 1, so the texture closes without running backwards. Neighbouring bands share a ring and
    // shade smoothly across it.
    void Lathe(const std::vector<ProfilePoint>& profile, int segs) {
        const uint32_t base = uint32_t(m.positions.size());
        for (size_t i = 0; i < profile.size(); ++i) {
            const auto& p = profile[i];
            const float v = profile.size() > 1 ? float(i) / float(profile.size() - 1) : 0;
            for (int j = 0; j <= segs; ++j) {
                const float a = 2 * kPi * float(j) / float(segs);
                const float c = std::cos(a), s = std::sin(a);
                Vertex({p.r * c, p.y, p.r * s}, {p.n.x * c, p.n.y, p.n.x * s},
                       {float(j) / float(segs), 1 - v});
            }
        }
        const uint32_t row = uint32_t(segs + 1);
        for (size_t i = 0; i + 1 < profile.size(); ++i)
            for (int j = 0; j < segs; ++j) {
                // With 24 steps a row holds 25 vertices, so from base 0 the cell i = 1, j = 2
                // starts at 27 and joins 27, 28, 53 and 52.
                const uint32_t a = base + uint32_t(i) * row + uint32_t(j);
                Quad(a, a + 1, a + row + 1, a + row);
            }
    }
    /// A flat disc at height y facing up (+1) or down (-1).
    void Disc(float r, float y, float facing, int segs) {
        const Vec3 n{0, facing, 0};
        // The disc has vertices of its own, even where its rim meets a wall, so the edge keeps two
        // normals and shades as a sharp corner.
        const uint32_t centre = Vertex({0, y, 0}, n, {0.5f, 0.5f});
        const uint32_t first = uint32_t(m.positions.size());
        for (int j = 0; j <= segs; ++j) {
            const float a = 2 * kPi * float(j) / float(segs);
            Vertex({r * std::cos(a), y, r * std::sin(a)}, n,
                   {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        for (int j = 0; j < segs; ++j)
            Tri(centre, first + uint32_t(j), first + uint32_t(j) + 1);
    }

    /// Makes every triangle counter-clockwise as seen from the side its normals face, so
    /// back-face culling works whatever order a shape was written in.
    void FixWinding() {
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            uint32_t& a = m.indices[t];
            uint32_t& b = m.indices[t + 1];
            uint32_t& c = m.indices[t + 2];
            const Vec3 face =
                glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
            const Vec3 avg = m.normals[a] + m.normals[b] + m.normals[c];
            // A negative dot product means the triangle runs clockwise seen from its normals'
            // side; swapping two corners reverses it. Triangles without area, as at a sphere's
            // poles, show nothing either way.
            if (glm::dot(face, avg) < 0)
                std::swap(b, c);
        }
    }
};

void MakeBox(Builder& b, Vec3 size) {
    const Vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float sgn : {1.0f, -1.0f}) {
            Vec3 n{0};
            n[axis] = sgn;
            // The other two axes follow in cyclic order, so for Y (1) u is Z (2) and v is X (0).
            // Negative faces come out reversed and FixWinding turns them.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            auto corner = [&](float su, float sv) {
                Vec3 p{0};
                p[axis] = sgn * h[axis];
                p[u] = su * h[u];
                p[v] = sv * h[v];
                return p;
            };
            b.FlatQuad(corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1), n);
        }
}

void MakeSphere(Builder& b, float radius, int segs) {
    const int rings = std::max(4, segs / 2);
    std::vector<Builder::ProfilePoint> prof;
    for (int i = 0; i <= rings; ++i) {
        const float phi = kPi * float(i) / float(rings);
        prof.push_back(
            {radius * std::sin(phi), radius * std::cos(phi), {std::sin(phi), std::cos(phi)}});
    }
    b.Lathe(prof, segs);
}

void MakeCapsule(Builder& b, float radius, float height, int segs) {
    // Half the length of the straight part: a capsule 1 wide and 3 tall has radius 0.5 and c = 1.
    // At 0 the two caps meet and form a sphere.
    const float c = std::max(0.0f, height * 0.5f - radius);
    const int quarter = std::max(2, segs / 4);
    std::vector<Builder::ProfilePoint> prof;
    for (int i = 0; i <= quarter; ++i) {
        const float phi = 0.5f * kPi * float(i) / float(quarter);
        prof.push_back(
            {radius * std::sin(phi), c + radius * std::cos(phi), {std::sin(phi), std::cos(phi)}});
    }
    // Starts again at the equator, now at -c, with the same outward normal as the row before; the
    // band Lathe puts between these two rows is the straight wall.
    for (int i = 0; i <= quarter; ++i) {
        const float phi = 0.5f * kPi + 0.5f * kPi * float(i) / float(quarter);
        prof.push_back(
            {radius * std::sin(phi), -c + radius * std::cos(phi), {std::sin(phi), std::cos(phi)}});
    }
    b.Lathe(prof, segs);
}

void MakeCylinder(Builder& b, float radius, float height, int segs) {
    const float h = height * 0.5f;
    b.Lathe({{radius, h, {1, 0}}, {radius, -h, {1, 0}}}, segs);
    b.Disc(radius, h, 1, segs);
    b.Disc(radius, -h, -1, segs);
}

void MakeCone(Builder& b, float radius, float height, int segs) {
    const float h = height * 0.5f;
    // At right angles to the slant, which runs (radius, -height) in the profile: radius 3 and
    // height 4 give the normal (0.8, 0.6).
    const Vec2 n = glm::normalize(Vec2(height, radius));
    // The apex row has radius 0; its normals keep the slant so the tip shades smoothly.
    b.Lathe({{0, h, n}, {radius, -h, n}}, segs);
    b.Disc(radius, -h, -1, segs);
}

void MakePlane(Builder& b, Vec3 size, int segs) {
    const int n = std::max(1, segs);
    const float w = size.x, d = size.z;
    const uint32_t base = uint32_t(b.m.positions.size());
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            const float u = float(j) / float(n), v = float(i) / float(n);
            // Texture coordinates are in metres instead of 0 to 1, so a 10 by 4 plane reaches (10,
            // 4) and the pattern's scale doesn't depend on the size.
            b.Vertex({(u - 0.5f) * w, 0, (v - 0.5f) * d}, {0, 1, 0}, {u * w, v * d});
        }
    const uint32_t row = uint32_t(n + 1);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const uint32_t a = base + uint32_t(i) * row + uint32_t(j);
            b.Quad(a, a + 1, a + row + 1, a + row);
        }
}

void MakeRamp(Builder& b, Vec3 size) {
    const Vec3 h = size * 0.5f;
    const Vec3 fbl{-h.x, -h.y, -h.z}, fbr{h.x, -h.y, -h.z}; // front bottom edge
    const Vec3 bbl{-h.x, -h.y, h.z}, bbr{h.x, -h.y, h.z};   // back bottom edge
    const Vec3 btl{-h.x, h.y, h.z}, btr{h.x, h.y, h.z};     // back top edge
    b.FlatQuad(fbl, fbr, bbr, bbl, {0, -1, 0});
    b.FlatQuad(bbl, bbr, btr, btl, {0, 0, 1});
    // The slope climbs along (0, y, z), so (0, z, -y) is at right angles to it: height 3 and depth
    // 4 give (0, 0.8, -0.6), up and to the front.
    const Vec3 slope = glm::normalize(Vec3(0, size.z, -size.y));
    b.FlatQuad(fbl, fbr, btr, btl, slope);
    for (float sx : {-1.0f, 1.0f}) {
        const Vec3 n{sx, 0, 0};
        b.Tri(b.Vertex({sx * h.x, -h.y, -h.z}, n, {0, 0}),
              b.Vertex({sx * h.x, -h.y, h.z}, n, {1, 0}),
              b.Vertex({sx * h.x, h.y, h.z}, n, {1, 1}));
    }
}

} // namespace

// ParseMeshKind compares against these names, so a new kind needs a case here and an entry in its
// list.
const char* MeshKindName(MeshKind k) {
    switch (k) {
    case MeshKind::None:
        return "none";
    case MeshKind::Box:
        return "box";
    case MeshKind::Sphere:
        return "sphere";
    case MeshKind::Capsule:
        return "capsule";
    case MeshKind::Cylinder:
        return "cylinder";
    case MeshKind::Cone:
        return "cone";
    case MeshKind::Plane:
        return "plane";
    case MeshKind::Ramp:
        return "ramp";
    }
    return "none";
}

bool ParseMeshKind(std::string_view name, MeshKind& out) {
    for (MeshKind k : {MeshKind::None, MeshKind::Box, MeshKind::Sphere, MeshKind::Capsule,
                       MeshKind::Cylinder, MeshKind::Cone, MeshKind::Plane, MeshKind::Ramp})
        if (name == MeshKindName(k)) {
            out = k;
            return true;
        }
    return false;
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds = {};
        return;
    }
    // Starting from the first point and not from zero keeps the origin out: x from 5 to 7 stays 5
    // to 7.
    Vec3 lo = positions[0], hi = positions[0];
    for (const Vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bounds = BoundingBox::FromMinMax(lo, hi);
}

Mesh MakeMesh(MeshKind kind, Vec3 size, int segments) {
    // Zero or less takes 24, 2 rises to 3 (the fewest steps that enclose an area) and 500 drops to
    // 128.
    const int segs = segments <= 0 ? 24 : std::clamp(segments, 3, 128);
    size = glm::max(size, Vec3(0));
    Builder b;
    switch (kind) {
    case MeshKind::None:
        break;
    case MeshKind::Box:
        MakeBox(b, size);
        break;
    case MeshKind::Sphere:
        MakeSphere(b, size.x * 0.5f, segs);
        break;
    case MeshKind::Capsule:
        MakeCapsule(b, size.x * 0.5f, std::max(size.y, size.x), segs);
        break;
    case MeshKind::Cylinder:
        MakeCylinder(b, size.x * 0.5f, size.y, segs);
        break;
    case MeshKind::Cone:
        MakeCone(b, size.x * 0.5f, size.y, segs);
        break;
    case MeshKind::Plane:
        // A plane is flat however many cells it has, so its default is 1 cell instead of 24 by 24.
        MakePlane(b, size, segments <= 0 ? 1 : segs);
        break;
    case MeshKind::Ramp:
        MakeRamp(b, size);
        break;
    }
    b.FixWinding();
    b.m.name = MeshKindName(kind);
    b.m.RecalculateBounds();
    // b.m is a member and not a local variable, so a plain return would copy its arrays.
    return std::move(b.m);
}

Mesh MergeMeshes(const std::vector<MeshPart>& parts, std::string name) {
    Mesh out;
    out.name = std::move(name);
    for (const MeshPart& part : parts) {
        if (!part.mesh)
            continue;
        const Mesh& m = *part.mesh;
        const uint32_t base = uint32_t(out.positions.size());
        // The inverse transpose keeps normals at right angles under uneven scale: stretching x by
        // 2 turns the direction (1, 1, 0) into (0.5, 1, 0), not (2, 1, 0).
        const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(part.transform)));
        const Vec4 tint{part.color.r, part.color.g, part.color.b, part.color.a};
        for (size_t i = 0; i < m.positions.size(); ++i) {
            out.positions.push_back(Vec3(part.transform * Vec4(m.positions[i], 1)));
            Vec3 n = i < m.normals.size() ? normalMat * m.normals[i] : Vec3(0, 1, 0);
            out.normals.push_back(glm::length(n) > 0 ? glm::normalize(n) : Vec3(0, 1, 0));
            out.uvs.push_back(i < m.uvs.size() ? m.uvs[i] : Vec2(0));
            out.colors.push_back((i < m.colors.size() ? m.colors[i] : Vec4(1)) * tint);
        }
        // A mirroring matrix flips the winding; undo it so culling still sees the outside.
        const bool mirrored = glm::determinant(glm::mat3(part.transform)) < 0;
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            // If earlier parts hold 24 vertices, triangle 0, 1, 2 becomes 24, 25, 26, or 24, 26,
            // 25 when mirrored.
            out.indices.push_back(base + m.indices[t]);
            out.indices.push_back(base + m.indices[t + (mirrored ? 2 : 1)]);
            out.indices.push_back(base + m.indices[t + (mirrored ? 1 : 2)]);
        }
    }
    out.RecalculateBounds();
    return out;
}

} // namespace qb

// Procedural meshes: sizes, normals and outward-facing triangles.
#include "engine/view/Mesh.h"
#include "engine/view/MeshLibrary.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

// Generated geometry is checked by its numbers: bounds against a table of expected sizes, and
// winding by comparing each triangle's cross product with a direction known to point outwards.
// Merging is checked the same way, with one copy mirrored. The mesh library test then counts
// triangles before and after the round detail is lowered, so its order of calls matters. Kind
// names are converted to text and back.
struct ShapeCase {
    MeshKind kind;
    Vec3 size;
    Vec3 expectedSize; // of the bounds
    bool convex;
};

// The requested size is not always the resulting one. A sphere takes its diameter from x alone, so
// {2, 0, 0} gives 2 on every axis; capsules, cylinders and cones use x as diameter and y as
// height.
const ShapeCase kShapes[] = {
    {MeshKind::Box, {1, 2, 3}, {1, 2, 3}, true},
    {MeshKind::Sphere, {2, 0, 0}, {2, 2, 2}, true},
    {MeshKind::Capsule, {1, 3, 0}, {1, 3, 1}, true},
    {MeshKind::Capsule, {2, 1, 0}, {2, 2, 2}, true}, // never shorter than its diameter
    {MeshKind::Cylinder, {1, 2, 0}, {1, 2, 1}, true},
    {MeshKind::Cone, {2, 3, 0}, {2, 3, 2}, true},
    {MeshKind::Plane, {4, 0, 6}, {4, 0, 6}, false},
    {MeshKind::Ramp, {2, 1, 4}, {2, 1, 4}, true},
};

TEST(ProceduralMesh, ShapesHaveTheirSizeAndFaceOutwards) {
    for (const ShapeCase& c : kShapes) {
        const Mesh m = MakeMesh(c.kind, c.size, 16);
        const std::string what = MeshKindName(c.kind);
        // An assertion that stops the test, because the code below divides by the vertex count and
        // indexes the arrays.
        ASSERT_GT(m.triangleCount(), 0) << what;
        ASSERT_EQ(m.normals.size(), m.positions.size()) << what;
        ASSERT_EQ(m.uvs.size(), m.positions.size()) << what;
        ASSERT_EQ(m.colors.size(), m.positions.size()) << what;
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(m.bounds.size()[a], c.expectedSize[a], 1e-4f) << what << " axis " << a;
        EXPECT_NEAR(glm::length(m.bounds.center), 0, 1e-4f) << what << " is centred";
        for (const Vec3& n : m.normals)
            EXPECT_NEAR(glm::length(n), 1, 1e-4f) << what;
        // Stops at a bad index, since these indices are used to read positions further down.
        for (uint32_t i : m.indices)
            ASSERT_LT(i, uint32_t(m.vertexCount())) << what;
        // Every non-degenerate triangle winds counter-clockwise seen from outside.
        // (Measured from the vertices' mean, a point inside every convex shape here.)
        Vec3 inside{0};
        for (const Vec3& p : m.positions)
            inside += p / float(m.vertexCount());
        int checked = 0;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                       cc = m.positions[m.indices[t + 2]];
            // For corners in counter-clockwise order the cross product points towards the viewer,
            // so on a correct triangle it points out of the shape.
            const Vec3 face = glm::cross(b - a, cc - a);
            // A triangle with no area has no direction; its dot product would be about 0 and fail
            // the check below.
            if (glm::length(face) < 1e-8f)
                continue;
            // The plane is flat, so its mean point lies in the surface and gives no outward
            // direction. Up is used instead.
            const Vec3 outward = c.convex ? (a + b + cc) / 3.0f - inside : Vec3(0, 1, 0);
            EXPECT_GT(glm::dot(face, outward), 0) << what << " triangle " << t / 3;
            ++checked;
        }
        // Without this, a mesh made only of skipped triangles would pass.
        EXPECT_GT(checked, 0) << what;
    }
}

TEST(ProceduralMesh, MergedMeshesKeepPlacementTintAndWinding) {
    const Mesh box = MakeMesh(MeshKind::Box, Vec3(1));
    Mat4 right = glm::translate(Mat4(1), Vec3(2, 0, 0));
    // The scale applies first and the move second, so the box is flipped about its own centre and
    // then placed at x = -2. A negative scale on one axis reverses the winding, which the merge
    // has to undo.
    Mat4 mirrored = glm::scale(glm::translate(Mat4(1), Vec3(-2, 0, 0)), Vec3(-1, 1, 1));
    const Mesh m = MergeMeshes({{&box, right, {1, 0, 0, 1}}, {&box, mirrored, {0, 0, 1, 1}}});
    EXPECT_EQ(m.vertexCount(), 2 * box.vertexCount());
    EXPECT_EQ(m.triangleCount(), 2 * box.triangleCount());
    // Unit boxes centred at -2 and 2 reach half a unit further, to -2.5 and 2.5.
    EXPECT_NEAR(m.bounds.min().x, -2.5f, 1e-5f);
    EXPECT_NEAR(m.bounds.max().x, 2.5f, 1e-5f);
    // Vertices keep the order of the list, so the first one is red and the last one blue.
    EXPECT_EQ(m.colors.front(), Vec4(1, 0, 0, 1));
    EXPECT_EQ(m.colors.back(), Vec4(0, 0, 1, 1));
    // The mirrored copy still faces outwards from its own centre.
    for (size_t t = m.indices.size() / 2; t < m.indices.size(); t += 3) {
        const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                   c = m.positions[m.indices[t + 2]];
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - Vec3(-2, 0, 0)), 0);
    }
}

TEST(ProceduralMesh, KindNamesRoundTrip) {
    for (MeshKind k : {MeshKind::None, MeshKind::Box, MeshKind::Sphere, MeshKind::Capsule,
                       MeshKind::Cylinder, MeshKind::Cone, MeshKind::Plane, MeshKind::Ramp}) {
        // Parsing writes its result here and reports success through the return value.
        MeshKind back = MeshKind::Box;
        ASSERT_TRUE(ParseMeshKind(MeshKindName(k), back));
        EXPECT_EQ(back, k);
    }
    MeshKind out;
    EXPECT_FALSE(ParseMeshKind("teapot", out));
}

// Slow GL's lower detail: round shapes get fewer segments (never under 8 around), flat and
// boxy ones keep theirs, and the meshes made before the change stay as they are.
TEST(ProceduralMesh, LowerRoundDetailMakesFewerTrianglesForRoundShapesOnly) {
    Engine engine(EngineDef{});
    MeshLibrary lib(engine);
    struct Case {
        MeshKind kind;
        Vec3 size;
        int segments;
        bool fewer;
    };
    // Zero segments asks for the default count. The sphere with 8 is already at the floor, so it
    // must keep its triangles.
    const Case cases[] = {
        {MeshKind::Sphere, {1, 0, 0}, 0, true},   {MeshKind::Sphere, {1, 0, 0}, 32, true},
        {MeshKind::Cylinder, {1, 2, 0}, 0, true}, {MeshKind::Cone, {1, 2, 0}, 24, true},
        {MeshKind::Capsule, {1, 2, 0}, 0, true},  {MeshKind::Sphere, {1, 0, 0}, 8, false},
        {MeshKind::Box, {1, 1, 1}, 0, false},     {MeshKind::Plane, {4, 0, 4}, 0, false},
        {MeshKind::Plane, {4, 0, 4}, 6, false},   {MeshKind::Ramp, {1, 1, 2}, 0, false},
    };
    // Full-detail counts, taken before the setting changes and matched to the cases by index.
    std::vector<int> full;
    for (const Case& c : cases)
        full.push_back(lib.Get(c.kind, c.size, c.segments)->triangleCount());
    // Held across the change to show that the new setting affects later requests and not meshes
    // already handed out.
    const auto kept = lib.Get(MeshKind::Sphere, {1, 0, 0}, 0);
    lib.SetRoundDetail(0.5f);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const int now = lib.Get(c.kind, c.size, c.segments)->triangleCount();
        const std::string what =
            std::string(MeshKindName(c.kind)) + " with " + std::to_string(c.segments) + " segments";
        // Half is an upper limit, not an exact count: a shape divided both around and along its
        // height can lose more than half.
        if (c.fewer)
            EXPECT_LE(now, full[i] / 2) << what;
        else
            EXPECT_EQ(now, full[i]) << what;
    }
    EXPECT_EQ(kept->triangleCount(), full[0]) << "a mesh already made does not change";
    // Restoring the detail must give the full count again, not the reduced mesh made in between.
    lib.SetRoundDetail(1.0f);
    EXPECT_EQ(lib.Get(MeshKind::Sphere, {1, 0, 0}, 0)->triangleCount(), full[0]);
}

} // namespace
} // namespace qb

/*
 * Checks raycasts, overlaps and sphere casts against shapes with known positions, so that each
 * expected hit can be worked out by hand. Most query tests run no step at all: the query has to
 * see objects that were only just created. The tests that change a shape or drive a joint do step,
 * because the world takes in changed fields there and the bounds are read afterwards.
 */
#include "PhysicsTestScene.h"

#include "engine/physics/ConfigurableJoint.h"

#include <cmath>
#include <functional>

namespace qb::test {

using QueryTest = PhysicsFixture;

// Compares the hit on a mesh with plain trigonometry and then asks the same of a rotated box,
// whose top face has the same slope and so must give the same normal.
TEST_F(QueryTest, RaycastOnARampReturnsTheRampsNormal) {
    // A 20° ramp as a triangle mesh rising towards +z.
    GameObject* ramp = Make("Ramp");
    auto* mesh = ramp->AddComponent<MeshCollider>();
    const float slope = glm::radians(20.0f);
    const float rise = 10 * std::tan(slope);
    mesh->vertices = {{-5, 0, 0}, {5, 0, 0}, {5, rise, 10}, {-5, rise, 10}};
    // Both triangles are wound so that their normals point up and towards -z, for example (v2 -
    // v0) x (v1 - v0) = (0, 100, -10 * rise). The ray from above meets that front side.
    mesh->triangles = {0, 2, 1, 0, 3, 2};
    RaycastHit hit;
    // Halfway along, at z = 5, the surface is 5 * tan(20°) = 1.82 high, so the ray from y = 10
    // travels 8.18. The later ray of length 5 ends at y = 5, still above it.
    ASSERT_TRUE(Physics::Raycast({0, 10, 5}, {0, -1, 0}, hit, 20));
    EXPECT_EQ(hit.collider, mesh);
    EXPECT_NEAR(hit.point.y, 5 * std::tan(slope), 1e-3f);
    EXPECT_NEAR(hit.distance, 10 - 5 * std::tan(slope), 1e-3f);
    // About (0, 0.94, -0.34): the slope rises towards +z, so its normal leans back towards -z.
    const Vec3 expected(0, std::cos(slope), -std::sin(slope));
    EXPECT_NEAR(glm::dot(hit.normal, expected), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::degrees(std::acos(hit.normal.y)), 20.0f, 0.05f);

    // Too short a ray misses; a turned box ramp answers the same way.
    EXPECT_FALSE(Physics::Raycast({0, 10, 5}, {0, -1, 0}, hit, 5));
    GameObject* board = Box("Board", {30, 0, 0}, {4, 0.2f, 10});
    // The negative angle about x lifts the +z end of the board, as on the mesh ramp.
    board->transform().SetRotation(glm::angleAxis(-slope, Vec3(1, 0, 0)));
    ASSERT_TRUE(Physics::Raycast({30, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Board");
    EXPECT_NEAR(glm::dot(hit.normal, expected), 1.0f, 1e-3f);
}

// The water's top at y = 2 lies above the ground's at y = 0, so the name of the first hit tells
// whether the trigger was counted.
TEST_F(QueryTest, RaycastCountsTriggersOnlyWhenAsked) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Box("Water", {0, 1, 0}, {4, 2, 4}, true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 100, Physics::kAllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 100, Physics::kAllLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->gameObject().name(), "Water");
    // A call that names no trigger interaction follows this global switch, as the next raycast
    // shows.
    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
}

// The two points given to OverlapCapsule are the centres of the end spheres, not the tips of the
// capsule, so the shape reaches one radius beyond each of them.
TEST_F(QueryTest, OverlapCapsuleFindsTheGroundUnderAStandingDog) {
    GameObject* ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Box("Wall", {5, 1, 0}, {1, 2, 10});
    const uint32_t groundMask = 1u << 0;
    struct Probe {
        Vec3 feet;
        size_t expected;
    };
    // The probe runs from the feet up by height + radius and reaches radius below the feet.
    const float radius = 0.3f, height = 1.6f;
    // The lowest points are -0.3, -0.05 and 0.2 against a ground at y = 0, giving hit, hit and
    // miss. The middle case would miss if the points were taken as the capsule's tips.
    for (Probe p : {Probe{{0, 0.0f, 0}, 1}, Probe{{0, 0.25f, 0}, 1}, Probe{{0, 0.5f, 0}, 0}}) {
        auto hits = Physics::OverlapCapsule(p.feet, p.feet + Vec3(0, height + radius, 0), radius,
                                            groundMask);
        ASSERT_EQ(hits.size(), p.expected) << "feet at " << p.feet.y;
        if (p.expected) {
            EXPECT_EQ(hits[0], ground->GetComponent<Collider>());
        }
    }
    // Lying down against the wall, low enough to touch the ground too.
    EXPECT_EQ(Physics::OverlapCapsule({4, 0.2f, 0}, {4.8f, 0.2f, 0}, 0.3f, groundMask).size(), 2u);
    // At y = 1 the capsule's underside is at 0.7, clear of the ground, while its far end at x =
    // 5.1 is still past the wall's face at 4.5. The one above, at y = 0.2, reaches down to -0.1
    // and finds both.
    EXPECT_EQ(Physics::OverlapCapsule({4, 1, 0}, {4.8f, 1, 0}, 0.3f, groundMask).size(), 1u);
}

// The dog's capsule stands between the start and the wall, with its front at z = 1.7. The last
// argument of SphereCast decides whether bodies such as the dog are passed over.
TEST_F(QueryTest, SphereCastStopsTheSphereShortOfAWallAndCanPassBodies) {
    Box("Wall", {0, 1, 5}, {4, 2, 0.2f});
    GameObject* dog = Capsule("Dog", {0, 1, 2});
    dog->GetComponent<Rigidbody>()->isKinematic = true;
    RaycastHit hit;
    // A sphere of 0.25 m along +z from the origin: the body comes first.
    ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.25f, {0, 0, 1}, hit, 10));
    EXPECT_EQ(hit.collider->gameObject().name(), "Dog");
    // Static geometry only: it passes the body and stops 0.25 m before the wall's face.
    ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.25f, {0, 0, 2}, hit, 10,
                                    Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore,
                                    true));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
    // The distance is what the sphere's centre travels, 4.9 - 0.25 = 4.65. The direction passed in
    // has length 2, so this also shows that its length does not scale the distance.
    EXPECT_NEAR(hit.distance, 4.9f - 0.25f, 0.05f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    // Too short, masked out, or beside the wall: no hit.
    EXPECT_FALSE(Physics::SphereCast({0, 1, 0}, 0.25f, {0, 0, 1}, hit, 4, Physics::kAllLayers,
                                     QueryTriggerInteraction::Ignore, true));
    EXPECT_FALSE(Physics::SphereCast({0, 1, 0}, 0.25f, {0, 0, 1}, hit, 10, 1u << 3));
    // At x = 3 the sphere spans 2.75 to 3.25 and misses the wall, which ends at x = 2. At x = 2.2,
    // in the last check, it spans from 1.95 and is stopped.
    EXPECT_FALSE(Physics::SphereCast({3, 1, 0}, 0.25f, {0, 0, 1}, hit, 10));
    // A sphere that would graze the wall's edge is stopped by it.
    EXPECT_TRUE(Physics::SphereCast({2.2f, 1, 0}, 0.25f, {0, 0, 1}, hit, 10));
}

// Writes the fields of a live capsule and expects its bounds to follow after one step, with no
// call to announce the change.
TEST_F(QueryTest, CapsuleShapeChangesAtRunTime) {
    GameObject* dog = Make("Dog");
    auto* cap = dog->AddComponent<CapsuleCollider>();
    cap->radius = 0.3f;
    cap->height = 1.6f;
    Steps(1);
    // Extents are half sizes, so a height of 1.6 gives 0.8.
    Bounds b = cap->bounds();
    EXPECT_NEAR(b.extents.y, 0.8f, 1e-3f);
    EXPECT_NEAR(b.center.y, 0.0f, 1e-3f);
    // The jump raises the centre; turning the axis lays the capsule down.
    cap->center += Vec3(0, 0.54f, 0);
    Steps(1);
    EXPECT_NEAR(cap->bounds().center.y, 0.54f, 1e-3f);
    // Axis 2 is z: the half height of 0.8 moves from y to z, and y keeps only the radius of 0.3.
    cap->direction = 2;
    Steps(1);
    EXPECT_NEAR(cap->bounds().extents.z, 0.8f, 1e-3f);
    EXPECT_NEAR(cap->bounds().extents.y, 0.3f, 1e-3f);
}

// Every field of the simple shapes is noticed by the next step (each shape checks its own
// fields against what the world has).
TEST_F(QueryTest, EveryShapeFieldChangesAtRunTime) {
    // One row per field: make adds a shape with its default values, change writes a single field,
    // and the bounds expected afterwards follow. The extents are half sizes, so a box size of {2,
    // 4, 6} becomes {1, 2, 3}.
    struct Case {
        const char* what;
        std::function<Collider*(GameObject*)> make;
        std::function<void(Collider*)> change;
        Vec3 centre, extents; // bounds after the change
    };
    // Expected values that the change does not touch come from the default shapes: unit box,
    // sphere of radius 0.5, capsule of radius 0.5 and height 2. That is why a capsule radius of
    // 0.8 leaves the y extent at 1.
    const std::vector<Case> cases = {
        {"box size",
         [](GameObject* g) { return g->AddComponent<BoxCollider>(); },
         [](Collider* c) {
             static_cast<BoxCollider*>(c)->size = {2, 4, 6};
         },
         {0, 0, 0},
         {1, 2, 3}},
        {"box centre",
         [](GameObject* g) { return g->AddComponent<BoxCollider>(); },
         [](Collider* c) {
             static_cast<BoxCollider*>(c)->center = {0, 2, 0};
         },
         {0, 2, 0},
         {0.5f, 0.5f, 0.5f}},
        {"sphere radius",
         [](GameObject* g) { return g->AddComponent<SphereCollider>(); },
         [](Collider* c) { static_cast<SphereCollider*>(c)->radius = 2; },
         {0, 0, 0},
         {2, 2, 2}},
        {"sphere centre",
         [](GameObject* g) { return g->AddComponent<SphereCollider>(); },
         [](Collider* c) {
             static_cast<SphereCollider*>(c)->center = {1, 0, 0};
         },
         {1, 0, 0},
         {0.5f, 0.5f, 0.5f}},
        {"capsule radius",
         [](GameObject* g) { return g->AddComponent<CapsuleCollider>(); },
         [](Collider* c) { static_cast<CapsuleCollider*>(c)->radius = 0.8f; },
         {0, 0, 0},
         {0.8f, 1.0f, 0.8f}},
        {"capsule height",
         [](GameObject* g) { return g->AddComponent<CapsuleCollider>(); },
         [](Collider* c) { static_cast<CapsuleCollider*>(c)->height = 4; },
         {0, 0, 0},
         {0.5f, 2.0f, 0.5f}},
    };
    for (const Case& k : cases) {
        GameObject* go = Make(k.what);
        Collider* c = k.make(go);
        // This step gives the world the default shape first. Without it the change would be part
        // of the collider's creation and would not test whether a later write is noticed.
        Steps(1);
        k.change(c);
        Steps(1);
        const Bounds b = c->bounds();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(b.center[i], k.centre[i], 0.05f) << k.what;
            EXPECT_NEAR(b.extents[i], k.extents[i], 0.05f) << k.what;
        }
        // Each case builds its object at the origin, so the old one is removed before the next is
        // made.
        Destroy(go);
        Frames(1);
    }
}

// A sled is towed by a joint, then released. Gravity is off and there is no ground, so only the
// joint can move the sled.
TEST_F(QueryTest, JointConnectsAndDisconnects) {
    Physics::SetGravity({0, 0, 0});
    GameObject* dog = Make("Dog");
    dog->AddComponent<SphereCollider>();
    auto* dogBody = dog->AddComponent<Rigidbody>();
    // The gap is checked along the world axes, so the dog must not be turned by the pull of a sled
    // 2 m behind it.
    dogBody->SetFreezeRotation(true);
    GameObject* sled = Make("Sled");
    sled->transform().SetPosition({0, 0, -2});
    sled->AddComponent<BoxCollider>();
    auto* sledBody = sled->AddComponent<Rigidbody>();
    auto* joint = sled->AddComponent<ConfigurableJoint>();
    Steps(1);
    EXPECT_FALSE(joint->isConnected());

    joint->SetConnectedBody(dogBody);
    // The joint reports its connection straight after the setter, before a step has run.
    EXPECT_TRUE(joint->isConnected());
    for (int i = 0; i < 50; ++i) {
        // Set again before every step, as the sled's mass would otherwise slow the dog down.
        dogBody->SetVelocity({3, 0, 0});
        Steps(1);
    }
    Vec3 gap = sled->transform().position() - dog->transform().position();
    EXPECT_NEAR(gap.z, -2.0f, 0.1f) << "the sled keeps its place behind the dog";
    EXPECT_NEAR(gap.x, 0.0f, 0.1f);
    EXPECT_GT(sled->transform().position().x, 1.0f) << "the dog pulled the sled";

    joint->SetConnectedBody(nullptr);
    EXPECT_FALSE(joint->isConnected());
    // Clears the speed left over from towing; without gravity or friction the sled would drift on
    // and the check below would say nothing about the joint.
    sledBody->SetVelocity({0, 0, 0});
    float x = sled->transform().position().x;
    // The dog moves on by about 1.2 m in these 20 steps, so a joint still holding would drag the
    // sled well beyond the 0.01 allowed.
    for (int i = 0; i < 20; ++i) {
        dogBody->SetVelocity({3, 0, 0});
        Steps(1);
    }
    EXPECT_NEAR(sled->transform().position().x, x, 0.01f) << "an unhitched sled stays put";
}

} // namespace qb::test

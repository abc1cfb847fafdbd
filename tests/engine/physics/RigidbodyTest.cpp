/*
 * Checks how a Rigidbody moves: falling, resting and sleeping, constraints, kinematic motion,
 * forces and explosions. Each test sets up bodies, steps the world and compares transform and
 * velocity with values from simple mechanics. Forces are added before a step and their effect is
 * read after it. Tests of forces turn gravity off first, so that the push is the only cause of
 * motion.
 */
#include "PhysicsTestScene.h"

#include <cmath>

namespace qb::test {

using RigidbodyTest = PhysicsFixture;

TEST_F(RigidbodyTest, CapsuleFallsAndRestsOnBox) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* cap = Capsule("Capsule", {0, 3, 0});
    auto* rb = cap->GetComponent<Rigidbody>();
    rb->SetFreezeRotation(true);
    // Half a second of free fall covers about 1.2 m, from y = 3 to roughly 1.8, so the capsule is
    // still in the air here.
    Steps(25);
    EXPECT_LT(cap->transform().position().y, 2.0f) << "a dynamic body drives its transform";
    Steps(150);
    EXPECT_NEAR(cap->transform().position().y, 0.8f, 0.03f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 0.05f);
    Steps(150);
    EXPECT_TRUE(rb->IsSleeping()) << "a body at rest goes to sleep";
    // Waking shows at once, without a step in between.
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
}

TEST_F(RigidbodyTest, FallsAtTheFullRateOfGravity) {
    GameObject* ball = Make("Ball");
    ball->AddComponent<SphereCollider>();
    auto* rb = ball->AddComponent<Rigidbody>();
    Steps(50); // one second
    // The exact drop is 4.905 m. Stepping adds a small error: updating velocity before position,
    // for instance, gives 5.00 after 50 steps, which the tolerance of 0.15 allows.
    EXPECT_NEAR(ball->transform().position().y, -0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(rb->velocity().y, -9.81f, 0.05f);
}

TEST_F(RigidbodyTest, VelocitySetOnYawOnlyBodyKeepsItUpright) {
    Box("Ground", {0, -0.5f, 0}, {50, 1, 50});
    GameObject* dog = Capsule("Dog", {0, 0.81f, 0});
    auto* rb = dog->GetComponent<Rigidbody>();
    rb->SetConstraints(kFreezeRotationX | kFreezeRotationZ);
    Steps(5);
    for (int i = 0; i < 25; ++i) {
        // The vertical speed is read and written back, so that only the sideways motion is forced
        // and gravity and the ground keep control of y.
        Vec3 v = rb->velocity();
        rb->SetVelocity({2, v.y, 0});
        rb->SetAngularVelocity({3, 1, 3}); // tilting parts must be ignored
        Steps(1);
    }
    Vec3 up = dog->transform().up();
    EXPECT_GT(up.y, 0.9999f) << "the body tilted";
    EXPECT_NEAR(rb->velocity().x, 2.0f, 0.2f);
    EXPECT_NEAR(rb->angularVelocity().y, 1.0f, 0.1f);
    EXPECT_NEAR(rb->angularVelocity().x, 0.0f, 1e-4f);
    // 25 steps at 2 m/s would give 1.0 m; the lower limit leaves room for friction with the
    // ground.
    EXPECT_GT(dog->transform().position().x, 0.8f);
}

TEST_F(RigidbodyTest, GravitySwitchAndKinematicFollowTheirSettings) {
    GameObject* floating = Make("Floating");
    floating->AddComponent<SphereCollider>();
    auto* rb = floating->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    Steps(20);
    EXPECT_NEAR(floating->transform().position().y, 0.0f, 1e-4f);

    // A kinematic body follows its transform and pushes a dynamic one.
    GameObject* pusher = Box("Pusher", {-3, 0, 0}, {1, 1, 1});
    auto* kin = pusher->AddComponent<Rigidbody>();
    kin->SetIsKinematic(true);
    // The last position is -3 + 0.05 * 59 = -0.05, which puts the pusher's front face at x = 0.45.
    // The ball, radius 0.5 and starting at 0, has to be pushed well past 0.3 to make way.
    for (int i = 0; i < 60; ++i) {
        pusher->transform().SetPosition({-3 + 0.05f * float(i), 0, 0});
        Steps(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, -0.05f, 1e-4f)
        << "kinematic bodies are not moved";
    EXPECT_GT(floating->transform().position().x, 0.3f) << "the kinematic body pushed the ball";

    // Turning gravity back on, the body falls; making it kinematic stops it.
    rb->useGravity = true; // a direct field write counts too
    Steps(10);
    // Remembered as the height at which the body must stay once it is kinematic, even though
    // gravity is still switched on.
    float y = floating->transform().position().y;
    EXPECT_LT(y, -0.05f);
    rb->SetIsKinematic(true);
    Steps(10);
    EXPECT_NEAR(floating->transform().position().y, y, 1e-4f);
}

// Applies one push per mode to a body of mass 2 and reads the velocity one step later. Force and
// Acceleration are multiplied by the step time, Impulse and VelocityChange are not; Force and
// Impulse are divided by the mass.
TEST_F(RigidbodyTest, ForceModesChangeVelocityAsDocumented) {
    Physics::SetGravity({0, 0, 0});
    struct Case {
        ForceMode mode;
        float mass;
        Vec3 push;
        Vec3 expected; // velocity after one step
    };
    const float dt = engine.time().fixedDeltaTime;
    // With a step of 0.02 s the expected speeds are 10 / 2 * 0.02 = 0.1, 10 * 0.02 = 0.2, 10 / 2 =
    // 5 and 3.
    const Case cases[] = {
        {ForceMode::Force, 2, {10, 0, 0}, {10 / 2.0f * dt, 0, 0}},
        {ForceMode::Acceleration, 2, {10, 0, 0}, {10 * dt, 0, 0}},
        {ForceMode::Impulse, 2, {10, 0, 0}, {5, 0, 0}},
        {ForceMode::VelocityChange, 2, {0, 0, 3}, {0, 0, 3}},
    };
    int i = 0;
    for (const Case& c : cases) {
        GameObject* go = Make("Body" + std::to_string(i));
        // Earlier bodies stay in the scene and keep moving, so they are placed 5 m apart to avoid
        // touching.
        go->transform().SetPosition({float(i++) * 5, 0, 0});
        go->AddComponent<SphereCollider>();
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(c.mass);
        rb->AddForce(c.push, c.mode);
        Steps(1);
        EXPECT_NEAR(glm::length(rb->velocity() - c.expected), 0.0f, 1e-3f)
            << "mode " << int(c.mode);
    }
}

TEST_F(RigidbodyTest, ForceAtAnOffsetPositionSpinsTheBody) {
    Physics::SetGravity({0, 0, 0});
    GameObject* go = Make("Board");
    go->AddComponent<BoxCollider>()->size = {2, 0.2f, 0.5f};
    auto* rb = go->AddComponent<Rigidbody>();
    // The body sits at the origin, so the lever arm is the position itself: (1, 0, 0) x (0, 10, 0)
    // = (0, 0, 10), a turn about +z.
    rb->AddForceAtPosition({0, 10, 0}, {1, 0, 0}, ForceMode::Impulse);
    Steps(1);
    EXPECT_GT(rb->velocity().y, 0.1f);
    EXPECT_GT(rb->angularVelocity().z, 0.1f) << "an upward push at +x turns the body about +z";
}

TEST_F(RigidbodyTest, ExplosionForcePushesBodiesAwayFromThePoint) {
    Physics::SetGravity({0, 0, 0});
    const Vec3 centre(0, 0, 0);
    struct Placed {
        Vec3 at;
        Rigidbody* rb;
    };
    std::vector<Placed> bodies;
    // The distances from the centre are 2, 1.41, 3 and 9 against a radius of 5, so the first three
    // are inside and the last is outside. The second is nearer than the third, which the speed
    // comparison relies on.
    for (Vec3 at : {Vec3(2, 0, 0), Vec3(-1, 0, 1), Vec3(0, 0, -3), Vec3(9, 0, 0)}) {
        GameObject* go = Make("Crate");
        go->transform().SetPosition(at);
        go->AddComponent<BoxCollider>()->size = Vec3(0.5f);
        bodies.push_back({at, go->AddComponent<Rigidbody>()});
    }
    for (auto& b : bodies)
        b.rb->AddExplosionForce(10, centre, 5, 0, ForceMode::Impulse);
    Steps(1);
    for (size_t i = 0; i < 3; ++i) {
        Vec3 v = bodies[i].rb->velocity();
        // Projecting onto the outward direction checks the direction and the size of the push
        // together.
        EXPECT_GT(glm::dot(v, glm::normalize(bodies[i].at - centre)), 0.5f) << "body " << i;
    }
    // Nearer bodies are pushed harder; beyond the radius nothing happens.
    EXPECT_GT(glm::length(bodies[1].rb->velocity()), glm::length(bodies[2].rb->velocity()));
    // Exact equality holds because nothing at all may act on this body, not even gravity.
    EXPECT_EQ(bodies[3].rb->velocity(), Vec3(0));
}

} // namespace qb::test

namespace qb::test {

// A kinematic door is moved into a static wall inside a trigger zone. The trigger must report the
// door, while door and wall must not report a collision.
TEST_F(RigidbodyTest, KinematicBodyMeetsStaticCollidersWithoutCollisionButWithTriggers) {
    Box("Wall", {0, 0, 0}, {1, 4, 4});
    auto* wallLog = engine.FindByPath("Wall")->AddComponent<CallbackRecorder>();
    Box("Zone", {0, 0, 0}, {6, 6, 6}, true);
    GameObject* door = Box("Door", {-3, 0, 0}, {1, 2, 2});
    door->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* doorLog = door->AddComponent<CallbackRecorder>();
    // The door ends at x = -0.1, deep inside the wall, which spans -0.5 to 0.5. It overlaps the
    // zone, whose edge is at -3, from its first position on, so a single enter is expected.
    for (int i = 0; i < 30; ++i) {
        door->transform().SetPosition({-3 + 0.1f * float(i), 0, 0});
        Steps(1);
    }
    EXPECT_EQ(doorLog->Count("TriggerEnter Zone"), 1);
    EXPECT_EQ(doorLog->Count("CollisionEnter Wall"), 0);
    // The wall also overlaps the zone, and its empty log shows that two static colliders send each
    // other no trigger events.
    EXPECT_TRUE(wallLog->calls.empty());
}

} // namespace qb::test

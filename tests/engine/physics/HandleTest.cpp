// Physics handles: index + generation, zero for none; a stale one is an error and never
// reaches the body or collider that reuses its slot.
#include "TestEngine.h"

#include "engine/physics/PhysicsWorld.h"

namespace qb::test {
namespace {

using physics::Handle;

// Each test gets a new fixture and so a new world, which means no slot or generation carries over
// from another test. The tests call this world directly, with no components in between.
struct PhysicsHandles : EngineFixture {
    physics::PhysicsWorld world;
};

TEST_F(PhysicsHandles, NoneIsZeroAndEveryNewHandleIsNot) {
    EXPECT_FALSE(physics::kNone);
    EXPECT_EQ(physics::kNone.id, 0u);
    const Handle a = world.CreateBody({});
    const Handle b = world.CreateBody({});
    EXPECT_TRUE(a);
    EXPECT_TRUE(b);
    EXPECT_NE(a, b);
}

TEST_F(PhysicsHandles, AStaleBodyHandleIsAnErrorAndLeavesTheSlotsNewBodyAlone) {
    // The two masses differ so that the test can tell which body a later read reaches.
    const Handle old = world.CreateBody({.mass = 2});
    world.DestroyBody(old);
    const Handle reused = world.CreateBody({.mass = 5});
    ASSERT_EQ(old.index(), reused.index()) << "the slot is reused";
    EXPECT_NE(old, reused) << "with a new generation";

    world.SetMass(old, 100);
    world.SetVelocity(old, Vec3(9, 9, 9));
    // Mass 5 and zero velocity are what the new body was created with, so a write let through by
    // the old handle would show in either value.
    EXPECT_FLOAT_EQ(world.Mass(reused), 5);
    EXPECT_EQ(world.Velocity(reused), Vec3(0));
    EXPECT_FLOAT_EQ(world.Mass(old), 0) << "a stale read gives a zero value";
    EXPECT_TRUE(capture.Contains("PhysicsWorld::SetMass: the body handle is stale"));
    EXPECT_TRUE(capture.Contains("programmer error"));
}

TEST_F(PhysicsHandles, StaleColliderAndJointHandlesAndNoneAreErrorsToo) {
    const Handle body = world.CreateBody({});
    const Handle col = world.CreateCollider({}, body, Vec3(0), Quat{1, 0, 0, 0}, Vec3(1), 0, false);
    EXPECT_EQ(world.ColliderBody(col), body);
    world.DestroyCollider(col);
    world.Step(0.02f); // the destroyed collider's slot is freed once its pairs are out
    const Handle other =
        world.CreateCollider({}, physics::kNone, Vec3(0), Quat{1, 0, 0, 0}, Vec3(1), 3, false);
    // The layer written, 7, differs from the 3 that the new collider was given, so a write landing
    // on the wrong collider would be seen.
    world.SetColliderLayer(col, 7);
    EXPECT_EQ(world.ColliderLayer(other), 3);
    EXPECT_TRUE(capture.Contains("the collider handle is stale"));

    const Handle joint = world.CreateJoint(body, physics::kNone, {});
    world.DestroyJoint(joint);
    // Destroying the same joint twice is the case under test: the first call makes the handle
    // stale and the second must report it.
    world.DestroyJoint(joint);
    EXPECT_TRUE(capture.Contains("PhysicsWorld::DestroyJoint: the joint handle is stale"));

    world.WakeUp(physics::kNone);
    EXPECT_TRUE(capture.Contains("PhysicsWorld::WakeUp: the body handle is none"));
}

} // namespace
} // namespace qb::test

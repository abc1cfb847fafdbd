/*
 * Checks which trigger and collision callbacks reach which object, how often, and with what
 * contact data. A test builds a small scene with the fixture's helpers, hangs CallbackRecorders on
 * the objects of interest, moves or destroys something, advances by a counted number of steps and
 * then reads the recorded strings. Since each call to Steps(1) is one physics step of 0.02 s,
 * exact counts of stays and exits can be asserted. The later tests cover layer filtering, bodies
 * built from child colliders, and the layer names the project must define.
 */
#include "PhysicsTestScene.h"

namespace qb::test {

using CallbackTest = PhysicsFixture;

// Walks one pair through its whole life: apart, entering, staying, leaving, and then leaving again
// because the collider is disabled. Both sides are recorded, so each event must arrive on the zone
// and on the ball, each naming the other.
TEST_F(CallbackTest, TriggerReportsEnterStayExitAndExitOnDisable) {
    GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    auto* zoneLog = zone->AddComponent<CallbackRecorder>();
    GameObject* ball = Make("Ball");
    ball->transform().SetPosition({0, 3, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.25f;
    // With gravity off the ball stays where SetPosition puts it, so the transform writes alone
    // decide when the overlap begins and ends.
    ball->AddComponent<Rigidbody>()->SetUseGravity(false);
    auto* ballLog = ball->AddComponent<CallbackRecorder>();
    ballLog->SetEnabled(false); // disabled behaviours still hear physics

    // At y = 3 with radius 0.25 the ball's lowest point is 2.75, well above the zone's top at y =
    // 1, so nothing may be reported yet.
    Steps(2);
    EXPECT_TRUE(zoneLog->calls.empty());
    ball->transform().SetPosition({0, 0, 0});
    Steps(1);
    // Comparing the whole list, not just a count, also proves that the entering step adds no stay
    // of its own.
    EXPECT_EQ(zoneLog->calls, std::vector<std::string>{"TriggerEnter Ball"});
    EXPECT_EQ(ballLog->calls, std::vector<std::string>{"TriggerEnter Zone"});
    // Three steps inside give exactly three stays: one per step, starting with the step after the
    // enter.
    Steps(3);
    EXPECT_EQ(zoneLog->Count("TriggerStay Ball"), 3);
    ball->transform().SetPosition({0, 5, 0});
    Steps(1);
    EXPECT_EQ(zoneLog->calls.back(), "TriggerExit Ball");
    EXPECT_EQ(ballLog->calls.back(), "TriggerExit Zone");

    // Back in, then the ball's collider is switched off while inside: it leaves.
    ball->transform().SetPosition({0, 0, 0});
    Steps(1);
    EXPECT_EQ(zoneLog->calls.back(), "TriggerEnter Ball");
    ball->GetComponent<SphereCollider>()->SetEnabled(false);
    Steps(1);
    EXPECT_EQ(zoneLog->calls.back(), "TriggerExit Ball");
    // The total is two because the first exit, from moving the ball to y = 5, is still in the
    // list.
    EXPECT_EQ(zoneLog->Count("TriggerExit Ball"), 2);
    Steps(3);
    EXPECT_EQ(zoneLog->Count("TriggerExit Ball"), 2) << "one exit only";
}

// Pairs of sleeping bodies are carried from step to step without being looked at again;
// when one body wakes and leaves, only its own pairs change.
TEST_F(CallbackTest, SleepingPairsStayTrackedWhileOthersWakeAndLeave) {
    // The ground's top lies at y = 0 and the zone covers x and z from -4 to 4 and y from 0 to 2,
    // so a capsule standing on the ground inside that square touches both.
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    GameObject* zone = Box("Zone", {0, 1, 0}, {8, 2, 8}, true);
    auto* zoneLog = zone->AddComponent<CallbackRecorder>();
    std::vector<GameObject*> caps;
    std::vector<CallbackRecorder*> logs;
    for (int i = 0; i < 4; ++i) {
        // The capsules start at x = -3, -1, 1 and 3, each 0.05 m above the ground: centre at 0.85,
        // half height 0.8. At 2 m apart with radius 0.3 they do not touch one another, so each has
        // just two pairs, zone and ground.
        caps.push_back(Capsule("Cap" + std::to_string(i), {-3.0f + 2.0f * float(i), 0.85f, 0}));
        // Upright capsules cannot tip over, which lets them settle and fall asleep.
        caps.back()->GetComponent<Rigidbody>()->SetFreezeRotation(true);
        logs.push_back(caps.back()->AddComponent<CallbackRecorder>());
    }
    // 300 steps are 6 s, time enough to drop, settle and fall asleep. The ASSERT below stops the
    // test if one is still awake, since everything after it depends on sleep.
    Steps(300);
    for (GameObject* c : caps)
        ASSERT_TRUE(c->GetComponent<Rigidbody>()->IsSleeping()) << c->name();
    for (auto* l : logs) {
        EXPECT_EQ(l->Count("TriggerEnter Zone"), 1);
        EXPECT_EQ(l->Count("CollisionEnter Ground"), 1);
        // Clearing the logs here means every later count covers only what happens after all four
        // fell asleep.
        l->calls.clear();
    }
    zoneLog->calls.clear();
    Steps(20);
    EXPECT_TRUE(zoneLog->calls.empty()) << "sleeping pairs report no stays";

    // Cap1 slides out of the zone; the others sleep on inside it.
    caps[1]->GetComponent<Rigidbody>()->SetVelocity({0, 0, 6});
    // Cap1 has left once its centre passes z = 4.3, the zone's edge at 4 plus the radius. In 2.4 s
    // at no more than 6 m/s it covers at most 14.4 m, so it is still on the ground, whose edge is
    // at z = 20.
    Steps(120);
    EXPECT_EQ(logs[1]->Count("TriggerExit Zone"), 1);
    // Zero because the first enter was cleared from the log; a new one here would mean the pair
    // had been lost and found again when the body woke.
    EXPECT_EQ(logs[1]->Count("TriggerEnter Zone"), 0);
    EXPECT_EQ(logs[1]->Count("CollisionExit Ground"), 0) << "it slid along the ground";
    EXPECT_GT(logs[1]->Count("CollisionStay Ground"), 0);
    for (int i : {0, 2, 3}) {
        EXPECT_TRUE(logs[i]->calls.empty()) << caps[i]->name() << " slept through it";
        EXPECT_TRUE(caps[i]->GetComponent<Rigidbody>()->IsSleeping());
    }
    EXPECT_EQ(zoneLog->Count("TriggerExit Cap1"), 1);
    for (const std::string& call : zoneLog->calls)
        EXPECT_NE(call.find("Cap1"), std::string::npos) << "the zone heard only Cap1: " << call;

    // Cap3 wakes where it lies: its pairs go on (stays), nothing enters again.
    caps[3]->GetComponent<Rigidbody>()->WakeUp();
    // Two steps, so exactly two stays are expected from each of Cap3's pairs. Cap0 and Cap2 sleep
    // on and must still have empty logs.
    Steps(2);
    EXPECT_EQ(logs[3]->Count("TriggerStay Zone"), 2);
    EXPECT_EQ(logs[3]->Count("TriggerEnter Zone"), 0);
    EXPECT_EQ(logs[3]->Count("CollisionEnter Ground"), 0);
    EXPECT_EQ(logs[3]->Count("CollisionStay Ground"), 2);
    EXPECT_TRUE(logs[0]->calls.empty());
    EXPECT_TRUE(logs[2]->calls.empty());
}

// Destroying an object inside a trigger must still produce an exit. The recorder reads the other
// collider's name inside its handler, so that collider has to be readable when the exit is
// delivered.
TEST_F(CallbackTest, DestroyingAColliderInsideATriggerReportsItsExit) {
    GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    auto* zoneLog = zone->AddComponent<CallbackRecorder>();
    GameObject* bone = Box("Bone", {0, 0, 0}, {0.3f, 0.3f, 0.3f});
    bone->AddComponent<Rigidbody>()->SetUseGravity(false);
    Steps(1);
    ASSERT_EQ(zoneLog->Count("TriggerEnter Bone"), 1);
    Destroy(bone);
    Frames(2);
    EXPECT_EQ(zoneLog->Count("TriggerExit Bone"), 1);
}

// Follows one solid contact from landing to lifting off and compares the record given to each
// side. Relative velocity and normal must have opposite signs for the capsule and the ground.
TEST_F(CallbackTest, CollisionEntersOnceAndStaysWithVelocityAndContacts) {
    GameObject* ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    auto* groundLog = ground->AddComponent<CallbackRecorder>();
    GameObject* cap = Capsule("Capsule", {0, 1.5f, 0});
    cap->GetComponent<Rigidbody>()->SetFreezeRotation(true);
    auto* capLog = cap->AddComponent<CallbackRecorder>();

    // The loop stops on the very step of the enter, because a later stay would overwrite the
    // recorder's last velocity and contact. The capsule's lowest point starts 0.7 m up, a fall of
    // about 0.38 s or 19 steps, so 40 steps leave ample room.
    bool sawEnter = false;
    for (int i = 0; i < 40 && !sawEnter; ++i) {
        Steps(1);
        sawEnter = capLog->Count("CollisionEnter Ground") == 1;
    }
    ASSERT_TRUE(sawEnter);
    // The record as the capsule sees it: it came down onto the ground.
    EXPECT_LT(capLog->lastRelativeVelocity.y, -1.0f);
    ASSERT_GT(capLog->lastContactCount, 0);
    EXPECT_GT(capLog->lastContact.normal.y, 0.9f) << "normals point from the other towards us";
    EXPECT_NEAR(capLog->lastContact.point.y, 0.0f, 0.05f);
    EXPECT_EQ(capLog->lastContact.thisCollider, cap->GetComponent<Collider>());
    EXPECT_EQ(capLog->lastContact.otherCollider, ground->GetComponent<Collider>());
    // And as the ground sees it.
    EXPECT_EQ(groundLog->Count("CollisionEnter Capsule"), 1);
    EXPECT_GT(groundLog->lastRelativeVelocity.y, 1.0f);
    EXPECT_LT(groundLog->lastContact.normal.y, -0.9f);

    Steps(10);
    EXPECT_EQ(capLog->Count("CollisionEnter Ground"), 1) << "enter once per contact";
    // A resting contact reports a stay in each of the ten steps; a missing one would mean the
    // contact had flickered.
    EXPECT_GE(capLog->Count("CollisionStay Ground"), 10);
    EXPECT_EQ(capLog->Count("CollisionExit Ground"), 0);

    // Lifted away: the contact ends with one exit (a solid contact must be gone for two
    // steps running, so resting jitter never reads as leaving).
    cap->transform().SetPosition({0, 5, 0});
    // Two steps of falling from y = 5 move the capsule only about a centimetre, so it cannot touch
    // the ground again while the exit is pending.
    Steps(1);
    EXPECT_EQ(capLog->Count("CollisionExit Ground"), 0);
    Steps(1);
    EXPECT_EQ(capLog->calls.back(), "CollisionExit Ground");
    EXPECT_EQ(groundLog->calls.back(), "CollisionExit Capsule");
}

// A trigger on a child object belongs to the parent's Rigidbody. Its events must reach both the
// child that holds the collider and the object that holds the body.
TEST_F(CallbackTest, ChildTriggerOfABodyReportsToTheBodysObject) {
    GameObject* dog = Make("Dog");
    dog->transform().SetPosition({0, 0, 0});
    dog->AddComponent<CapsuleCollider>();
    auto* rb = dog->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    auto* dogLog = dog->AddComponent<CallbackRecorder>();
    GameObject* mouth = Make("Mouth", dog);
    mouth->transform().SetLocalPosition({0, 0, 1.5f});
    mouth->AddComponent<SphereCollider>()->isTrigger = true;
    auto* mouthLog = mouth->AddComponent<CallbackRecorder>();
    ASSERT_EQ(mouth->GetComponent<Collider>()->attachedRigidbody(), rb);

    GameObject* rabbit = Box("Rabbit", {0, 0, 5}, {0.5f, 0.5f, 0.5f});
    auto* rabbitLog = rabbit->AddComponent<CallbackRecorder>();
    // The mouth's front is at z = 1.5 + 0.5 = 2.0, far short of the rabbit's face at 4.75, so the
    // log must start out empty.
    Steps(1);
    EXPECT_TRUE(mouthLog->calls.empty());
    // The body moves; its child trigger comes along and reaches the rabbit.
    // After 0.64 s the mouth (1.5 m ahead, radius 0.5) reaches the rabbit's face at 4.75 m.
    rb->SetVelocity({0, 0, 5});
    // 32 steps of 0.02 s at 5 m/s carry the dog 3.2 m, which brings the mouth's front to z = 5.2.
    // The dog's own capsule, radius 0.5, reaches only 3.7, so the enter on the dog can come from
    // the mouth alone.
    Steps(32);
    EXPECT_EQ(mouthLog->Count("TriggerEnter Rabbit"), 1);
    EXPECT_EQ(dogLog->Count("TriggerEnter Rabbit"), 1)
        << "the body's object hears its child trigger";
    // The other side is told the collider's object, Mouth, and not the body's object, Dog.
    EXPECT_EQ(rabbitLog->Count("TriggerEnter Mouth"), 1);
}

// The layer matrix decides which bodies collide, while queries go by their mask argument alone.
// Solid and Spirit start alike and differ only in layer, so their different fates come from the
// matrix.
TEST_F(CallbackTest, LayerMatrixFiltersContactsAndQueries) {
    LayerTable& layers = engine.layers();
    layers.SetName(9, "Ghost");
    const int ghost = layers.NameToLayer("Ghost");
    GameObject* ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* solid = Capsule("Solid", {-2, 1, 0});
    GameObject* spirit = Capsule("Spirit", {2, 1, 0});
    spirit->SetLayer(ghost);
    layers.SetCollides(ghost, 0, false);
    // In 1.2 s a free fall covers about 7 m, which puts Spirit near y = -6, while Solid rests with
    // its centre 0.8 above the ground.
    Steps(60);
    EXPECT_NEAR(solid->transform().position().y, 0.8f, 0.05f);
    EXPECT_LT(spirit->transform().position().y, -3.0f) << "the ghost fell through the ground";

    // Queries honour the mask they are given, not the matrix.
    spirit->GetComponent<Rigidbody>()->SetIsKinematic(true);
    // No step runs between this move and the raycasts, so the queries must take in the new
    // transform by themselves.
    spirit->transform().SetPosition({2, 1, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Spirit");
    // The mask has every layer bit set except the ghost's, so the ray passes through Spirit and
    // meets the ground below.
    ASSERT_TRUE(Physics::Raycast({2, 5, 0}, {0, -1, 0}, hit, 100, ~(1u << ghost)));
    EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
    EXPECT_FALSE(Physics::Raycast({2, 5, 0}, {0, -1, 0}, hit, 100, 1u << 5));
    auto found = Physics::OverlapSphere({2, 1, 0}, 0.5f, 1u << ghost);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->gameObject().name(), "Spirit");
    // The sphere reaches down to y = 0.5 and the ground's top is at 0, so on layer 0 there is
    // nothing to find; Spirit is inside it but masked out.
    EXPECT_TRUE(Physics::OverlapSphere({2, 1, 0}, 0.5f, 1u << 0).empty());
    (void)ground;
}

} // namespace qb::test

namespace qb::test {

using CompoundTest = PhysicsFixture;

// Two wheels on child objects act as one body owned by the cart. Each wheel's contact is heard by
// the wheel and by the cart, and the body's removal must leave the wheels in place as static
// colliders.
TEST_F(CompoundTest, ChildCollidersFormOneBodyAndReportToItsObject) {
    GameObject* ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    auto* groundLog = ground->AddComponent<CallbackRecorder>();
    GameObject* cart = Make("Cart");
    cart->transform().SetPosition({0, 2, 0});
    auto* rb = cart->AddComponent<Rigidbody>();
    auto* cartLog = cart->AddComponent<CallbackRecorder>();
    GameObject* wheelL = Make("WheelL", cart);
    wheelL->transform().SetLocalPosition({-1, -0.5f, 0});
    wheelL->AddComponent<SphereCollider>()->radius = 0.3f;
    GameObject* wheelR = Make("WheelR", cart);
    wheelR->transform().SetLocalPosition({1, -0.5f, 0});
    wheelR->AddComponent<SphereCollider>()->radius = 0.3f;
    auto* wheelLog = wheelL->AddComponent<CallbackRecorder>();
    EXPECT_EQ(wheelL->GetComponent<Collider>()->attachedRigidbody(), rb);
    EXPECT_EQ(wheelR->GetComponent<Collider>()->attachedRigidbody(), rb);

    // The wheels' lowest points start at y = 1.2, about 0.5 s of falling, so 80 steps or 1.6 s
    // leave over a second to settle.
    Steps(80);
    // Resting on both wheels: the cart's origin sits 0.5 + 0.3 above the ground, level.
    EXPECT_NEAR(cart->transform().position().y, 0.8f, 0.05f);
    EXPECT_GT(cart->transform().up().y, 0.999f);
    EXPECT_EQ(cartLog->Count("CollisionEnter Ground"), 2) << "one per wheel, on the body's object";
    EXPECT_EQ(wheelLog->Count("CollisionEnter Ground"), 1);
    EXPECT_EQ(wheelLog->Count("CollisionExit Ground"), 0) << "resting contact must not flicker";
    // The ground hears each wheel by name, as the Collision's gameObject is the collider's own
    // object and not the cart.
    EXPECT_EQ(groundLog->Count("CollisionEnter WheelL"), 1);
    EXPECT_EQ(groundLog->Count("CollisionEnter WheelR"), 1);

    // Removing the body leaves the wheels as static colliders where they are.
    rb->SetEnabled(false); // not a behaviour switch in every engine; here it removes the body
    Destroy(rb);
    Frames(1);
    EXPECT_EQ(wheelL->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    RaycastHit hit;
    // The wheel rests with its centre at 0.3 and its top at about 0.6, so a ray straight down at x
    // = -1 must meet it before the ground.
    ASSERT_TRUE(Physics::Raycast({-1, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "WheelL");
}

// The solid counterpart of destroying a collider inside a trigger: here the static side
// disappears, and the surviving body must be told once that the contact is over.
TEST_F(CompoundTest, DestroyingATouchingColliderEndsTheCollision) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* cap = Capsule("Capsule", {0, 0.81f, 0});
    auto* capLog = cap->AddComponent<CallbackRecorder>();
    // The capsule starts just 0.01 m above the ground, so five steps are enough to make contact.
    Steps(5);
    ASSERT_EQ(capLog->Count("CollisionEnter Ground"), 1);
    Destroy(engine.FindByPath("Ground"));
    Frames(2);
    EXPECT_EQ(capLog->Count("CollisionExit Ground"), 1);
}

// Looks each name up in the layer table the fixture's engine holds; an index of zero or more
// counts as named. A layer that is renamed or dropped in the settings shows up here by name.
TEST_F(CompoundTest, EveryLayerTheGameTestsIsNamedInTheProjectSettings) {
    for (const char* name : {"Default", "Water", "Boat", "Enemy", "Firehydrant", "Reward", "Lamp",
                             "Obstacle", "FracturedObject", "Car", "Player"})
        EXPECT_GE(engine.layers().NameToLayer(name), 0) << name;
}

} // namespace qb::test

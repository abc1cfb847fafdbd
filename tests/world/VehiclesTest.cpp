// Vehicles: the boat's boarding point (offer, boarding once, the first second ignored,
// landing), its steering, the buoyancy factor f, the sled's hitch kept outside its volume.
#include "TestEngine.h"
#include "engine/physics/ConfigurableJoint.h"
#include "player/DogTestUtil.h"
#include "player/PlayerMoveController.h"
#include "screens/explore/ExploreUI.h"
#include "world/vehicles/ScenDriveCarAction.h"
#include "world/vehicles/ShipController.h"
#include "world/vehicles/SledControl.h"

#include <gtest/gtest.h>

namespace {

using qb::GameObject;
using qb::Vec3;

// Runs a boat, a floating hull and a sled against the dog's own controls, and checks what each
// leaves on the dog, the HUD and the vehicle. Boat() wires a hull, its ShipController and a child
// boarding point. The tests pass the dog's collider straight to the trigger handlers, which set
// move->itemAction and show the button; Release(4) then boards or lands through that link. SetUp
// hides both buttons first, so a button seen active later was shown by the vehicle code. Sleds
// builds on the same fixture and hitches through the HUD's mount button instead.
struct Vehicles : qb::test::DogFixture {
    void SetUp() override {
        DogFixture::SetUp();
        hud = Make("HUD")->AddComponent<ExploreUI>();
        hud->DriveCarButton = Make("Drive");
        hud->MountButton = Make("Mount");
        hud->DriveCarButton->SetActive(false);
        hud->MountButton->SetActive(false);
        Frames(1);
    }
    /// A floating boat with its boarding volume, 5 m ahead of the dog.
    ScenDriveCarAction* Boat(const char* name = "Boat") {
        GameObject* boat = Make(name);
        boat->transform().SetPosition({0, 2, 5});
        boat->AddComponent<qb::BoxCollider>()->size = {1.4f, 0.5f, 3};
        auto* body = boat->AddComponent<qb::Rigidbody>();
        // Without gravity the hull keeps its height and its vertical speed. The steering test
        // relies on this: it expects a vertical speed of -1 to survive a frame within 0.001.
        body->SetUseGravity(false);
        auto* ship = boat->AddComponent<ShipController>();
        // Starts off, because the controller being enabled is how the boarding test sees that the
        // first second aboard is over. The steering test skips boarding and switches it on by
        // hand.
        ship->SetEnabled(false);
        ship->rig = body;
        ship->velocity = 4;
        GameObject* point = Make("Boarding", boat);
        auto* volume = point->AddComponent<qb::BoxCollider>();
        volume->isTrigger = true;
        // At 5 m deep the volume spans z 2.5 to 7.5, so the dog starts outside it and the direct
        // OnTriggerEnter calls decide when the boat is offered.
        volume->size = {4, 2, 5};
        auto* drive = point->AddComponent<ScenDriveCarAction>();
        drive->shipController = ship;
        // The link runs both ways: the boarding point switches the controller on and off, and the
        // controller can reach the boarding point.
        ship->driveCar = drive;
        Frames(1);
        return drive;
    }
    qb::Collider& DogCollider() { return *dog->GetComponent<qb::CapsuleCollider>(); }
    ExploreUI* hud = nullptr;
};

TEST_F(Vehicles, TheBoatsVolumeOffersTheDriveButton) {
    ScenDriveCarAction* point = Boat();
    point->OnTriggerEnter(DogCollider());
    EXPECT_EQ(move->itemAction.Get(), point);
    EXPECT_TRUE(hud->DriveCarButton->activeSelf());
    point->OnTriggerExit(DogCollider());
    EXPECT_EQ(move->itemAction.Get(), nullptr);
    EXPECT_FALSE(hud->DriveCarButton->activeSelf());
    // Something that is not the player changes nothing.
    GameObject* stick = Make("Stick");
    // The link is empty and the button hidden at this point, so any reaction to the stick's
    // collider would show in the two checks below.
    auto* c = stick->AddComponent<qb::SphereCollider>();
    point->OnTriggerEnter(*c);
    EXPECT_EQ(move->itemAction.Get(), nullptr);
    EXPECT_FALSE(hud->DriveCarButton->activeSelf());
}

TEST_F(Vehicles, BoardingOnceSeatsTheDogAndSteersASecondLater) {
    ScenDriveCarAction* point = Boat();
    point->OnTriggerEnter(DogCollider());
    Release(4);
    EXPECT_TRUE(point->isDrive);
    EXPECT_TRUE(move->IsDriving);
    // A kinematic body is not moved by forces, so the dog stays on its seat as a child of the
    // boarding point.
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(move->enabled());
    EXPECT_EQ(dog->transform().parent(), &point->transform());
    EXPECT_NEAR(glm::distance(dog->transform().localPosition(), Vec3(0, 0.8f, -0.3f)), 0, 1e-4f);
    // A second OpenBox aboard does nothing (the seat is not reset, no second timer).
    dog->transform().SetLocalPosition({0.2f, 0.8f, -0.3f});
    // The dog was just shifted 0.2 m sideways. Seating it again would put x back to 0, so an x
    // still at 0.2 shows that the call left the seat alone.
    point->OpenBox();
    EXPECT_NEAR(dog->transform().localPosition().x, 0.2f, 1e-4f);
    // The first second: the boat ignores the drive button.
    Frames(10);
    // Ten frames fall short of the second, so this release must not land the dog, and the
    // controller must still be off.
    Release(4);
    EXPECT_TRUE(point->isDrive);
    EXPECT_FALSE(point->shipController->enabled());
    // Twenty more frames pass the one-second mark. From here the same release that was ignored
    // above is accepted.
    Frames(20);
    EXPECT_TRUE(point->shipController->enabled());
    // Then a release lands the dog beside the boat; its controls return a second later.
    Release(4);
    EXPECT_FALSE(point->isDrive);
    EXPECT_FALSE(move->IsDriving);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_FALSE(point->shipController->enabled());
    EXPECT_NE(dog->transform().parent(), &point->transform());
    // Landing frees the body at once but not the controls: move stays disabled until the wait
    // below has run out.
    EXPECT_FALSE(move->enabled());
    Frames(31);
    EXPECT_TRUE(move->enabled());
    EXPECT_TRUE(capture.Contains("--------------StopDrive-------------------"));
}

TEST_F(Vehicles, ADrivingDogIsNotTakenOverByAnotherBoat) {
    ScenDriveCarAction* first = Boat("First");
    // Boat() puts both boats at the same point. They overlap, which does not matter here because
    // only the link and the button are checked.
    ScenDriveCarAction* second = Boat("Second");
    first->OnTriggerEnter(DogCollider());
    Release(4);
    ASSERT_TRUE(move->IsDriving);
    // If the second boat could take over itemAction, the next release would go to it and the dog
    // could not land from the first. Its exit must not clear the link either.
    second->OnTriggerEnter(DogCollider());
    EXPECT_EQ(move->itemAction.Get(), first);
    second->OnTriggerExit(DogCollider());
    EXPECT_EQ(move->itemAction.Get(), first);
    EXPECT_TRUE(hud->DriveCarButton->activeSelf());
}

TEST_F(Vehicles, TheStickSteersTheBoatAndACentredStickStopsItFlat) {
    ScenDriveCarAction* point = Boat();
    ShipController* ship = point->shipController.Get();
    auto* hull = ship->rig.Get();
    ship->SetEnabled(true);
    Stick(0, 1);
    Frames(3);
    EXPECT_NEAR(hull->velocity().z, 4, 1e-3f);
    Stick(1, 0);
    // Read before the frame runs, since the check below is on the difference and not on an
    // absolute heading.
    const float yaw = ship->transform().eulerAngles().y;
    Frames(1);
    // 100 degrees a second of physics step, once per frame: 2 degrees.
    EXPECT_NEAR(ship->transform().eulerAngles().y - yaw, 2, 1e-2f);
    Stick(0, 0);
    // The downward part is there to show that a centred stick clears only x and z. Height is left
    // to physics and buoyancy.
    hull->SetVelocity({3, -1, 3});
    Frames(1);
    EXPECT_NEAR(hull->velocity().x, 0, 1e-4f);
    EXPECT_NEAR(hull->velocity().z, 0, 1e-4f);
    EXPECT_NEAR(hull->velocity().y, -1, 1e-3f);
}

TEST_F(Vehicles, BuoyancyGrowsFromNothingAtFloatHeight) {
    GameObject* boat = Make("Floater");
    auto* hull = boat->AddComponent<qb::Rigidbody>();
    hull->SetUseGravity(false);
    boat->AddComponent<qb::BoxCollider>();
    auto* floater = boat->AddComponent<ShipFloatAI>();
    floater->waterLevel = 1;
    floater->floatHeight = 2;
    // With no damping, and with the speed zeroed in each case, the uplift depends on height alone.
    floater->bounceDamp = 0;
    Frames(1);
    struct Case {
        float y;
        float f;
    };
    // The expected factors fit 1 - (y - waterLevel) / floatHeight. At y 3 that is 1 - 2/2 = 0, at
    // the water level 1, and 2 m below it 1 + 2/2 = 2.
    for (const Case c : {Case{3, 0}, Case{1, 1}, Case{-1, 2}, Case{2, 0.5f}}) {
        SCOPED_TRACE(c.y);
        EXPECT_FLOAT_EQ(floater->LiftFactor(c.y), c.f);
        boat->transform().SetPosition({0, c.y, 0});
        hull->MovePosition({0, c.y, 0});
        hull->SetVelocity(Vec3(0));
        // Cleared so that a value left by an earlier step cannot pass for this one. At y 2 the
        // direct FixedUpdate call must then give 0.5 * 9.81 = 4.905.
        floater->uplift = Vec3(0);
        floater->FixedUpdate();
        EXPECT_NEAR(floater->uplift.y, c.f * 9.81f, 1e-3f);
    }
    // The dog's swimming flag gates the lift when a dog is set.
    floater->PMC = move;
    // The last case left the hull at y 2, where the lift would be 4.905, so a zero uplift here can
    // only come from the swimming flag.
    move->isSwim = false;
    floater->uplift = Vec3(0);
    floater->FixedUpdate();
    EXPECT_EQ(floater->uplift, Vec3(0));
}

// ---- Sled -------------------------------------------------------------------------------------

struct Sleds : Vehicles {
    void SetUp() override {
        Vehicles::SetUp();
        GameObject* go = Make("Sled");
        go->transform().SetPosition({0, 0.3f, -3});
        go->AddComponent<qb::BoxCollider>()->size = {0.8f, 0.3f, 1.2f};
        go->AddComponent<qb::Rigidbody>();
        sled = go->AddComponent<SledControl>();
        sled->conJoint = go->AddComponent<qb::ConfigurableJoint>();
        sled->RopeObj = Make("Rope", go);
        // Hidden at the start, so that the rope showing later is the work of the hitch.
        sled->RopeObj->SetActive(false);
        Frames(1);
    }
    SledControl* sled = nullptr;
};

// Follows one link through enter, hitch, exit, unhitch and exit. Entering sets move->sledControl,
// MountClick switches isEquip on and then off, and isEquip decides whether leaving the volume
// breaks the link.
TEST_F(Sleds, HitchedItStaysLinkedWhenTheDogLeavesItsVolume) {
    sled->OnTriggerEnter(DogCollider());
    EXPECT_TRUE(hud->MountButton->activeSelf());
    EXPECT_EQ(move->sledControl.Get(), sled);
    hud->MountClick();
    EXPECT_TRUE(sled->isEquip);
    EXPECT_TRUE(sled->conJoint->isConnected());
    EXPECT_TRUE(sled->RopeObj->activeSelf());
    EXPECT_TRUE(move->SledReins->activeSelf());
    // The sled now sits where the dog's SledTransform is.
    const qb::Transform* hitch = dog->transform().Find("SledTransform");
    EXPECT_NEAR(glm::distance(sled->transform().position(), hitch->position()), 0, 1e-3f);
    // Leaving while hitched must keep the link and the button, or the second MountClick would have
    // no sled to unhitch.
    sled->OnTriggerExit(DogCollider());
    EXPECT_TRUE(hud->MountButton->activeSelf());
    EXPECT_EQ(move->sledControl.Get(), sled);
    EXPECT_EQ(sled->player.Get(), move);
    // Unhitched, leaving forgets the dog.
    hud->MountClick();
    EXPECT_FALSE(sled->isEquip);
    EXPECT_FALSE(sled->conJoint->isConnected());
    EXPECT_FALSE(sled->RopeObj->activeSelf());
    // The same call now clears both ends, move->sledControl and sled->player, so neither side
    // keeps pointing at the other.
    sled->OnTriggerExit(DogCollider());
    EXPECT_FALSE(hud->MountButton->activeSelf());
    EXPECT_EQ(move->sledControl.Get(), nullptr);
    EXPECT_EQ(sled->player.Get(), nullptr);
}

} // namespace

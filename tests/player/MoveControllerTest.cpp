// The dog's movement and action controller: stick, the four buttons in their order, speed,
// turning, jumps, driving, death, bumping by layer, water, hiding and the indoor actions.
#include "DogTestUtil.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Layers.h"
#include "engine/input/Input.h"
#include "engine/physics/Collision.h"
#include "engine/view/Renderer.h"
#include "platform/touch/TouchControls.h"
#include "player/AnimalAnimator.h"
#include "player/DogContacts.h"
#include "world/items/SceneItemAction.h"

#include <cmath>

namespace qb::test {
namespace {

// Counts the calls and opens nothing, so one class can stand for a hydrant, a bench or a boat.
// Tests read opened to see whether the dog acted on the item.
struct CountingItem : SceneItemAction {
    int opened = 0;
    void OpenBox() override { ++opened; }
};
struct CountingCar : Component, RamTarget {
    int hits = 0;
    void Damage(const Collision&) override { ++hits; }
};
// SetMount toggles, so one call hitches the sled and the next releases it. The separate calls
// counter lets a test tell no call from two that cancel out.
struct TestSled : Component, SledHitch {
    bool equipped = false;
    int calls = 0;
    void SetMount() override {
        ++calls;
        equipped = !equipped;
    }
    bool IsEquipped() const override { return equipped; }
};

using MoveController = DogFixture;

TEST_F(MoveController, WalksForwardAtItsStickShareOfTheSpeedWithoutTurning) {
    // Both rounds expect a distance proportional to the stick: at y = 0.5 one second covers 0.5 of
    // velocity, give or take 0.06 of velocity.
    for (float y : {0.5f, 1.0f}) {
        SCOPED_TRACE(y);
        const float yaw = Yaw();
        const Vec3 start = dog->transform().position();
        Stick(0, y);
        Frames(30); // 1 s
        const Vec3 moved = Flat(dog->transform().position() - start);
        EXPECT_NEAR(glm::length(moved), y * move->velocity, 0.12f * y * move->velocity);
        EXPECT_GT(glm::dot(glm::normalize(moved), dog->transform().forward()), 0.99f);
        EXPECT_NEAR(Yaw(), yaw, 1e-3f);
        EXPECT_TRUE(animator->GetBool("Move"));
        EXPECT_FLOAT_EQ(animator->GetFloat("MoveSpeed"), y);
        EXPECT_FLOAT_EQ(animator->GetFloat("Vertical"), y);
        // The stick scales the movement, not this field, which stays at the full speed in both
        // rounds.
        EXPECT_EQ(move->velocityCurrent, move->velocity);
        Stick(0, 0);
        Frames(5);
    }
}

TEST_F(MoveController, SideStickTurnsInPlaceByAHundredDegreesPerStepLength) {
    const float yaw = Yaw();
    const Vec3 start = dog->transform().position();
    Stick(1, 0);
    Frames(45); // 2° a frame at the 0.02 s step
    // Adding 360 before fmod keeps the difference positive across the wrap: turning from 300° to
    // 30° gives 30 - 300 + 360 = 90.
    EXPECT_NEAR(std::fmod(Yaw() - yaw + 360.0f, 360.0f), 90.0f, 0.5f);
    EXPECT_LT(glm::length(Flat(dog->transform().position() - start)), 0.05f);
    EXPECT_TRUE(animator->GetBool("Move")); // deflected, at speed 0
    EXPECT_EQ(move->m_TurnAmount, 1.0f);
}

TEST_F(MoveController, LettingGoStandsTheDogAndKeepsItFalling) {
    Stick(0, 1);
    Frames(5);
    Stick(0, 0);
    // Lifting the dog clear of the floor gives it a fall to lose. If a released stick zeroed the
    // whole velocity on each step, the downward speed checked below could not build up.
    dog->transform().SetPosition(dog->transform().position() + Vec3(0, 3, 0));
    Frames(5);
    EXPECT_LT(body->velocity().y, -0.5f); // falling goes on
    EXPECT_LT(glm::length(Flat(body->velocity())), 0.05f);
    EXPECT_FALSE(animator->GetBool("Move"));
    EXPECT_TRUE(animator->GetBool("Stand"));
    EXPECT_FALSE(move->isGround);
}

TEST_F(MoveController, AJumpRaisesTheColliderForJumpTimeAndOnlyFromTheGround) {
    auto* capsule = dog->GetComponent<CapsuleCollider>();
    const Vec3 rest = move->defaultColliderCenter;
    ASSERT_EQ(capsule->center, rest);
    ASSERT_TRUE(move->isGround);

    // Twice while the probe still touches the ground: both count.
    input->SetScriptButton(1, true);
    engine.StepFrame();
    input->SetScriptButton(1, false);
    engine.StepFrame();
    EXPECT_GT(body->velocity().y, 3.0f);
    EXPECT_TRUE(move->Jumping);
    EXPECT_NEAR(capsule->center.y, rest.y + 0.54f, 1e-5f);
    Release(1);
    // Each jump adds 0.54 to the present centre instead of setting a fixed height, so two of them
    // stack to 1.08.
    EXPECT_NEAR(capsule->center.y, rest.y + 1.08f, 1e-5f);

    // Rounds up to whole frames at 30 a second, so that the jump time has fully passed: a JumpTime
    // of 0.55 s would be 16.5 frames and gives 17.
    Frames(int(std::ceil(move->JumpTime * 30)));
    EXPECT_EQ(capsule->center, rest); // the first reset restores the resting centre
    EXPECT_FALSE(move->Jumping);

    // In the air the button does nothing.
    dog->transform().SetPosition(dog->transform().position() + Vec3(0, 5, 0));
    Frames(2);
    ASSERT_FALSE(move->isGround);
    Release(1);
    EXPECT_EQ(capsule->center, rest);
    EXPECT_FALSE(move->Jumping);
}

TEST_F(MoveController, BiteAndCarryButtonsFireTheirAnimations) {
    struct Case {
        int button;
        const char* state;
    };
    for (Case c : {Case{2, "Bite"}, Case{3, "Horn"}}) {
        SCOPED_TRACE(c.state);
        Frames(40); // back to idle
        Release(c.button);
        // One more frame lets the animator take up the trigger; StateIs also accepts the state it
        // is blending towards.
        Frames(1);
        EXPECT_TRUE(StateIs(c.state));
    }
}

TEST_F(MoveController, TheDriveButtonBoardsOnlyADrivableItemAndOnlyOnce) {
    GameObject* bench = Make("Bench");
    auto* notACar = bench->AddComponent<CountingItem>();
    notACar->itemType = SceneItemType::ParkBench;
    move->itemAction = notACar;
    Release(4);
    EXPECT_FALSE(move->IsDriving);
    EXPECT_EQ(notACar->opened, 0);

    GameObject* boat = Make("Boat");
    auto* car = boat->AddComponent<CountingItem>();
    car->itemType = SceneItemType::DriveCar;
    move->itemAction = car;
    animator->SetBool("Swim", true);
    Release(4);
    EXPECT_TRUE(move->IsDriving);
    // A kinematic body is not moved by forces or gravity, so the flag has to be cleared again when
    // driving stops.
    EXPECT_TRUE(body->isKinematic);
    EXPECT_TRUE(animator->GetBool("Drive"));
    EXPECT_FALSE(animator->GetBool("Swim"));
    EXPECT_EQ(car->opened, 1);
    Release(4);
    EXPECT_EQ(car->opened, 1);

    move->StopDrive();
    EXPECT_FALSE(move->IsDriving);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_FALSE(animator->GetBool("Drive"));
    EXPECT_TRUE(animator->GetBool("Swim")); // off the boat into the water
}

TEST_F(MoveController, ADeadDogIgnoresTheControlsAndRespondsAtOnceAfterRevive) {
    move->Death();
    EXPECT_TRUE(animator->GetBool("Death"));
    const Vec3 start = dog->transform().position();
    const float yaw = Yaw();
    // The stick stays deflected through death and revival, so the movement after Revive needs no
    // fresh input.
    Stick(1, 1);
    Release(1);
    Frames(20);
    EXPECT_LT(glm::length(Flat(dog->transform().position() - start)), 0.02f);
    EXPECT_NEAR(Yaw(), yaw, 1e-3f);
    EXPECT_FALSE(move->Jumping);
    EXPECT_TRUE(move->isGround); // the probe still runs

    move->Revive();
    EXPECT_FALSE(animator->GetBool("Death"));
    Frames(2);
    EXPECT_GT(glm::length(Flat(body->velocity())), 1.0f);
}

TEST_F(MoveController, BumpsActByTheOtherObjectsLayerWhileTheDogMoves) {
    auto clip = AudioClip::Create("thud", 44100, 1, 44100);
    auto makeOther = [&](const char* name, const char* layer) {
        GameObject* go = Make(name);
        go->SetLayer(LayerMask::NameToLayer(layer));
        return go;
    };
    // Calls the handlers directly with a hand-made collision, so no physics step takes part and
    // each case chooses between first and continued contact.
    auto bump = [&](GameObject* go, bool first) {
        Collision c;
        c.gameObject = go;
        c.collider = go->GetComponent<Collider>();
        if (first)
            move->OnCollisionEnter(c);
        else
            move->OnCollisionStay(c);
    };
    move->SetEnabled(false); // keep MoveVec as the test sets it
    move->MoveVec = {0, 0, 1};

    for (const char* layer : {"Firehydrant", "Reward", "Lamp"}) {
        SCOPED_TRACE(layer);
        GameObject* go = makeOther("Item", layer);
        auto* item = go->AddComponent<CountingItem>();
        bump(go, true);
        bump(go, false); // again on every step of continued contact
        EXPECT_EQ(item->opened, 2);
    }

    GameObject* car = makeOther("Car", "Car");
    auto* ram = car->AddComponent<CountingCar>();
    // A car is hurt from OnCollisionEnter alone, unlike the items above, which respond to
    // continued contact as well.
    bump(car, true);
    bump(car, false);
    bump(car, false);
    EXPECT_EQ(ram->hits, 1); // first contact only

    GameObject* crate = makeOther("Crate", "Obstacle");
    crate->AddComponent<BoxCollider>();
    auto* crash = crate->AddComponent<AudioSource>();
    // This rules out that the source started by itself, so playing after the bump can be put down
    // to the bump.
    crash->playOnAwake = false;
    crash->clip = clip;
    bump(crate, true);
    EXPECT_TRUE(crash->isPlaying());

    GameObject* shard = makeOther("Shard", "FracturedObject");
    auto* shardCollider = shard->AddComponent<BoxCollider>();
    // Only a continued contact is sent, so the collider is switched off on that path with no first
    // contact before it.
    bump(shard, false);
    EXPECT_FALSE(shardCollider->enabled());

    GameObject* ball = makeOther("Ball", "Default");
    // The ball is recognised by its tag, since its layer is Default, and the sound comes from a
    // source the controller holds, not from the ball.
    ball->SetTag("MoveProps");
    auto* ballAudio = move->BallAudio.Get();
    ASSERT_TRUE(ballAudio);
    ballAudio->clip = clip;
    bump(ball, true);
    EXPECT_TRUE(ballAudio->isPlaying());

    // Standing still: nothing at all.
    ballAudio->Stop();
    // The vertical part is large and the sideways part almost nothing. Only x and z decide whether
    // the dog counts as moving, so falling alone sets off no bump.
    move->MoveVec = {0.01f, -3, 0.01f};
    GameObject* hydrant = makeOther("Hydrant", "Firehydrant");
    auto* still = hydrant->AddComponent<CountingItem>();
    bump(hydrant, true);
    bump(ball, true);
    EXPECT_EQ(still->opened, 0);
    EXPECT_FALSE(ballAudio->isPlaying());
}

TEST_F(MoveController, WalkingIntoACarDamagesItOncePerContact) {
    GameObject* car = Make("Car");
    car->SetLayer(LayerMask::NameToLayer("Car"));
    // The box is 1.2 high with its centre raised by 0.6, so it starts at the dog's own height. It
    // gets no Rigidbody, so the dog's pressing does not push it away.
    car->transform().SetPosition(dog->transform().position() + dog->transform().forward() * 2.0f +
                                 Vec3(0, 0.6f, 0));
    car->AddComponent<BoxCollider>()->size = {3, 1.2f, 1};
    auto* ram = car->AddComponent<CountingCar>();
    Stick(0, 1);
    Frames(45); // presses into the car for about a second
    // Here physics delivers the contacts while the dog keeps pressing, and the damage still comes
    // only once.
    EXPECT_EQ(ram->hits, 1);
}

TEST_F(MoveController, WaterAndBoatVolumesStartSwimmingOnlyWaterEndsIt) {
    auto volume = [&](const char* layer) {
        GameObject* go = Make(layer);
        go->SetLayer(LayerMask::NameToLayer(layer));
        auto* c = go->AddComponent<BoxCollider>();
        c->isTrigger = true;
        return c;
    };
    BoxCollider* water = volume("Water");
    BoxCollider* boat = volume("Boat");
    move->OnTriggerEnter(*boat);
    EXPECT_TRUE(move->isSwim);
    EXPECT_TRUE(animator->GetBool("Swim"));
    move->OnTriggerEnter(*water);
    move->OnTriggerExit(*boat); // still in the water
    EXPECT_TRUE(move->isSwim);
    move->OnTriggerExit(*water);
    EXPECT_FALSE(move->isSwim);
    EXPECT_FALSE(animator->GetBool("Swim"));

    water->isTrigger = false; // a solid object on the water layer is no volume
    // Swimming has just ended, so the flag would turn true again if the solid collider were taken
    // for a volume.
    move->OnTriggerEnter(*water);
    EXPECT_FALSE(move->isSwim);
}

TEST_F(MoveController, HidingSilencesTheDogAndShowingBringsBackOneBody) {
    // Walking first makes Move true, so the check after Hide shows that hiding clears it.
    Stick(0, 1);
    Frames(3);
    move->Hide(true);
    EXPECT_FALSE(move->enabled());
    EXPECT_FALSE(Input::controlsEnabled());
    EXPECT_FALSE(dog->GetComponent<AudioListener>()->enabled());
    EXPECT_FALSE(animator->GetBool("Move"));
    ASSERT_FALSE(move->MeshRenders.empty());
    for (auto* r : dog->GetComponentsInChildren<Renderer>(true))
        EXPECT_FALSE(r->enabled()) << r->gameObject().name();

    move->Show();
    EXPECT_TRUE(move->enabled());
    EXPECT_TRUE(Input::controlsEnabled());
    EXPECT_TRUE(dog->GetComponent<AudioListener>()->enabled());
    for (auto* r : dog->GetComponentsInChildren<Renderer>(true)) {
        // Renderers directly under SledReins are exempt from this check, because the harness has
        // its own on and off state that follows the sled.
        if (r->gameObject().transform().parent() != dog->transform().Find("SledReins")) {
            EXPECT_TRUE(r->enabled()) << r->gameObject().name();
        }
    }
    // The skin switcher re-dressed the dog: only dog 0's body is showing.
    EXPECT_TRUE(dog->transform().Find("Body")->gameObject().activeSelf());
    // This does not conflict with the enabled renderers above: Show turns the renderer on, while
    // the inactive object keeps Body1 from being drawn.
    EXPECT_FALSE(dog->transform().Find("Body1")->gameObject().activeSelf());

    // With false the dog is hidden but the controls stay on.
    move->Hide(false);
    EXPECT_TRUE(Input::controlsEnabled());
    move->Show();
}

TEST_F(MoveController, IndoorActionsFireTheirTriggersAndTheSledHarnessFollowsTheSled) {
    struct Case {
        int action; // the HUD's indoor action number
        const char* state;
    };
    for (Case c : {Case{0, "Eat"}, Case{1, "LieDown"}, Case{3, "Happy"}}) {
        SCOPED_TRACE(c.state);
        if (c.action == 0)
            move->PlayerEat();
        else if (c.action == 1)
            move->PlayerSleep();
        else
            move->Happy();
        Frames(1);
        EXPECT_TRUE(StateIs(c.state));
        Stick(0, 1); // walk out of it
        Frames(40);
        Stick(0, 0);
        Frames(10);
    }

    GameObject* sledObj = Make("Sled");
    auto* sled = sledObj->AddComponent<TestSled>();
    move->SetSledControl(sled);
    GameObject* reins = move->SledReins.Get();
    ASSERT_TRUE(reins);
    // The dog's side follows what the sled reports. TestSled flips its state at each call, so the
    // first Mount harnesses the dog and the second frees it.
    move->Mount();
    EXPECT_EQ(sled->calls, 1);
    EXPECT_TRUE(dog->GetComponent<AnimalAnimator>()->isMount);
    EXPECT_TRUE(reins->activeSelf());
    Transform* fx = dog->transform().Find("MountEffect");
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->localPosition(), Vec3(0));
    move->Mount();
    EXPECT_FALSE(dog->GetComponent<AnimalAnimator>()->isMount);
    EXPECT_FALSE(reins->activeSelf());
    int effects = 0;
    // Adds 1 for each child of that name, so an effect made by either Mount would be counted.
    for (Transform* t : dog->transform().children())
        effects += t->gameObject().name() == "MountEffect";
    EXPECT_EQ(effects, 1); // detaching makes no new effect
    move->SetSledControl(nullptr);
    move->Mount(); // no sled in reach: a warning, nothing else
    EXPECT_EQ(sled->calls, 2);
}

TEST_F(MoveController, SpringAndScriptedJumpActOncePerScene) {
    move->Jump(7);
    EXPECT_EQ(move->JumpSpeed, 7);
    EXPECT_TRUE(move->JumpUp);
    Frames(1);
    EXPECT_TRUE(StateIs("Jump"));
    // Gives the Jump state time to end, so that the check after the second call cannot see the
    // first jump.
    Frames(30);
    move->Jump(); // nothing clears JumpUp
    Frames(1);
    EXPECT_FALSE(StateIs("Jump"));

    // Read right before the spring with no frame between, so gravity does not enter and the
    // difference is the spring's own 8, added to the speed the dog already has.
    const float vy = body->velocity().y;
    move->PlayerSpring();
    EXPECT_NEAR(body->velocity().y, vy + 8, 1e-4f);
    Frames(1);
    EXPECT_TRUE(StateIs("Spring"));
}

} // namespace
} // namespace qb::test

// Breakable cars: hit points at 31/30/25, the damaged look, breaking without hit points,
// the reward paid once, the quest messages, sounds while breaking, the bounce step.
#include "world/cars/CarBreakable.h"
#include "TestEngine.h"
#include "WorldTestUtil.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/view/Renderer.h"
#include "platform/quest/QuestMessage.h"
#include "player/Player.h"
#include "profile/PlayerPrefsKey.h"
#include "screens/explore/ExploreUI.h"

#include <gtest/gtest.h>

namespace {

using qb::GameObject;

// Hits breakable cars with hand-made collision records and checks their hit points, models,
// sounds, rewards and messages. The constructor sets up the HUD and the player that the reward
// tests read, and Car places a fresh car with a mass of 1. Ram builds the record a hit would
// produce, and the tests pass it straight to Damage, so no body has to move. Coins and Sent read
// totals, which the tests compare before and after a hit.
struct Cars : qb::test::EngineFixture {
    Cars() {
        Make("HUD")->AddComponent<ExploreUI>();
        dog = Make("Dog");
        dog->SetTag("Player");
        dogCollider = dog->AddComponent<qb::CapsuleCollider>();
        dog->AddComponent<Player>();
        Frames(1);
    }
    CarBreakable* Car(bool useHp) {
        // The quaternion is written w first, so {1, 0, 0, 0} means no rotation and the car's axes
        // match the world's.
        GameObject* go =
            engine.resources().Instantiate("Cars/ParkedCar", {0, 0.7f, 5}, {1, 0, 0, 0});
        EXPECT_TRUE(go);
        auto* car = go->GetComponent<CarBreakable>();
        car->UseHp = useHp;
        // A hit costs speed × the struck body's mass; with a mass of 1 the speed is the cost.
        car->GetComponent<qb::Rigidbody>()->SetMass(1);
        // The frame lets the car start with UseHp and the mass already chosen, before a test hits
        // it.
        Frames(1);
        return car;
    }
    /// The dog's collision record as its controller hands it over: the car's object and
    /// collider, the dog's speed against the car (the car's mass is 1).
    qb::Collision Ram(CarBreakable* car, float speed) {
        qb::Collision c;
        c.gameObject = &car->gameObject();
        c.collider = car->GetComponent<qb::Collider>();
        c.rigidbody = car->GetComponent<qb::Rigidbody>();
        // The speed lies along z alone, so the length of this vector is the speed itself and the
        // expected cost can be read off the argument.
        c.relativeVelocity = {0, 0, speed};
        qb::ContactPoint p;
        // The contact lies 2.1 from the car's centre on its -z side, and the normal points out of
        // the car in the same direction.
        p.point = car->transform().position() + qb::Vec3(0, 0, -2.1f);
        p.normal = {0, 0, -1};
        p.thisCollider = dogCollider;
        p.otherCollider = c.collider;
        c.contacts.push_back(p);
        return c;
    }
    int Coins() { return PlayerPrefsKey::GetGameCoins(); }
    int Sent(const char* m) { return engine.GetSystem<qb::QuestMessageBus>()->CountOf(m); }
    GameObject* dog;
    qb::CapsuleCollider* dogCollider;
};

TEST_F(Cars, HitPointsDecideTheDamagedLook) {
    struct Case {
        float speed;
        bool damaged;
    };
    // From 100 hit points, 69 leaves 31 and the car looks intact. A speed of 70 leaves exactly 30,
    // which already counts as damaged, and 75 leaves 25.
    for (const Case c : {Case{69, false}, Case{70, true}, Case{75, true}}) {
        SCOPED_TRACE(c.speed);
        // A new car for each case, since hit points and the damaged look carry over from one hit
        // to the next.
        CarBreakable* car = Car(true);
        car->Damage(Ram(car, c.speed));
        EXPECT_FLOAT_EQ(car->currentHp, 100 - c.speed);
        EXPECT_EQ(car->damageEffect, c.damaged);
        EXPECT_EQ(car->PrespawnedDamage->activeSelf(), c.damaged);
        EXPECT_EQ(car->GetComponent<qb::MeshRenderer>()->enabled(), !c.damaged);
        EXPECT_FALSE(car->broken);
        if (c.damaged) {
            // The slots have fixed roles: 0 is the smoke, 1 the sparks of a hit, and 2 the fire of
            // the final blow.
            GameObject* smoke = car->PrespawnedCollisionObjects[0].Get();
            EXPECT_TRUE(smoke->activeSelf());
            EXPECT_EQ(smoke->transform().parent(), &car->VehicleSmokeTrans->transform());
        }
        GameObject* sparks = car->PrespawnedCollisionObjects[1].Get();
        EXPECT_TRUE(sparks->activeSelf()) << "every hit sparks";
        EXPECT_EQ(sparks->transform().parent(), &car->transform());
    }
}

TEST_F(Cars, DamagedThenWreckedPaysOnceAndSendsBothMessages) {
    CarBreakable* car = Car(true);
    const int coins = Coins();
    const float exp = Player::Instance->CurrentExp;
    // This leaves 25 hit points, enough to look damaged but not to break. The second hit of 30
    // then exceeds what is left.
    car->Damage(Ram(car, 75));
    ASSERT_TRUE(car->damageEffect);
    // Lets the timer run for a second between the blows, so its fall below 30 can be seen before
    // the wreck.
    engine.Advance(1);
    EXPECT_LT(car->destructionTimer, 30) << "counts down while damaged";
    car->Damage(Ram(car, 30));
    EXPECT_TRUE(car->broken);
    EXPECT_TRUE(car->PrespawnedBroken->activeSelf());
    EXPECT_FALSE(car->PrespawnedDamage->activeSelf());
    EXPECT_TRUE(car->PrespawnedCollisionObjects[2]->activeSelf()) << "the final blow burns";
    EXPECT_EQ(Coins(), coins + 5);
    EXPECT_FLOAT_EQ(Player::Instance->CurrentExp, exp + 50);
    EXPECT_EQ(Sent("Destroy"), 1);
    EXPECT_EQ(Sent("Wreck"), 1);
    EXPECT_TRUE(car->BreakAudio->isPlaying());
    EXPECT_FALSE(car->CollisionAudio->isPlaying()) << "the crash gives way to the breaking";

    // Further hits only spark; while the breaking sound plays there is no crash sound.
    car->Damage(Ram(car, 80));
    // The car is already broken, so this hit must neither pay again nor send a second message.
    EXPECT_FALSE(car->CollisionAudio->isPlaying());
    EXPECT_EQ(Coins(), coins + 5);
    EXPECT_EQ(Sent("Destroy"), 1);
}

TEST_F(Cars, WithoutHitPointsTheFirstHitWrecks) {
    CarBreakable* car = Car(false);
    const int coins = Coins();
    // A speed of 1 would cost a car with hit points just one of its 100. With UseHp off, the size
    // of the blow does not matter.
    car->Damage(Ram(car, 1));
    EXPECT_TRUE(car->broken);
    EXPECT_FALSE(car->damageEffect) << "straight from intact to wrecked";
    EXPECT_EQ(Coins(), coins + 5);
    car->Damage(Ram(car, 1));
    EXPECT_EQ(Coins(), coins + 5);
    EXPECT_EQ(Sent("Destroy"), 0) << "only a car with hit points reports its wreck";
}

TEST_F(Cars, BlastPushesNearbyBodies) {
    CarBreakable* car = Car(false);
    GameObject* ball = Make("Ball");
    // The ball is 2 from the car along x and the other body 40 away, so one lies within the blast
    // and the other outside it. A push away from the car appears as positive x velocity.
    ball->transform().SetPosition({2, 0.7f, 5});
    ball->AddComponent<qb::SphereCollider>();
    auto* body = ball->AddComponent<qb::Rigidbody>();
    body->useGravity = false;
    GameObject* far = Make("Far");
    far->transform().SetPosition({40, 0.7f, 5});
    far->AddComponent<qb::SphereCollider>();
    auto* farBody = far->AddComponent<qb::Rigidbody>();
    farBody->useGravity = false;
    Frames(1);
    car->Damage(Ram(car, 10));
    // Velocities are read only after the physics has had frames in which to act on the push.
    Frames(2);
    EXPECT_GT(body->velocity().x, 0.5f) << "pushed away from the car";
    EXPECT_FLOAT_EQ(farBody->velocity().x, 0);
}

TEST_F(Cars, BounceKeepsDirectionAndCostsCollisionForce) {
    CarBreakable* car = Car(false);
    // A force other than zero makes the subtraction visible in the result.
    car->CollisionForce = 2;
    car->Damage(Ram(car, 10));
    // m = 1, v = 10: the struck body keeps its direction with 10·1 − 2 = 8 of momentum.
    EXPECT_NEAR(car->otherAddVelocity.z, 8, 1e-4f);
    EXPECT_TRUE(capture.Contains("----------otherAddVelocity-------------"));

    // A hit with no speed against the car has no direction: nothing is written (no NaN).
    CarBreakable* other = Car(false);
    other->Damage(Ram(other, 0));
    EXPECT_EQ(other->otherAddVelocity, qb::Vec3(0));
    // The missing direction only skips the bounce. The car still breaks, as any hit does without
    // hit points.
    EXPECT_TRUE(other->broken);
}

TEST_F(Cars, CarWithoutBrokenModelsDisablesItself) {
    GameObject* go = Make("Bare");
    go->AddComponent<CarBreakable>();
    // The check runs with the component's first frame, which switches off the whole object and
    // logs its name.
    Frames(1);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_TRUE(capture.Contains(
        "Destructible: object Bare has no BrokenPrefabs assigned, disabling object"));
}

} // namespace

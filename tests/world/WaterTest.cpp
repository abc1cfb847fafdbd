// Water: how deep a point is in a pond or a lake (the shore band), and what falls in — one
// splash per body where it reaches the water, rings while it moves, nothing for volumes.
#include "TestEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/view/ParticleSystem.h"
#include "world/water/WaterBody.h"

#include <gtest/gtest.h>

namespace {

using qb::GameObject;
using qb::Vec3;

struct Water : qb::test::EngineFixture {
    /// A 6 m by 4 m water at the origin, its surface at 0.2 m, with a 1 m shore.
    WaterBody* MakeWater(bool round) {
        GameObject* go = Make("Pond");
        go->transform().SetPosition({0, 0.5f, 0});
        auto* box = go->AddComponent<qb::BoxCollider>();
        box->isTrigger = true;
        box->size = {6, 1, 4};
        auto* water = go->AddComponent<WaterBody>();
        water->surfaceHeight = 0.2f;
        water->shoreWidth = 1;
        water->round = round;
        GameObject* splash = Make("Splash", go);
        auto* ps = splash->AddComponent<qb::ParticleSystem>();
        ps->playOnAwake = false;
        ps->looping = false;
        ps->rateOverTime = 0;
        ps->burstCount = 20;
        auto* sound = splash->AddComponent<qb::AudioSource>();
        sound->playOnAwake = false;
        sound->clip = qb::AudioClip::Create("splash", 8000, 1, 8000);
        auto* rings = Make("Ripples", go)->AddComponent<qb::ParticleSystem>();
        rings->playOnAwake = false;
        rings->rateOverTime = 0;
        rings->startLifetime = 1.5f;
        water->splash = ps;
        water->splashSound = sound;
        water->ripples = rings;
        GameObject* floor = Make("Bed");
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<qb::BoxCollider>()->size = {40, 1, 40};
        Frames(1);
        return water;
    }
    qb::Rigidbody* MakeBall(Vec3 at) {
        GameObject* go = Make("Ball");
        go->transform().SetPosition(at);
        go->AddComponent<qb::SphereCollider>()->radius = 0.2f;
        return go->AddComponent<qb::Rigidbody>();
    }
};

TEST_F(Water, DeepensFromItsOutlineOverTheShoreBand) {
    struct Case {
        bool round;
        Vec3 p;
        float depth;
        bool inside;
    } cases[] = {
        {false, {0, 0, 0}, 1, true},          // the middle
        {false, {2.5f, 0, 0}, 0.5f, true},    // half-way across the shore band
        {false, {0, 0, 1.9f}, 0.1f, true},    // near the long side
        {false, {3, 0, 0}, 0, true},          // on the outline
        {false, {3.5f, 0, 0}, 0, false},      // outside
        {false, {2.9f, 0, 1.9f}, 0.1f, true}, // a box's corner is water
        {true, {0, 0, 0}, 1, true},
        {true, {0, 0, 1.5f}, 0.5f, true},  // ellipse: measured along the smaller radius
        {true, {2.9f, 0, 1.9f}, 0, false}, // an oval pond's box corner is dry
        {true, {-3, 0, 0}, 0, true},
    };
    for (bool round : {false, true}) {
        WaterBody* water = MakeWater(round);
        for (const Case& c : cases) {
            if (c.round != round)
                continue;
            SCOPED_TRACE(testing::Message()
                         << (round ? "round" : "box") << " at " << c.p.x << ", " << c.p.z);
            EXPECT_NEAR(water->DepthFactor(c.p), c.depth, 1e-3f);
            EXPECT_EQ(water->Contains(c.p), c.inside);
        }
        water->gameObject().SetActive(false);
    }
}

TEST_F(Water, ABodyFallingInSplashesOnceWithSoundAndLeavesRingsAsItMoves) {
    WaterBody* water = MakeWater(true);
    qb::Rigidbody* ball = MakeBall({0, 2, 0});
    // A volume (a sensor, a bite's reach) passing through is not something falling in.
    GameObject* sensor = Make("Sensor");
    sensor->transform().SetPosition({1, 0.5f, 0});
    sensor->AddComponent<qb::SphereCollider>()->isTrigger = true;
    for (int i = 0; i < 40 && water->splashes == 0; ++i)
        Frames(1);
    ASSERT_EQ(water->splashes, 1);
    EXPECT_GT(water->splash->particleCount(), 10);
    EXPECT_TRUE(water->splashSound->isPlaying());
    const Vec3 splashAt = water->splash->transform().position();
    EXPECT_NEAR(splashAt.y, 0.2f, 1e-4f); // on the surface, under the ball
    EXPECT_NEAR(splashAt.x, 0, 0.05f);
    EXPECT_EQ(water->ripples->particleCount(), 1); // the ring of the fall
    // Rolled across: rings follow it, but it does not splash again.
    ball->SetVelocity({2, 0, 0});
    Frames(20);
    EXPECT_GE(water->ripplesMade, 2);
    EXPECT_EQ(water->splashes, 1);
    // Out and back in: a new splash.
    ball->transform().SetPosition({10, 2, 0});
    ball->SetVelocity({0, 0, 0});
    Frames(5);
    ball->transform().SetPosition({0, 1, 0});
    for (int i = 0; i < 40 && water->splashes == 1; ++i)
        Frames(1);
    EXPECT_EQ(water->splashes, 2);
}

} // namespace

// Particle effects live their lifetime headless.
#include "TestEngine.h"
#include "engine/view/ParticleSystem.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

// Effects run without any drawing: a test sets up an emitter, moves time forward and reads the
// particle count and state. Playing, emitting and being alive are separate: emission can end while
// particles still fly, and a stopped system can still hold live ones.
struct ParticleTest : test::EngineFixture {
    // The object is switched off first so that adding the component does not start the effect
    // before its fields are set. With no lifetime variation, all 30 particles end together at 1
    // second.
    ParticleSystem* MakeBurst() {
        GameObject* go = Make("Burst");
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->looping = false;
        ps->duration = 0.5f;
        ps->startLifetime = 1;
        ps->lifetimeVariation = 0;
        ps->rateOverTime = 0;
        ps->burstCount = 30;
        return ps;
    }
};

TEST_F(ParticleTest, BurstPlaysForItsLifetimeThenStops) {
    ParticleSystem* ps = MakeBurst();
    EXPECT_FALSE(ps->isPlaying());
    ps->gameObject().SetActive(true); // playOnAwake: activating starts it
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 30);
    engine.Advance(0.8f);
    EXPECT_TRUE(ps->isPlaying()) << "past its duration, but particles still fly";
    EXPECT_FALSE(ps->isEmitting());
    // 0.8 + 0.4 = 1.2 seconds, past the 1 second lifetime.
    engine.Advance(0.4f);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);

    // Re-activating restarts the effect (what "switch it off and on again" relies on).
    ps->gameObject().SetActive(false);
    ps->gameObject().SetActive(true);
    EXPECT_EQ(ps->particleCount(), 30);
}

TEST_F(ParticleTest, LoopingEmitsAtItsRateUntilStopped) {
    GameObject* go = Make("Fountain");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->rateOverTime = 30;
    ps->startLifetime = 10;
    ps->maxParticles = 1000;
    engine.Advance(2.0f);
    // 30 a second for 2 seconds gives 60. The long lifetime and high cap keep particles from
    // expiring or being refused.
    EXPECT_NEAR(ps->particleCount(), 60, 3);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    const int n = ps->particleCount();
    engine.Advance(1.0f);
    EXPECT_EQ(ps->particleCount(), n) << "stopped: no new particles, the old ones live on";
    EXPECT_TRUE(ps->isAlive());
}

TEST_F(ParticleTest, ParticlesFlyAlongTheDirectionAndFallWithGravity) {
    GameObject* go = Make("Jet");
    go->transform().SetPosition({5, 0, 0});
    auto* ps = go->AddComponent<ParticleSystem>();
    // Keeps the system from emitting by itself, so the one particle emitted by hand is at index 0.
    ps->playOnAwake = false;
    ps->spreadAngle = 0;
    ps->startSpeed = 10;
    ps->speedVariation = 0;
    ps->startLifetime = 5;
    ps->gravityModifier = 1;
    ps->Emit(1);
    ps->Simulate(0.5f);
    const Particle& p = ps->particles().at(0);
    EXPECT_NEAR(p.position.x, 5, 1e-4f);
    EXPECT_NEAR(p.velocity.y, 10 - 9.81f * 0.5f, 1e-3f);
    EXPECT_GT(p.position.y, 0);
    EXPECT_LT(p.color.a, 1) << "fades over its life";
}

TEST_F(ParticleTest, MaxParticlesCapsEmission) {
    ParticleSystem* ps = MakeBurst();
    // Set while the object is still inactive, because the burst fires on activation.
    ps->maxParticles = 10;
    ps->gameObject().SetActive(true);
    EXPECT_EQ(ps->particleCount(), 10);
}

} // namespace
} // namespace qb

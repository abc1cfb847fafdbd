// Ambient life: the flock's rules (neighbours, the flight box, scattering from the dog and
// settling again), Rotatefan per frame, audioTimer re-arming, ParticleDestory, ColorRandom.
#include "TestEngine.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/view/Renderer.h"
#include "platform/quest/MessageEvents.h"
#include "world/ambient/AmbientProps.h"
#include "world/ambient/Flocking.h"

#include <gtest/gtest.h>

namespace {

using qb::GameObject;

// Runs the ambient components on a live engine and checks their state after whole frames or timed
// advances. MakeFlock builds a trigger box with sound, quest message and roost, sets the fields,
// then runs a frame, after which allBirds can be read. The flock tests call the trigger handlers
// directly with a collider, so they depend on the handler's decisions and not on physics overlaps.
// The remaining tests build their own objects for the fan, the delayed sound, the vanishing effect
// and the random colour.
struct Ambient : qb::test::EngineFixture {
    GlobalFlock* MakeFlock(bool avoidance, int birds) {
        GameObject* go = Make("Flock");
        go->transform().SetPosition({0, 2, 0});
        go->AddComponent<qb::BoxCollider>()->isTrigger = true;
        auto* audio = go->AddComponent<qb::AudioSource>();
        audio->playOnAwake = false;
        audio->clip = qb::AudioClip::Create("takeoff", 8000, 1, 8000);
        auto* events = go->AddComponent<qb::MessageEvents>();
        events->messages.push_back({"Scare", "Pigeon", {}});
        GameObject* roost = Make("Roost");
        roost->transform().SetPosition({3, 1, 3});
        auto* flock = go->AddComponent<GlobalFlock>();
        flock->birdTemplate = "Birds/Pigeon";
        flock->flightLimits = {6, 2, 6};
        flock->numBirds = birds;
        flock->playerAvoidance = avoidance;
        flock->returnPos = roost;
        Frames(1);
        return flock;
    }
    Flock* Bird(GlobalFlock* f, int i) { return f->allBirds[size_t(i)]->GetComponent<Flock>(); }
};

TEST_F(Ambient, FlockIsCreatedInsideItsBoxWithTheRoostAsGoal) {
    GlobalFlock* f = MakeFlock(true, 12);
    ASSERT_EQ(f->allBirds.size(), 12u);
    EXPECT_EQ(f->myFlock.Get(), f);
    EXPECT_EQ(f->goalPos, qb::Vec3(3, 1, 3));
    EXPECT_TRUE(f->takeoffAud);
    for (auto& b : f->allBirds) {
        // Half extents are compared per axis, so with limits of 6, 2, 6 a bird may sit up to 6
        // from the centre along x but only 2 along y.
        const qb::Vec3 d = glm::abs(b->transform().position() - f->transform().position());
        EXPECT_TRUE(glm::all(glm::lessThanEqual(d, f->flightLimits + 1e-4f)));
        EXPECT_EQ(b->transform().parent(), &f->transform());
        auto* bird = b->GetComponent<Flock>();
        EXPECT_EQ(bird->myFlockManager.Get(), f);
        EXPECT_GE(bird->speed, bird->minSpeed);
        EXPECT_LE(bird->speed, bird->maxSpeed);
    }
}

TEST_F(Ambient, DogScattersARestingFlockThatSettlesWhenItFliesBack) {
    GlobalFlock* f = MakeFlock(true, 5);
    GameObject* dog = Make("Dog");
    dog->SetTag("Player");
    auto* dogCol = dog->AddComponent<qb::SphereCollider>();
    // Copied before the five frames run, because the later checks need the resting place and not
    // the live position.
    const qb::Vec3 sitting = f->allBirds[0]->transform().position();
    Frames(5);
    EXPECT_EQ(f->allBirds[0]->transform().position(), sitting) << "resting birds sit still";

    f->OnTriggerEnter(*dogCol);
    EXPECT_TRUE(f->playerAlert);
    EXPECT_TRUE(f->takeoffAud->isPlaying());
    EXPECT_EQ(engine.GetSystem<qb::QuestMessageBus>()->CountOf("Scare"), 1);
    // The loop runs one frame per bird, so five frames pass in all. Each bird's enabled flag is
    // read before its frame, its animator parameter after it.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(Bird(f, i)->enabled());
        Frames(1); // let the animators apply the parameter
        EXPECT_TRUE(f->allBirds[size_t(i)]->GetComponentInChildren<qb::Animator>()->GetBool("Fly"));
    }
    Frames(3);
    EXPECT_NE(f->allBirds[0]->transform().position(), sitting) << "flying now";

    f->OnTriggerExit(*dogCol);
    EXPECT_FALSE(f->playerAlert);
    EXPECT_EQ(f->goalPos, qb::Vec3(3, 1, 3));

    // A pigeon flying back into the volume settles where it is.
    auto* birdCol = f->allBirds[2]->GetComponent<qb::Collider>();
    // The same handler as for the dog, but the collider belongs to a bird. Bird 2 alone is
    // switched off, and bird 3 flies on, which shows that settling works per bird and not per
    // flock.
    f->OnTriggerEnter(*birdCol);
    EXPECT_FALSE(Bird(f, 2)->enabled());
    EXPECT_FALSE(f->allBirds[2]->GetComponentInChildren<qb::Animator>()->GetBool("Fly"));
    EXPECT_TRUE(Bird(f, 3)->enabled());
}

TEST_F(Ambient, FreeFlockIgnoresTheDog) {
    GlobalFlock* f = MakeFlock(false, 3);
    GameObject* dog = Make("Dog");
    dog->SetTag("Player");
    f->OnTriggerEnter(*dog->AddComponent<qb::SphereCollider>());
    EXPECT_FALSE(f->playerAlert);
    EXPECT_FALSE(f->takeoffAud) << "a free flock takes no take-off sound";
    EXPECT_EQ(engine.GetSystem<qb::QuestMessageBus>()->CountOf("Scare"), 0);
}

TEST_F(Ambient, NeighbourRules) {
    GlobalFlock* f = MakeFlock(false, 3);
    Flock* a = Bird(f, 0);
    Flock* b = Bird(f, 1);
    Flock* c = Bird(f, 2);
    // Bird a stands 1 from b and 100 from c, so the rules should see a group of one.
    a->transform().SetPosition({0, 2, 0});
    b->transform().SetPosition({1, 2, 0});   // a neighbour, and too close
    c->transform().SetPosition({0, 2, 100}); // out of sight
    b->speed = 3;
    c->speed = 9;
    a->speed = 2.5f;
    a->ApplyRules();
    // The result is 3.2, so neither a's own 2.5 nor c's 9 enters the sum. Counting c as well would
    // give (0.2 + 3 + 9) / 2 = 6.1.
    EXPECT_NEAR(a->speed, (0.2f + 3) / 1, 1e-4f) << "one neighbour: group speed / group size";

    // A lone bird keeps its heading and speed.
    b->transform().SetPosition({50, 2, 0});
    // The first call left the speed at 3.2. It is set again so that an unchanged value can be
    // recognised.
    a->speed = 2.5f;
    const qb::Quat heading = a->transform().rotation();
    a->ApplyRules();
    EXPECT_FLOAT_EQ(a->speed, 2.5f);
    EXPECT_EQ(a->transform().rotation(), heading);
}

TEST_F(Ambient, BirdOutsideTheBoxTurnsBackWithFreshSpeeds) {
    GlobalFlock* f = MakeFlock(false, 1);
    Flock* a = Bird(f, 0);
    a->SetEnabled(true);
    a->transform().SetPosition({20, 2, 0});                   // beyond x = 6
    a->transform().SetRotation(qb::EulerDegrees({0, 90, 0})); // heading further out (+x)
    // Measures how far the bird faces home. A yaw of 90 degrees makes forward +x, so this starts
    // near -1 and grows as the bird turns towards the box.
    const float before = glm::dot(a->transform().forward(), qb::Vec3(-1, 0, 0));
    Frames(10);
    EXPECT_TRUE(a->turning);
    EXPECT_GT(glm::dot(a->transform().forward(), qb::Vec3(-1, 0, 0)), before) << "turning home";
    EXPECT_GE(a->speed, a->minSpeed);
    EXPECT_LE(a->speed, a->maxSpeed);
}

TEST_F(Ambient, FanTurnsPerFrameNotPerSecond) {
    GameObject* fan = Make("Fan");
    auto* r = fan->AddComponent<Rotatefan>();
    Frames(30); // one second at 30 frames per second
    // Thirty frames of 5 degrees about z make 150. A fan turning 5 degrees per second would have
    // reached only 5 by now.
    const qb::Quat expected = qb::EulerDegrees({0, 0, 150});
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(fan->transform().localRotation(), expected)), 1, 1e-4f);
    (void)r;
}

TEST_F(Ambient, AudioTimerPlaysOnceAfterTheLastSwitchOn) {
    GameObject* go = Make("Bell");
    // The object stays inactive while its parts are configured, so that switching it on is what
    // arms the timer, with StartTime already set.
    go->SetActive(false);
    auto* src = go->AddComponent<qb::AudioSource>();
    src->playOnAwake = false;
    src->clip = qb::AudioClip::Create("bell", 16000, 1, 8000); // 2 s
    auto* t = go->AddComponent<audioTimer>();
    t->AudioFile = src;
    t->StartTime = 1;
    go->SetActive(true);
    engine.Advance(0.6f);
    go->SetActive(false); // cancels the pending play
    go->SetActive(true);
    // The clock now stands at 1.2 s. The first arming would have fired at 1.0 s, while the second,
    // made at 0.6 s, is due at 1.6 s.
    engine.Advance(0.6f);
    EXPECT_TRUE(t->IsInvoking("PlayAudio")) << "waiting for 1 s after the re-arm";
    EXPECT_FALSE(src->isPlaying()) << "the first arming was cancelled";
    // At 1.7 s the second arming has fired, and the 2 s clip is still running, so isPlaying can be
    // observed.
    engine.Advance(0.5f);
    EXPECT_FALSE(t->IsInvoking("PlayAudio"));
    EXPECT_TRUE(src->isPlaying());
}

TEST_F(Ambient, EffectRemovesItselfAndColourIsBright) {
    qb::Ref<GameObject> fx = engine.resources().Instantiate("CoinBurst");
    ASSERT_TRUE(fx);
    engine.Advance(1.5f);
    // The reference tests false once its object is destroyed. The effect must still exist at 1.5 s
    // and be gone by 2.2 s.
    EXPECT_TRUE(fx);
    engine.Advance(0.7f);
    EXPECT_FALSE(fx);

    // The colour is random, so twenty objects are sampled and only bounds that hold for each
    // outcome are checked.
    for (int i = 0; i < 20; ++i) {
        GameObject* go = Make("Ball");
        go->AddComponent<qb::MeshFilter>()->kind = qb::MeshKind::Sphere;
        auto* r = go->AddComponent<qb::MeshRenderer>();
        go->AddComponent<ColorRandom>();
        Frames(1);
        const qb::Color c = r->MaterialInstance().color;
        // In HSV the largest channel equals the value, and the smallest is value × (1 −
        // saturation). A value of 0.7 at full saturation gives a maximum of 0.7 and a minimum of
        // 0.
        const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
        EXPECT_GE(mx, 0.5f - 1e-4f) << "value in [0.5, 1]";
        EXPECT_NEAR(mn, 0, 1e-4f) << "full saturation";
        EXPECT_EQ(c.a, 1);
    }
}

} // namespace

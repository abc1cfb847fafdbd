// The world's templates load whole and carry what their components expect of them.
#include "TestEngine.h"
#include "WorldTestUtil.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/view/Renderer.h"
#include "platform/energybar/EnergyBar.h"
#include "platform/lightbeam/VolumetricLightBeam.h"
#include "platform/navmarkers/NavMarkers.h"
#include "world/ambient/Flocking.h"
#include "world/animals/AnimalSensors.h"
#include "world/animals/HitFlash.h"
#include "world/animals/SceneWildAnimalAction.h"
#include "world/cars/CarBreakable.h"
#include "world/items/SceneItems.h"

#include <gtest/gtest.h>

namespace {

using qb::GameObject;
using State = SceneWildAnimalAction::State;

// Fixture for the template tests. It adds one helper to the shared engine fixture, whose log
// capture supplies the reason when a template can't be built.
struct WorldContent : qb::test::EngineFixture {
    // Instantiates the template at `path`. A null result is recorded as a failure with the
    // captured warnings and errors, but the test goes on and null is returned, so a caller that
    // uses the object must assert it first.
    GameObject* Make(const char* path) {
        GameObject* go = engine.resources().Instantiate(path);
        EXPECT_NE(go, nullptr) << path << ": " << worldtest::Problems(capture);
        return go;
    }
};

TEST_F(WorldContent, EveryTemplateLoads) {
    for (const char* path :
         {"WildAnimals/Wolf",    "WildAnimals/Rabbit", "WildAnimals/Lamb",     "CoinBurst",
          "Cars/ParkedCar",      "Cars/CarDamaged",    "Cars/CarWrecked",      "Effects/CarSmoke",
          "Effects/Sparks",      "Effects/FinalBlow",  "Effects/CarExplosion", "Effects/WaterJet",
          "Effects/BoneSparkle", "Effects/Pickup",     "Items/Bone",           "Items/FireHydrant",
          "Items/Switch",        "Items/Shower",       "Items/Sprinkler",      "Items/Crate",
          "Items/LampPost",      "Birds/Pigeon"})
        Make(path);
    // Checked once after the whole loop: a template that instantiates but logs a warning on the
    // way fails here, although `Make` accepted it.
    EXPECT_EQ(worldtest::Problems(capture), "");
}

TEST_F(WorldContent, AnimalsOfThreeKindsWithTheirAnimatorContract) {
    // `sensed` is the state the trigger sensor must be set to, and `onlyFollow` separates the lamb
    // from the wolf, which share the Pursue state.
    struct Case {
        const char* path;
        State sensed;
        bool onlyFollow;
    };
    for (const Case c : {Case{"WildAnimals/Wolf", State::Pursue, false},
                         Case{"WildAnimals/Rabbit", State::Evade, false},
                         Case{"WildAnimals/Lamb", State::Pursue, true}}) {
        SCOPED_TRACE(c.path);
        GameObject* go = Make(c.path);
        ASSERT_TRUE(go);
        auto* animal = go->GetComponent<SceneWildAnimalAction>();
        ASSERT_TRUE(animal);
        EXPECT_EQ(animal->OnlyFollow, c.onlyFollow);
        EXPECT_EQ(go->layer(), engine.layers().NameToLayer("Enemy"));
        auto* sensor = go->GetComponentInChildren<TriggerSensor>();
        ASSERT_TRUE(sensor);
        EXPECT_EQ(sensor->wildAniaml.Get(), animal);
        EXPECT_EQ(sensor->sensorState, c.sensed);
        // The sensor holds a bit mask, not a layer index: were Player layer 8, the expected value
        // would be 1 << 8 = 256.
        EXPECT_EQ(sensor->tiggerLayer, 1 << engine.layers().NameToLayer("Player"));
        EXPECT_TRUE(go->GetComponentInChildren<DisableWildActionScript>());
        EXPECT_TRUE(go->GetComponentInChildren<qb::NavMarkerElement>());
        ASSERT_TRUE(animal->bloodBar);
        // The bar counts in whole units, so `life` is cut to an int before the two are compared.
        EXPECT_EQ(animal->bloodBar->valueMax, int(animal->life));
        auto* anim = go->GetComponent<qb::Animator>();
        ASSERT_TRUE(anim);
        for (const char* p : {"Run", "Attack", "Damaged", "Death"})
            EXPECT_TRUE(anim->HasParameter(p)) << p;
        // The bite state carries the "Attack" tag.
        anim->SetTrigger("Attack");
        // The trigger needs an animator update to take effect. After a single frame the tagged
        // state may still be the target of a transition, so both the current and the next state
        // are accepted.
        Frames(1);
        const bool tagged = anim->GetCurrentAnimatorStateInfo(0).IsTag("Attack") ||
                            anim->GetNextAnimatorStateInfo(0).IsTag("Attack");
        EXPECT_TRUE(tagged);
    }
}

// Reads the body colour before, during and after a hit. The last comparison proves that the flash
// restores the exact colour and doesn't leave a tint behind.
TEST_F(WorldContent, BittenAnimalFlashesWhileItFlinches) {
    GameObject* go = Make("WildAnimals/Wolf");
    ASSERT_TRUE(go);
    Frames(1);
    auto* flash = go->GetComponent<HitFlash>();
    ASSERT_TRUE(flash);
    auto* body = go->transform().Find("Body")->gameObject().GetComponent<qb::MeshRenderer>();
    // A copy, not a reference: the hit changes the material's own colour, and the old value is
    // needed for both comparisons below.
    const qb::Color before = body->MaterialInstance().color;
    DamageValues bite({0, 0, 1}, 10);
    go->GetComponent<SceneWildAnimalAction>()->getDamaged(bite);
    Frames(2);
    EXPECT_TRUE(flash->flashing());
    EXPECT_NE(body->MaterialInstance().color, before);
    // Moves time on far enough for the flash to have run out, so the end of the effect is tested
    // as well as its start.
    engine.Advance(0.6f);
    EXPECT_FALSE(flash->flashing());
    EXPECT_EQ(body->MaterialInstance().color, before);
}

// Three bites, two hits: the second comes straight after the first and is ignored, the third comes
// after the wait and counts. Between them the recoil must rise and then return to rest.
TEST_F(WorldContent, EveryBiteThatCountsJerksTheWolfBackAndYelps) {
    GameObject* go = Make("WildAnimals/Wolf");
    ASSERT_TRUE(go);
    Frames(1);
    auto* flash = go->GetComponent<HitFlash>();
    ASSERT_TRUE(flash && flash->hitSound);
    qb::Transform* head = go->transform().Find("Head");
    // Taken before the first bite as the reference for both the displaced head and its return.
    const qb::Vec3 rest = head->localPosition();
    auto* wolf = go->GetComponent<SceneWildAnimalAction>();
    DamageValues bite({0, 0, 1}, 10);
    wolf->getDamaged(bite);
    wolf->getDamaged(bite); // inside the damage window: not a hit
    Frames(1);
    // Two calls to `getDamaged` have been made by now, so a count of 2 would mean that the damage
    // window let the second one through.
    EXPECT_EQ(flash->hits, 1);
    EXPECT_GT(flash->recoil(), 0.05f);
    EXPECT_LT(head->localPosition().z, rest.z - 0.05f); // pushed back, away from its snout
    EXPECT_TRUE(flash->hitSound->isPlaying());
    // This wait serves two ends: the recoil has to fade to zero, and the damage window has to
    // close so that the next bite counts.
    engine.Advance(0.6f);
    EXPECT_FLOAT_EQ(flash->recoil(), 0.0f);
    // An exact comparison: the head must be put back where it was, or repeated bites would let it
    // drift.
    EXPECT_EQ(head->localPosition(), rest);
    wolf->getDamaged(bite);
    Frames(1);
    EXPECT_EQ(flash->hits, 2);
}

// The damaged model, the broken model and the collision effects must already exist after one
// frame, so that a crash has them at hand. The damaged model and the effects must still be
// inactive.
TEST_F(WorldContent, ParkedCarIsPreparedWithItsModelsAndEffects) {
    GameObject* car = Make("Cars/ParkedCar");
    ASSERT_TRUE(car);
    Frames(1);
    auto* cb = car->GetComponent<CarBreakable>();
    ASSERT_TRUE(cb);
    EXPECT_EQ(car->layer(), engine.layers().NameToLayer("Car"));
    ASSERT_TRUE(cb->PrespawnedDamage);
    ASSERT_TRUE(cb->PrespawnedBroken);
    EXPECT_EQ(cb->PrespawnedDamage->name(), "Prespawned damage object");
    EXPECT_EQ(cb->PrespawnedBroken->name(), "Prespawned destructible object");
    EXPECT_FALSE(cb->PrespawnedDamage->activeSelf());
    // The count is asserted before the loop because an empty list would let the checks inside it
    // pass without running.
    ASSERT_EQ(cb->PrespawnedCollisionObjects.size(), 3u);
    for (auto& fx : cb->PrespawnedCollisionObjects) {
        ASSERT_TRUE(fx);
        EXPECT_FALSE(fx->activeSelf());
        EXPECT_EQ(fx->name(), "Prespawned destructible object");
    }
    EXPECT_EQ(cb->currentHp, 100);
    EXPECT_TRUE(cb->CollisionAudio);
    EXPECT_TRUE(cb->BreakAudio);
}

TEST_F(WorldContent, ItemsSitOnTheLayersTheDogTouches) {
    const int reward = engine.layers().NameToLayer("Reward");
    const int hydrant = engine.layers().NameToLayer("Firehydrant");
    const int lamp = engine.layers().NameToLayer("Lamp");
    GameObject* bone = Make("Items/Bone");
    GameObject* fire = Make("Items/FireHydrant");
    GameObject* sw = Make("Items/Switch");
    GameObject* post = Make("Items/LampPost");
    // The four objects are asserted together, after all have been made, because the lines below
    // dereference them without further checks.
    ASSERT_TRUE(bone && fire && sw && post);
    EXPECT_EQ(bone->layer(), reward);
    EXPECT_EQ(sw->layer(), reward);
    EXPECT_EQ(fire->layer(), hydrant);
    EXPECT_EQ(post->layer(), lamp);
    EXPECT_TRUE(bone->GetComponent<SceneItemAction>());
    EXPECT_TRUE(fire->GetComponent<SceneItemAction>());
    EXPECT_TRUE(sw->GetComponent<SceneItemAction>());
    auto* lampPost = post->GetComponent<SceneLampPost>();
    ASSERT_TRUE(lampPost);
    // Guards the index 0 on the next line: with an empty list that access would be out of range.
    ASSERT_EQ(lampPost->lampPosts.size(), 1u);
    EXPECT_FALSE(lampPost->lampPosts[0]->isLit()) << "a lamp is dark until the first night";
    auto* b = bone->GetComponent<SceneBoneItem>();
    ASSERT_TRUE(b->pickParticle && b->IdleParticle);
    // The idle effect only has to exist, while the pick-up effect must also be inactive on a bone
    // nobody has taken.
    EXPECT_FALSE(b->pickParticle->activeSelf());
}

TEST_F(WorldContent, PigeonSitsUntilItsFlockTakesOff) {
    GameObject* bird = Make("Birds/Pigeon");
    ASSERT_TRUE(bird);
    EXPECT_EQ(bird->tag(), "Pigeon");
    auto* f = bird->GetComponent<Flock>();
    ASSERT_TRUE(f);
    // The flight component is present but disabled, which is what keeps the bird sitting; the
    // collider and the "Fly" parameter must be there from the start.
    EXPECT_FALSE(f->enabled());
    EXPECT_TRUE(bird->GetComponent<qb::Collider>());
    auto* anim = bird->GetComponentInChildren<qb::Animator>();
    ASSERT_TRUE(anim);
    EXPECT_TRUE(anim->HasParameter("Fly"));
}

} // namespace

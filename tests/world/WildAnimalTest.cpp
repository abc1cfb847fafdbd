// Wild animals: damage less defence and the damage window, death exactly once with its
// payment, the chase and bite, the follow-only quest animal, the sensor and the flight search.
#include "TestEngine.h"
#include "engine/animation/Animator.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "platform/energybar/EnergyBar.h"
#include "platform/navmarkers/NavMarkers.h"
#include "platform/quest/MessageEvents.h"
#include "player/Player.h"
#include "profile/PlayerPrefsKey.h"
#include "screens/explore/ExploreUI.h"
#include "world/animals/AnimalSensors.h"
#include "world/animals/SceneWildAnimalAction.h"

#include <gtest/gtest.h>

namespace {

using qb::GameObject;
using State = SceneWildAnimalAction::State;

// Sets one wild animal against a dog and checks its life, rewards, chase, bites and flight. The
// constructor lays a floor tagged Floor, adds the HUD and the dog, and bakes the navigation mesh
// last, once the ground it needs exists. Animal() then places an animal on that floor. Tests
// change it through getDamaged, SetState or a sensor, and step the engine to let the new state act
// over time.
struct WildAnimals : qb::test::EngineFixture {
    WildAnimals() {
        GameObject* ground = Make("Ground");
        ground->SetTag("Floor");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<qb::BoxCollider>()->size = {80, 1, 80};
        GameObject* hud = Make("HUD");
        hud->AddComponent<ExploreUI>();
        dog = Make("Dog");
        dog->SetTag("Player");
        dog->SetLayer(engine.layers().NameToLayer("Player"));
        dog->transform().SetPosition({0, 0, 0});
        dogCollider = dog->AddComponent<qb::CapsuleCollider>();
        player = dog->AddComponent<Player>();
        Frames(1);
        engine.GetSystem<qb::NavigationSystem>()->Bake();
    }
    /// An animal at `pos`, built like the templates: agent (off), animator, bar, marker.
    SceneWildAnimalAction* Animal(qb::Vec3 pos) {
        GameObject* go = Make("Wolf");
        go->SetLayer(engine.layers().NameToLayer("Enemy"));
        go->transform().SetPosition(pos);
        auto* agent = go->AddComponent<qb::NavMeshAgent>();
        // The agent stays off until a chase needs it: Pursue enables it and Nono disables it
        // again.
        agent->SetEnabled(false);
        go->AddComponent<qb::Animator>()->controller = "Animators/WildAnimal";
        go->AddComponent<qb::CapsuleCollider>();
        GameObject* bar = Make("Bar", go);
        auto* energy = bar->AddComponent<qb::EnergyBar>();
        Make("Marker", go)->AddComponent<qb::NavMarkerElement>();
        auto* events = go->AddComponent<qb::MessageEvents>();
        // Entry 0 is the message that both a death and a follow-only animal's find send, so
        // Kills() counts either one.
        events->messages.push_back({"Kill", "Wolf", {}});
        // Fields come before creation in content; here they are set, then Awake re-run by hand.
        auto* a = go->AddComponent<SceneWildAnimalAction>();
        a->bloodBar = energy;
        a->Awake();
        return a;
    }
    // Coins come from the stored preferences and need not start at 0, so tests compare against a
    // value read beforehand.
    int Coins() { return PlayerPrefsKey::GetGameCoins(); }
    int Kills() { return engine.GetSystem<qb::QuestMessageBus>()->CountOf("Kill"); }
    GameObject* dog;
    qb::CapsuleCollider* dogCollider;
    Player* player;
};

DamageValues Bite(float amount) {
    return DamageValues({0, 0, 1}, amount);
}

TEST_F(WildAnimals, DamageLessDefenceWithinTheWindow) {
    SceneWildAnimalAction* a = Animal({5, 0, 5});
    // Each accepted bite of 30 costs 30 - 10 = 20, so life goes from 100 to 80 and then, after one
    // ignored hit, to 60.
    a->defense = 10;
    a->life = 100;
    a->bloodBar->SetValueMax(100);
    auto hit = Bite(30);
    a->getDamaged(hit);
    EXPECT_FLOAT_EQ(a->life, 80);
    EXPECT_EQ(a->bloodBar->valueCurrent, 80);
    EXPECT_TRUE(a->damaged);
    EXPECT_TRUE(a->isTakingDamage);
    engine.Advance(0.3f);
    a->getDamaged(hit);
    EXPECT_FLOAT_EQ(a->life, 80) << "a second hit inside 0.5 s is ignored";
    // This makes 0.6 s since the first hit. The ignored hit at 0.3 s must not restart the 0.5 s
    // window, or it would last until 0.8 s and the next hit would be lost too.
    engine.Advance(0.3f);
    EXPECT_FALSE(a->isTakingDamage);
    a->getDamaged(hit);
    EXPECT_FLOAT_EQ(a->life, 60);
    EXPECT_EQ(a->m_state, State::Nono) << "taking damage does not change the state";

    // A defence above the amount heals, and an immune animal ignores everything.
    engine.Advance(0.6f);
    // 5 less a defence of 10 is -5, and taking -5 from 60 raises life to 65.
    auto scratch = Bite(5);
    a->getDamaged(scratch);
    EXPECT_FLOAT_EQ(a->life, 65);
    // Waits out the damage window, so that only the inmune flag can be the reason the next hit
    // does nothing.
    engine.Advance(0.6f);
    a->inmune = true;
    a->getDamaged(hit);
    EXPECT_FLOAT_EQ(a->life, 65);
}

TEST_F(WildAnimals, DiesOnceAndPaysOnce) {
    SceneWildAnimalAction* a = Animal({5, 0, 5});
    a->life = 30;
    a->value = 4;
    a->score = 10;
    const int coins = Coins();
    const float exp = player->CurrentExp;
    // Looked up while the marker is still active and kept, because the test reads its state after
    // the death has hidden it.
    qb::Transform* markerNode = a->transform().Find("Marker");
    ASSERT_TRUE(markerNode);
    GameObject* marker = &markerNode->gameObject();
    auto* radar = dog->AddComponent<qb::NavMarkerSystem>();
    // The radar must list the marker first, otherwise finding the list empty after the death would
    // prove nothing.
    ASSERT_EQ(radar->RadarElements().size(), 1u);

    auto hit = Bite(30);
    a->getDamaged(hit); // exactly 0 kills
    EXPECT_TRUE(a->Death);
    EXPECT_EQ(a->bloodBar->valueCurrent, 0);
    EXPECT_EQ(Coins(), coins + 4);
    EXPECT_FLOAT_EQ(player->CurrentExp, exp + 10);
    EXPECT_EQ(Kills(), 1);
    EXPECT_FALSE(marker->activeSelf()) << "the marker leaves radar, compass and minimap";
    EXPECT_TRUE(radar->RadarElements().empty());
    EXPECT_TRUE(a->gameObject().activeSelf()) << "the body lies where it fell";

    // One second clears the 0.5 s damage window, so the two hits below are refused because the
    // animal is dead and not because they come too soon.
    engine.Advance(1.0f);
    a->getDamaged(hit);
    a->getDamaged(hit);
    EXPECT_EQ(Coins(), coins + 4);
    EXPECT_FLOAT_EQ(player->CurrentExp, exp + 10);
    EXPECT_EQ(Kills(), 1);
    a->SetState(dog, State::Pursue);
    EXPECT_EQ(a->m_state, State::Nono) << "a dead animal takes no new state";
}

TEST_F(WildAnimals, ChasesBitesForTenWithinFiveMetresAndLeavesADeadDogAlone) {
    SceneWildAnimalAction* a = Animal({0, 0, 12});
    // From 12 m to the 5 m bite range is 7 m, about 1.75 s at this speed.
    a->pursueSpeed = 4;
    const int full = player->CurrentHealth;
    a->SetState(&dogCollider->gameObject(), State::Pursue);
    EXPECT_EQ(a->playerBlood.Get(), player);
    auto* agent = a->GetComponent<qb::NavMeshAgent>();
    EXPECT_TRUE(agent->enabled());
    EXPECT_TRUE(a->GetComponent<qb::Animator>()->GetBool("Run"));
    // At 4 m/s the animal covers at most 0.8 m in this time and is still more than 11 m away.
    engine.Advance(0.2f);
    EXPECT_EQ(player->CurrentHealth, full) << "no bite from 12 m";

    // It closes in; the first bite lands when it reaches 5 m.
    for (int i = 0; i < 200 && player->CurrentHealth == full; ++i)
        engine.StepFrame();
    // The loop stops on the frame in which health first changes, so this is one bite of 10. Its
    // limit of 200 frames makes a chase that never arrives fail here instead of hanging.
    EXPECT_EQ(player->CurrentHealth, full - 10);
    EXPECT_LE(glm::distance(a->transform().position(), dog->transform().position()), 5.0f + 0.2f);
    EXPECT_TRUE(agent->isStopped());
    EXPECT_FALSE(a->GetComponent<qb::Animator>()->GetBool("Run"));

    // Bites go on while it stands by the dog.
    engine.Advance(3);
    EXPECT_LT(player->CurrentHealth, full - 10);

    // A dead dog is left alone.
    player->CurrentHealth = 1;
    // The dog has 1 health left, so a single bite within this time kills it.
    engine.Advance(1.5f);
    ASSERT_TRUE(player->Death());
    // Health is raised again so that a further bite would show, as 40. The animal must go by the
    // dog's death and not by its health figure.
    player->CurrentHealth = 50;
    engine.Advance(2);
    EXPECT_EQ(player->CurrentHealth, 50);

    // Leaving the sensor stops and parks the agent.
    a->SetState(dog, State::Nono);
    EXPECT_FALSE(agent->enabled());
    EXPECT_FALSE(a->GetComponent<qb::Animator>()->GetBool("Run"));
}

TEST_F(WildAnimals, FollowOnlyAnimalReportsOnceAndNeverBites) {
    // At 3 m the animal already stands inside the 5 m bite range, and 3 s is time enough for bites
    // in the chase test, so unchanged health is due to OnlyFollow.
    SceneWildAnimalAction* a = Animal({0, 0, 3});
    a->OnlyFollow = true;
    const int full = player->CurrentHealth;
    a->SetState(dog, State::Pursue);
    engine.Advance(3);
    EXPECT_TRUE(a->isFind);
    EXPECT_EQ(Kills(), 1) << "its quest message (entry 0) goes once";
    EXPECT_EQ(player->CurrentHealth, full);
}

TEST_F(WildAnimals, SensorSwitchesStateForMaskedLayersOnly) {
    SceneWildAnimalAction* a = Animal({0, 0, 8});
    GameObject* s = Make("Sensor", &a->gameObject());
    auto* sensor = s->AddComponent<TriggerSensor>();
    sensor->wildAniaml = a;
    // The mask holds one bit per layer, so the layer's index has to be shifted into place: index
    // 3, for example, becomes 8.
    sensor->tiggerLayer = 1 << engine.layers().NameToLayer("Player");
    sensor->sensorState = State::Evade;
    GameObject* cat = Make("Cat");
    auto* catCollider = cat->AddComponent<qb::SphereCollider>();
    // The cat was never put on the Player layer, so its bit is not in the mask and the animal
    // keeps its state.
    sensor->OnTriggerEnter(*catCollider);
    EXPECT_EQ(a->m_state, State::Nono);
    sensor->OnTriggerEnter(*dogCollider);
    EXPECT_EQ(a->m_state, State::Evade);
    EXPECT_EQ(a->evadeTransform.Get(), dog);
    // With exit off, the dog leaving does not end the flight. With it on, the same call returns
    // the animal to Nono.
    sensor->exit = false;
    sensor->OnTriggerExit(*dogCollider);
    EXPECT_EQ(a->m_state, State::Evade);
    sensor->exit = true;
    sensor->OnTriggerExit(*dogCollider);
    EXPECT_EQ(a->m_state, State::Nono);
}

TEST_F(WildAnimals, FleeingAnimalRunsAwayAndTheSearchIsBounded) {
    SceneWildAnimalAction* a = Animal({0, 0, 4});
    a->evadeSpeed = 8;
    a->SetState(dog, State::Evade);
    const float before = glm::distance(a->transform().position(), dog->transform().position());
    engine.Advance(2);
    const float after = glm::distance(a->transform().position(), dog->transform().position());
    EXPECT_GT(after, before + 1) << "it ran away";
    // The ground box is 1 m high and centred at -0.5, so its top, where the probe should land, is
    // at 0.
    EXPECT_NEAR(a->hitPosition.y, 0, 0.05f) << "the probe found the floor";

    // Something not tagged Floor under every candidate: the search gives up and holds ground.
    GameObject* roof = Make("Roof");
    roof->transform().SetPosition({0, 30, 0});
    // At 500 m wide the roof covers far more than the 80 m floor, so no candidate point lies clear
    // of it.
    roof->AddComponent<qb::BoxCollider>()->size = {500, 1, 500};
    Frames(1);
    // Read after the frame, because the animal is still in Evade and may move during it.
    // FlightTarget must return exactly this point.
    const qb::Vec3 here = a->transform().position();
    const qb::Vec3 target = a->FlightTarget();
    EXPECT_EQ(target, here);

    // Straight above what it flees from, with every probe blocked: the step has no
    // horizontal part, so the probe never moves; the bound still ends the search.
    a->SetState(dog, State::Nono);
    GameObject* under = Make("Under");
    under->transform().SetPosition(a->transform().position() - qb::Vec3(0, 3, 0));
    // Set directly and not through SetState, which would also start the flight. The animal then
    // stays in Nono while the search alone is tested.
    a->evadeTransform = under;
    const qb::Vec3 still = a->transform().position();
    EXPECT_EQ(a->FlightTarget(), still);
}

// Both animals are put at the same depth, so Death is the only difference that can decide which
// one is removed.
TEST_F(WildAnimals, FallingAnimalIsRemovedAliveButNotDead) {
    SceneWildAnimalAction* alive = Animal({0, 0, 20});
    SceneWildAnimalAction* dead = Animal({0, 0, 25});
    // Set by hand instead of through getDamaged, so that none of the payment or marker steps of a
    // real death run.
    dead->Death = true;
    alive->transform().SetPosition({0, -1001, 20});
    dead->transform().SetPosition({0, -1001, 25});
    // A Ref turns false once its object is destroyed, whereas the raw pointer to the removed
    // animal could no longer be used.
    qb::Ref<SceneWildAnimalAction> ra = alive, rd = dead;
    Frames(2);
    EXPECT_FALSE(ra);
    EXPECT_TRUE(rd);
}

} // namespace

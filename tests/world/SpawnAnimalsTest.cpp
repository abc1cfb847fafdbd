// Spawners and off-screen animals: refilling with and without group spawning, hiding with
// and without HideInvisible, removal of the dead; pausing an animal whose body is unseen.
#include "world/animals/SpawnAnimals.h"
#include "TestEngine.h"
#include "engine/view/Camera.h"
#include "engine/view/Renderer.h"
#include "world/animals/AnimalSensors.h"

#include <gtest/gtest.h>

namespace {

using qb::GameObject;

// Sets up a spawner in front of a camera and drives it by turning that camera. The spawner acts
// when its area comes into or goes out of view, so LookAway and LookBack are the controls for
// hiding, removing and refilling. No frame runs in the constructor, which leaves each test free to
// set the spawner's options before the area is first seen.
struct Spawners : qb::test::EngineFixture {
    Spawners() {
        GameObject* cam = Make("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<qb::Camera>();
        area = Make("Area");
        area->transform().SetPosition({0, 0, 20});
        area->AddComponent<qb::MeshFilter>()->kind = qb::MeshKind::Box;
        // The area needs a mesh and a renderer to count as seen or unseen; without them no
        // visibility change would reach the spawner.
        area->AddComponent<qb::MeshRenderer>();
        spawner = area->AddComponent<SpawnAnimals>();
        spawner->objectToSpawn = {"WildAnimals/Wolf", "WildAnimals/Rabbit"};
        spawner->spawnRadius = 4;
        spawner->maxAnimals = 3;
    }
    // Half a turn puts the area, 20 m ahead, behind the camera. The frame is needed because
    // visibility is worked out while a frame runs, not when the angle is set.
    void LookAway() {
        camera->transform().SetEulerAngles({0, 180, 0});
        Frames(1);
    }
    void LookBack() {
        camera->transform().SetEulerAngles({0, 0, 0});
        Frames(1);
    }
    qb::Camera* camera;
    GameObject* area;
    SpawnAnimals* spawner;
};

// Both modes begin with an empty list. Group spawning fills it to maxAnimals, 3 here, and single
// spawning adds one animal.
TEST_F(Spawners, GroupSpawningFillsToMaxAndSingleSpawningMakesOne) {
    for (bool group : {true, false}) {
        SCOPED_TRACE(group ? "group" : "single");
        spawner->enableGroupSpawning = group;
        spawner->_SpawnedObjects.clear();
        // Looking away first means the area then comes into view, and that change is what triggers
        // the spawning.
        LookAway();
        LookBack();
        ASSERT_EQ(spawner->_SpawnedObjects.size(), group ? 3u : 1u);
        for (auto& r : spawner->_SpawnedObjects) {
            ASSERT_TRUE(r);
            auto* a = r->GetComponent<SceneWildAnimalAction>();
            ASSERT_TRUE(a);
            // Each animal keeps a link to its spawner, through which a dead one can be taken off
            // the list.
            EXPECT_EQ(a->spawn.Get(), spawner);
            EXPECT_LE(glm::distance(r->transform().position(), area->transform().position()),
                      4.0f + 1e-3f);
            // Animals are placed level with the area, so the radius of 4 spreads them in a flat
            // disc, not a ball.
            EXPECT_NEAR(r->transform().position().y, area->transform().position().y, 1e-4f);
        }
        for (auto& r : spawner->_SpawnedObjects)
            engine.Destroy(r.Get());
        // Destroyed objects go away as a frame runs, so this clears the scene before the next mode
        // is tried. The list itself is emptied at the top of the loop.
        Frames(1);
    }
}

// Follows one group through its life: three spawn, one dies, the two living are hidden and shown
// again, and a new group comes once the list is empty.
TEST_F(Spawners, HiddenWhileUnseenDeadRemovedAndRefilledOnlyWhenEmpty) {
    spawner->enableGroupSpawning = true;
    Frames(1);
    ASSERT_EQ(spawner->_SpawnedObjects.size(), 3u);
    // A Ref turns false once its object is gone, so it can still be tested after the removal, when
    // a raw pointer would dangle.
    qb::Ref<GameObject> first = spawner->_SpawnedObjects[0];
    first->GetComponent<SceneWildAnimalAction>()->Death = true;

    LookAway();
    EXPECT_EQ(spawner->_SpawnedObjects.size(), 2u) << "the dead one goes";
    for (auto& r : spawner->_SpawnedObjects)
        EXPECT_FALSE(r->activeSelf()) << "the living wait out of sight";
    Frames(1);
    EXPECT_FALSE(first);

    LookBack();
    // A spawner that topped up to maxAnimals would have 3 here; the dead one leaves a gap until
    // the whole group is gone.
    ASSERT_EQ(spawner->_SpawnedObjects.size(), 2u) << "no refill while some are listed";
    for (auto& r : spawner->_SpawnedObjects)
        EXPECT_TRUE(r->activeSelf());

    // The loop walks a copy because DeathDestory takes the animal off this very list, which would
    // invalidate the iterators of a direct loop.
    for (auto& r : std::vector(spawner->_SpawnedObjects))
        r->GetComponent<SceneWildAnimalAction>()->DeathDestory();
    EXPECT_TRUE(spawner->_SpawnedObjects.empty());
    LookAway();
    LookBack();
    EXPECT_EQ(spawner->_SpawnedObjects.size(), 3u) << "empty when seen again: refilled";
}

// With HideInvisible off, the living stay active out of view, and the dead animal leaves through
// its own body's visibility, not through the area's.
TEST_F(Spawners, WithoutHideInvisibleAnimalsStayAndRefillWaitsForAllToGo) {
    spawner->enableGroupSpawning = true;
    spawner->HideInvisible = false;
    Frames(2); // spawned in the first frame's visibility pass, seen in the second
    ASSERT_EQ(spawner->_SpawnedObjects.size(), 3u);
    spawner->_SpawnedObjects[0]->GetComponent<SceneWildAnimalAction>()->Death = true;
    LookAway();
    // The dead one's own body is also unseen, and removes itself (DisableWildActionScript).
    Frames(1);
    EXPECT_EQ(spawner->_SpawnedObjects.size(), 2u);
    for (auto& r : spawner->_SpawnedObjects)
        EXPECT_TRUE(r->activeSelf());
    LookBack();
    EXPECT_EQ(spawner->_SpawnedObjects.size(), 2u);
}

// This wolf is instantiated directly, not by the spawner, so its pausing and its removal must work
// without one. The enabled flag follows whether its body is in view.
TEST_F(Spawners, UnseenBodyPausesTheAnimal) {
    GameObject* wolf = engine.resources().Instantiate("WildAnimals/Wolf", {0, 0, 10}, {1, 0, 0, 0});
    ASSERT_TRUE(wolf);
    auto* a = wolf->GetComponent<SceneWildAnimalAction>();
    Frames(1);
    EXPECT_TRUE(a->enabled());
    LookAway();
    EXPECT_FALSE(a->enabled()) << "its per-step behaviour pauses";
    LookBack();
    EXPECT_TRUE(a->enabled());
    a->Death = true;
    qb::Ref<GameObject> ref = wolf;
    LookAway();
    Frames(1);
    EXPECT_FALSE(ref) << "a dead animal without a spawner is destroyed directly";
}

// Group mode still asks for 3 animals, but with no template to pick from the list must stay empty.
TEST_F(Spawners, EmptyTemplateListSpawnsNothing) {
    spawner->objectToSpawn.clear();
    spawner->enableGroupSpawning = true;
    Frames(2);
    EXPECT_TRUE(spawner->_SpawnedObjects.empty());
}

} // namespace

/*
 * Fills an area with animals and keeps a list of them that the two visibility callbacks work on.
 * Spawn adds each copy to the list and gives an animal a link back to the spawner, which it uses
 * to call Forget when it removes itself. References whose object is gone stay as empty entries
 * until one of the list methods clears them.
 */
#include "world/animals/SpawnAnimals.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "world/animals/SceneWildAnimalAction.h"

#include <algorithm>

// clang-format off
QB_REFLECT(SpawnAnimals, qb::Component,
    QB_FIELD(spawnRadius) QB_FIELD(objectToSpawn) QB_FIELD(enableGroupSpawning)
    QB_FIELD(maxAnimals) QB_FIELD(_SpawnedObjects) QB_FIELD(HideInvisible)
    QB_FIELD(_PositionToSpawn) QB_OP(Create) QB_OP(Spawn));
// clang-format on

void SpawnAnimals::Spawn() {
    if (objectToSpawn.empty())
        return;
    const int index = qb::Random::Range(0, int(objectToSpawn.size()));
    const qb::Vec3 here = transform().position();
    qb::Vec3 point = here + qb::Random::insideUnitSphere() * float(spawnRadius);
    // The sphere is flattened to the spawner's own height: radius 5 and a random (0.6, 0.5, -0.2)
    // give an offset of (3, 0, -1).
    point.y = here.y;
    _PositionToSpawn = point;
    qb::Transform* parent = transform().parent();
    // The copy becomes a sibling of the spawner, not its child.
    qb::GameObject* copy = gameObject().engine().resources().Instantiate(
        objectToSpawn[size_t(index)], point, qb::Quat{1, 0, 0, 0}, parent);
    if (!copy)
        return; // a missing template was logged once by the loader
    copy->transform().SetLocalEulerAngles({0, float(qb::Random::Range(0, 360)), 0});
    if (auto* animal = copy->GetComponent<SceneWildAnimalAction>())
        animal->spawn = this;
    _SpawnedObjects.emplace_back(copy);
}

void SpawnAnimals::Create() {
    // Each pass picks its own template and point, and a failed one is not repeated; maxAnimals of
    // 0 or less creates nothing.
    if (enableGroupSpawning)
        for (int i = 0; i < maxAnimals; ++i)
            Spawn();
    else
        Spawn();
}

void SpawnAnimals::Forget(qb::GameObject* go) {
    std::erase_if(_SpawnedObjects,
                  [go](const qb::Ref<qb::GameObject>& r) { return !r || r.Get() == go; });
}

void SpawnAnimals::OnBecameVisible() {
    // Animals destroyed some other way leave empty entries: they no longer count.
    std::erase_if(_SpawnedObjects, [](const qb::Ref<qb::GameObject>& r) { return !r; });
    if (_SpawnedObjects.empty()) {
        Create();
    } else if (HideInvisible) {
        // The purge above leaves no empty entries, so they are used without a test.
        for (auto& r : _SpawnedObjects)
            r->SetActive(true);
    }
}

void SpawnAnimals::OnBecameInvisible() {
    if (!HideInvisible)
        return;
    // Runs backwards so that erasing entry i shifts only entries already handled.
    for (int i = int(_SpawnedObjects.size()) - 1; i >= 0; --i) {
        qb::GameObject* go = _SpawnedObjects[size_t(i)].Get();
        if (!go) {
            _SpawnedObjects.erase(_SpawnedObjects.begin() + i);
            continue;
        }
        auto* animal = go->GetComponent<SceneWildAnimalAction>();
        if (animal && animal->Death) {
            _SpawnedObjects.erase(_SpawnedObjects.begin() + i);
            gameObject().engine().Destroy(go);
        } else {
            go->SetActive(false);
        }
    }
}

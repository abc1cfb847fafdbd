#pragma once
// SpawnAnimals: creates wild animals around itself while its area is on screen.
//
// The spawner's object carries a renderer (its area marker); the view module tells it when
// that renderer becomes visible to some camera or invisible to all:
//   visible    no animals listed: Create (maxAnimals with group spawning, else one);
//              otherwise, with HideInvisible, switch the listed animals back on
//   invisible  with HideInvisible only: dead animals are removed (last listed first), the
//              others switched off until the area is seen again
// A spawner therefore refills only when its list is empty as it comes into view; the list
// empties as its dead animals are removed.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace qb {
class GameObject;
}

class SpawnAnimals : public qb::Component {
public:
    int spawnRadius = 5;                    ///< metres
    std::vector<std::string> objectToSpawn; ///< resource paths of animal templates
    bool enableGroupSpawning = false;
    int maxAnimals = 1;
    std::vector<qb::Ref<qb::GameObject>> _SpawnedObjects;
    bool HideInvisible = true;
    qb::Vec3 _PositionToSpawn{0}; ///< the last spawn point

    /// Spawns maxAnimals animals with group spawning, else one.
    void Create();
    /// Spawns one animal of a random template at a random point of the area.
    void Spawn();
    /// Takes an object off the list (an animal being removed).
    void Forget(qb::GameObject* go);

    void OnBecameVisible() override;
    void OnBecameInvisible() override;
};

#pragma once
// ChangeMaterials: the skin switcher on the dog. Every dog of the game is the same template;
// this dresses it as the chosen dog ("CurrentDog"): dogs below `skin2Id` wear the first
// body mesh, the others the second, each with the material of its own index. It listens to
// the profile's dog choice, so a choice made in the store re-dresses the dog at once.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/view/Material.h"

#include <vector>

namespace qb {
class SkinnedMeshRenderer;
}

class ChangeMaterials : public qb::Component {
public:
    std::vector<qb::MaterialRef> materials;       ///< skin of each dog, by dog index
    qb::Ref<qb::SkinnedMeshRenderer> playerSkin;  ///< body mesh of the dogs below skin2Id
    int skin2Id = 0;                              ///< first dog index on the second body mesh
    qb::Ref<qb::SkinnedMeshRenderer> playerSkin1; ///< second body mesh (optional)

    void Start() override;
    void OnDestroy() override;

    /// Dresses the dog as dog `_id`. An index without a material is refused with an error
    /// (the dog keeps its current look).
    void ChangePlayer(int _id);

private:
    int listenerToken_ = -1;
};

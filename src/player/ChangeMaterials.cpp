/*
 * Start applies the stored dog choice and then subscribes, so the first look and each later choice
 * go through the same ChangePlayer. The subscription token is the state that ties Start to
 * OnDestroy, which uses it to end the callback.
 */
#include "player/ChangeMaterials.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Settings.h"
#include "engine/view/Renderer.h"
#include "profile/PlayerPrefsKey.h"

#include <string>

void ChangeMaterials::Start() {
    ChangePlayer(qb::Settings::GetInt("CurrentDog", 0));
    // The callback holds a Ref and checks it at each call, rather than relying on a raw this
    // pointer.
    qb::Ref<ChangeMaterials> self(this);
    listenerToken_ = PlayerPrefsKey::SubscribePlayerChange([self](int id) {
        if (ChangeMaterials* c = self.Get())
            c->ChangePlayer(id);
    });
}

void ChangeMaterials::OnDestroy() {
    if (listenerToken_ >= 0)
        PlayerPrefsKey::UnsubscribePlayerChange(listenerToken_);
    listenerToken_ = -1;
}

void ChangeMaterials::ChangePlayer(int _id) {
    // A stored dog index comes from outside the code: refuse one without a skin rather than
    // reading past the list.
    if (_id < 0 || size_t(_id) >= materials.size()) {
        qb::Log::Error("ChangeMaterials: no skin for dog " + std::to_string(_id) + " (" +
                       std::to_string(materials.size()) + " skins)");
        return;
    }
    qb::SkinnedMeshRenderer* target = playerSkin.Get();
    if (qb::SkinnedMeshRenderer* second = playerSkin1.Get()) {
        // With skin2Id 3, dogs 0 to 2 show the first mesh and dog 3 onward the second. The index
        // is not rebased: dog 3 wears materials[3].
        const bool first = _id < skin2Id;
        if (target)
            target->gameObject().SetActive(first);
        second->gameObject().SetActive(!first);
        if (!first)
            target = second;
    }
    if (target)
        target->material = materials[size_t(_id)];
}

// clang-format off
QB_REFLECT(ChangeMaterials, qb::Component,
    QB_FIELD(materials) QB_FIELD(playerSkin) QB_FIELD(skin2Id) QB_FIELD(playerSkin1)
    QB_OP(ChangePlayer));
// clang-format on

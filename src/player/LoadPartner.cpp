/*
 * Start makes one companion per filled entry of partnerTrans, as a child of that spot, so the
 * spot's own transform places it.
 */
#include "player/LoadPartner.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"

void LoadPartner::Start() {
    qb::Resources& res = gameObject().engine().resources();
    for (auto& spot : partnerTrans) {
        qb::GameObject* node = spot.Get();
        if (!node)
            continue;
        qb::GameObject* partner = res.Instantiate("OutDoor/Partner", &node->transform());
        // A failed companion is skipped and the remaining spots are still filled.
        if (!partner)
            continue;
        partner->transform().SetLocalPosition(qb::Vec3(0));
        // Both the flag and the product name must match, otherwise the template's scale stays.
        if (ScalePlayer && qb::Application::productName() == "Quillbark")
            partner->transform().SetLocalScale(qb::Vec3(playerScale));
    }
}

QB_REFLECT(LoadPartner, qb::Component,
           QB_FIELD(partnerTrans) QB_FIELD(ScalePlayer) QB_FIELD(playerScale));

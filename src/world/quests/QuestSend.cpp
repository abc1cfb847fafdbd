/*
 * Turns an entry into its trigger volume into a quest message, and pays coins and experience as
 * well when a wild animal is set and is fleeing. isSended, once set, makes later entries do
 * nothing.
 */
#include "world/quests/QuestSend.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/physics/Collider.h"
#include "hud/GameHud.h"
#include "platform/quest/MessageEvents.h"
#include "player/Player.h"
#include "world/animals/SceneWildAnimalAction.h"

// clang-format off
QB_REFLECT(QuestSend, qb::Component,
    QB_FIELD(wildAniaml) QB_FIELD(tiggerLayer) QB_FIELD(isSended) QB_FIELD(value) QB_FIELD(score));
// clang-format on

void QuestSend::OnTriggerEnter(qb::Collider& other) {
    if (isSended)
        return;
    const int layer = other.gameObject().layer();
    // tiggerLayer is a bit mask: a value of 8 has only bit 3 set and accepts layer 3 alone. The
    // range check comes first because shifting by a negative count or by 32 or more is undefined.
    if (layer < 0 || layer > 31 || !((uint32_t(tiggerLayer) >> layer) & 1u))
        return;
    auto* events = GetComponent<qb::MessageEvents>();
    SceneWildAnimalAction* animal = wildAniaml.Get();
    // An animal in another state gives nothing and leaves isSended clear, so a later entry can
    // still count.
    if (animal && animal->m_state == SceneWildAnimalAction::State::Evade) {
        if (events) {
            isSended = true;
            events->SendToMessageSystem(0);
        }
        gameObject().engine().resources().Instantiate(
            "CoinBurst", transform().position() + qb::Vec3(0, 0.3f, 0), qb::Quat{1, 0, 0, 0});
        if (GameHud* hud = GameHud::Main())
            hud->AddCoins(value);
        if (Player* dog = Player::Instance.Get())
            dog->AddLevelExp(float(score));
    } else if (!animal && events) {
        isSended = true;
        events->SendToMessageSystem(0);
    }
}

void QuestSend::OnTriggerExit(qb::Collider& other) {
    if (!other.gameObject().CompareTag("Player"))
        return;
    if (GameHud* hud = GameHud::Main())
        hud->SetVegBuyButton(false, 0, nullptr);
}

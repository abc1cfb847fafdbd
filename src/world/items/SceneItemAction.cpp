/*
 * Plays the reward sound shared by the touchable items; GetReward only forwards to PlayRewardClip,
 * which stays silent when the source or the clip is not set.
 */
#include "world/items/SceneItemAction.h"

#include "engine/core/Reflection.h"

// clang-format off
QB_REFLECT(SceneItemAction, qb::Component,
    QB_FIELD(itemType) QB_FIELD(audioSource) QB_FIELD(rewardClip) QB_OP(GetReward) QB_OP(OpenBox));
// clang-format on

void SceneItemAction::GetReward() {
    PlayRewardClip();
}

void SceneItemAction::PlayRewardClip() {
    if (qb::AudioSource* src = audioSource.Get(); src && rewardClip)
        src->PlayOneShot(rewardClip);
}

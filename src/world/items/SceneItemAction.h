#pragma once
// SceneItemAction: the base of every touchable item of an exploration scene, and the two
// enumerations the world shares.
//
// Items never look for the dog. They are driven from outside: the dog's collision handling
// calls OpenBox on objects of the layers "Firehydrant", "Reward" and "Lamp" (on first
// contact and on every step of continued contact while it moves); trigger volumes of their
// own react to colliders tagged "Player"; and scene events (the sky's night and day) reach
// the lamp posts. Kinds: SceneItems.h (bone, switch, hydrant, shower, sprinkler, prop, lamp),
// the wild animal (animals/SceneWildAnimalAction.h) and the boat's boarding point.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "player/DogContacts.h"

#include <cstdint>
#include <memory>

/// The kind of an interactable item, set per item in the scene. Only DriveCar is tested by
/// any behaviour (the dog boards a vehicle only at an item of that kind).
enum class SceneItemType : int32_t {
    None = 0,
    NPC = 1,
    ParkBench = 2,
    DriveCar = 3,
    MoveCar = 4,
    FireHydrant = 5,
    Box = 6,
    Bone = 7,
};

/// The kinds of reward an item can stand for (shared vocabulary; no field holds it).
enum class RewardType : int32_t {
    Nono = 0,
    Coin = 1,
    Character = 2,
    Cloth = 3,
    Skin = 4,
};

class SceneItemAction : public qb::Component, public TouchTarget {
public:
    // --- Fields (scene) --------------------------------------------------------------------
    SceneItemType itemType = SceneItemType::None;
    qb::Ref<qb::AudioSource> audioSource;      ///< where the item's sounds play (optional)
    std::shared_ptr<qb::AudioClip> rewardClip; ///< played when the item is taken or used

    /// Plays rewardClip once on audioSource when both are set (one-shot: it does not cut
    /// what already plays there). No behaviour calls it; scenes may bind it.
    virtual void GetReward();
    /// What the dog's touch does. The base does nothing.
    void OpenBox() override {}
    /// True for items of kind DriveCar.
    bool IsDrivable() const override { return itemType == SceneItemType::DriveCar; }

protected:
    /// The one-shot of GetReward, for kinds that override GetReward with nothing.
    void PlayRewardClip();
};

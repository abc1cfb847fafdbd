#pragma once
// The simple item kinds of an exploration scene.
//
//   SceneBoneItem           a bone (or similar) that the dog picks up once
//   SceneTriggerItem        a switch: each touch flips childObj on or off
//   SceneFireHydrantAction  a hydrant whose water jet starts at the first touch
//   SceneBathShowerItem     a shower that runs while the dog stands in its trigger volume
//   SprinklersControl       a lawn sprinkler that goes to full spray once the dog steps in
//   SceneHitItem            a prop that clatters and rolls (its sounds follow its speed)
//   SceneLampPost           street lights switched by the sky's night and day events
//
// "Sending the quest message" means entry 0 of the object's MessageEvents (QuestMessage.h).
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "world/items/SceneItemAction.h"

#include <memory>
#include <vector>

namespace qb {
class GameObject;
class Rigidbody;
class VolumetricLightBeam;
} // namespace qb

class SceneBoneItem : public SceneItemAction {
public:
    qb::Ref<qb::GameObject> pickParticle; ///< pick-up effect, switched on when taken
    qb::Ref<qb::GameObject> IdleParticle; ///< idle sparkle, switched off when taken (optional)

    void GetReward() override {}
    /// Plays the reward sound, hides the bone and its collider (so it is taken once), shows
    /// the pick-up effect, stops the sparkle and sends the quest message. Pays nothing: a
    /// bone's reward comes through the quest that counts the message.
    void OpenBox() override;
};

class SceneTriggerItem : public SceneItemAction {
public:
    qb::Ref<qb::GameObject> childObj; ///< the object switched

    void GetReward() override {}
    /// Plays the reward sound and flips childObj's own active flag.
    void OpenBox() override;
};

class SceneFireHydrantAction : public SceneItemAction {
public:
    qb::Ref<qb::GameObject> waterFX; ///< the water jet

    /// Switches the jet on (silently; repeated touches change nothing).
    void OpenBox() override;
};

class SceneBathShowerItem : public qb::Component {
public:
    qb::Ref<qb::GameObject> showerParticle;

    void OnTriggerEnter(qb::Collider& other) override;
    void OnTriggerExit(qb::Collider& other) override;
};

class SprinklersControl : public qb::Component {
public:
    qb::Ref<qb::GameObject> ParticleSmall; ///< low spray, shown until the dog comes
    qb::Ref<qb::GameObject> ParticleBig;   ///< full spray, for the rest of the visit

    void OnTriggerEnter(qb::Collider& other) override;
};

class SceneHitItem : public qb::Component {
public:
    qb::Ref<qb::AudioSource> audioSource;
    std::shared_ptr<qb::AudioClip> hitClip;  ///< struck by the dog (optional)
    std::shared_ptr<qb::AudioClip> dropClip; ///< lands on the floor (optional)
    std::shared_ptr<qb::AudioClip> rollClip; ///< rolls along the floor, looped (optional)
    qb::Ref<qb::Rigidbody> rigid;

    bool isRolling = false; ///< state: the looping roll sound plays (not a setting)

    void OnCollisionEnter(const qb::Collision& collision) override;
    void OnCollisionStay(const qb::Collision& collision) override;

private:
    float Speed() const;
};

class SceneLampPost : public qb::Component {
public:
    std::vector<qb::Ref<qb::VolumetricLightBeam>> lampPosts;

    bool isBright = false; ///< state: the beams are lit (not a setting)

    /// Bound to the sky's night-time event: lights the beams (once per night).
    void OnNightActions();
    /// Bound to the sky's day-time event: puts the beams out (once per day).
    void OnDayActions();
    /// Target of the sky's hour event; nothing happens on the hour.
    void onHourPassed() {}
};

#pragma once
// ScentTrail: the dog's nose. "Sniff" (the N key, the gamepad's left shoulder, the HUD's
// Sniff button) lays a trail of scent particles along the navigation mesh from the dog to
// where its current quest wants it to go, for `showSeconds` seconds, fading with the
// distance from the dog. The way is a path query on the mesh, so the trail goes round
// walls and never through them.
//
// Where to: the target object named by the active quest; when it names none (or the object
// is not in the scene), the nearest quest giver that still offers a quest, mailbox or
// hand-in volume that has not been used. Without an active quest the dog whines and the
// caption "Nothing to sniff" shows for a moment.
//
// Lives on the HUD (one per exploration scene). Reads the dog through Player::Instance.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace qb {
class AudioClip;
class AudioSource;
class GameObject;
class ParticleSystem;
} // namespace qb

class ScentTrail : public qb::Component {
public:
    // --- Fields (content) ---------------------------------------------------------------
    float showSeconds = 5;     ///< how long one sniff shows the trail
    float spacing = 0.8f;      ///< metres between scent points along the path
    float fadeDistance = 30;   ///< metres along the path at which the scent has faded out
    float puffInterval = 0.3f; ///< seconds between puffs rising from the trail
    qb::Ref<qb::ParticleSystem> particles; ///< the scent; made at Awake when not given
    qb::Ref<qb::AudioSource> audioSource;
    std::shared_ptr<qb::AudioClip> sniffClip;
    std::shared_ptr<qb::AudioClip> whineClip;
    qb::Ref<qb::GameObject> caption; ///< "Nothing to sniff", shown for `showSeconds` / 2

    // --- Operations ---------------------------------------------------------------------
    /// Sniffs: lays the trail, or whines when there is nowhere to go. True when a trail
    /// was laid.
    bool Sniff();

    // --- Reading (tests, scenarios) -----------------------------------------------------
    /// The trail's points on the mesh, from the dog to the target; empty when none shows.
    const std::vector<qb::Vec3>& points() const { return points_; }
    /// The object the trail leads to (empty when none).
    qb::GameObject* target() const { return target_.Get(); }
    bool showing() const { return timeLeft_ > 0; }

    /// Makes the scent's particle object when content gave none.
    void Awake() override;
    void Update() override;

private:
    qb::GameObject* FindTarget() const;
    void Puff();

    std::vector<qb::Vec3> points_;
    qb::Ref<qb::GameObject> target_;
    float timeLeft_ = 0;
    float captionLeft_ = 0;
    float puffDebt_ = 0;
};

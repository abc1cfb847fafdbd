/*
 * Answers the "Sniff" action by choosing a goal, asking the navigation mesh for a path and cutting
 * it into evenly spaced points. Sniff fills the shared points, target and countdown; Update counts
 * the time down and calls Puff, which emits particles along those points. When the time is up,
 * Update clears the points and the target. A sniff that fails leaves no trail and plays the whine
 * and the caption instead.
 */
#include "world/scent/ScentTrail.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/view/ParticleSystem.h"
#include "platform/quest/QuestGiver.h"
#include "platform/quest/QuestSystem.h"
#include "player/Player.h"
#include "world/quests/MailControl.h"
#include "world/quests/QuestSend.h"

#include <algorithm>
#include <limits>

// clang-format off
QB_REFLECT(ScentTrail, qb::Component,
    QB_FIELD(showSeconds) QB_FIELD(spacing) QB_FIELD(fadeDistance) QB_FIELD(puffInterval)
    QB_FIELD(particles) QB_FIELD(audioSource) QB_FIELD(sniffClip) QB_FIELD(whineClip)
    QB_FIELD(caption) QB_OP(Sniff));
// clang-format on

namespace {

/// The nearest of `candidates` to `from`, by straight-line distance.
qb::GameObject* Nearest(const std::vector<qb::GameObject*>& candidates, qb::Vec3 from) {
    qb::GameObject* best = nullptr;
    // Starting from the largest float lets the first candidate win, and the strict comparison
    // keeps the earlier one on a tie. An empty list gives null.
    float bestDistance = std::numeric_limits<float>::max();
    for (qb::GameObject* go : candidates) {
        float d = glm::length(go->transform().position() - from);
        if (d < bestDistance) {
            bestDistance = d;
            best = go;
        }
    }
    return best;
}

} // namespace

// Returns null without an active quest or when no candidate is left; Sniff treats both as nothing
// to sniff.
qb::GameObject* ScentTrail::FindTarget() const {
    qb::Engine& engine = gameObject().engine();
    qb::QuestSystem* quests = qb::QuestSystem::Current();
    const qb::Quest* quest = quests ? quests->ActiveQuest() : nullptr;
    if (!quest)
        return nullptr;
    // A target that is found but inactive in the hierarchy is passed over too, and the search goes
    // on with the nearest candidate.
    if (!quest->target.empty())
        if (qb::GameObject* go = engine.FindByPath(quest->target); go && go->activeInHierarchy())
            return go;
    Player* dog = Player::Instance.Get();
    const qb::Vec3 from = dog ? dog->transform().position() : transform().position();
    std::vector<qb::GameObject*> candidates;
    for (qb::QuestGiver* giver : engine.FindObjectsOfType<qb::QuestGiver>()) {
        // One offerable quest is enough to make the giver a candidate; null entries in its list
        // are skipped.
        bool offers = std::any_of(giver->quests.begin(), giver->quests.end(),
                                  [](const auto& q) { return q && q->CanOffer(); });
        if (offers)
            candidates.push_back(&giver->gameObject());
    }
    // Mailboxes compete on distance alone, while hand-in volumes drop out once they have sent
    // their message.
    for (MailControl* mail : engine.FindObjectsOfType<MailControl>())
        candidates.push_back(&mail->gameObject());
    for (QuestSend* volume : engine.FindObjectsOfType<QuestSend>())
        if (!volume->isSended)
            candidates.push_back(&volume->gameObject());
    return Nearest(candidates, from);
}

void ScentTrail::Awake() {
    if (particles.Get())
        return;
    // A world-space effect of its own: the HUD it lives on is a screen canvas.
    qb::GameObject* go = gameObject().engine().CreateObject("ScentParticles");
    auto* ps = go->AddComponent<qb::ParticleSystem>();
    ps->playOnAwake = false;
    ps->looping = false;
    // With no rate, no looping and no play on awake, the effect emits nothing by itself; its
    // particles come from the EmitAt calls in Puff.
    ps->rateOverTime = 0;
    ps->startSize = 0.32f;
    ps->endSize = 0.06f;
    ps->startColor = qb::Color{1.0f, 0.8f, 0.3f, 0.85f};
    ps->endColor = qb::Color{0.6f, 1.0f, 0.4f, 0.0f};
    ps->worldSpace = true;
    ps->additive = true;
    ps->maxParticles = 1500;
    particles = ps;
}

bool ScentTrail::Sniff() {
    // The old trail goes first, so a failed sniff also ends one that was still showing, and a
    // successful one starts with the full time.
    points_.clear();
    target_ = nullptr;
    timeLeft_ = 0;
    Player* dog = Player::Instance.Get();
    qb::GameObject* goal = dog ? FindTarget() : nullptr;
    qb::NavigationSystem* nav = gameObject().engine().GetSystem<qb::NavigationSystem>();
    std::vector<qb::Vec3> corners;
    if (goal && nav &&
        nav->world().FindPath(dog->transform().position(), goal->transform().position(), corners)) {
        // Scent points every `spacing` metres along the path's straight legs.
        const float step = std::max(spacing, 0.1f);
        points_.push_back(corners.front());
        float carried = 0;
        for (size_t i = 1; i < corners.size(); ++i) {
            const qb::Vec3 a = corners[i - 1], b = corners[i];
            const float leg = glm::length(b - a);
            // `carried` is the distance walked since the last point, so the spacing runs on round
            // corners. With a step of 0.8 and a first leg of 2.0, points fall at 0.8 and 1.6, 0.4
            // is carried over, and the next leg gets its first point at 0.4. A leg too short for a
            // point just adds its length to `carried`.
            float at = step - carried;
            for (; at < leg; at += step)
                points_.push_back(a + (b - a) * (at / leg));
            carried = leg - (at - step);
        }
        // The last corner rarely falls on a full step, so it is added unless a point already lies
        // within a millimetre of it.
        if (glm::length(points_.back() - corners.back()) > 1e-3f)
            points_.push_back(corners.back());
        target_ = goal;
        timeLeft_ = showSeconds;
        puffDebt_ = 1; // the first puff at once
        if (auto* source = audioSource.Get(); source && sniffClip)
            source->PlayOneShot(sniffClip);
        return true;
    }
    qb::Log::Info(goal ? "Sniff: no way to the quest's target on the ground"
                       : "Sniff: nothing to sniff");
    if (auto* source = audioSource.Get(); source && whineClip)
        source->PlayOneShot(whineClip);
    if (qb::GameObject* c = caption.Get()) {
        c->SetActive(true);
        // The default 5 seconds give a caption of 2.5; settings below 2 seconds still give 1.
        captionLeft_ = std::max(1.0f, showSeconds * 0.5f);
    }
    return false;
}

void ScentTrail::Puff() {
    qb::ParticleSystem* ps = particles.Get();
    if (!ps || points_.empty())
        return;
    // The scent is strongest at the dog's nose and fades with the way still to go.
    float along = 0;
    const float fade = std::max(fadeDistance, 1.0f);
    for (size_t i = 0; i < points_.size(); ++i) {
        if (i > 0)
            along += glm::length(points_[i] - points_[i - 1]);
        // With a fade distance of 30, a point 15 m along gets 0.5. The loop can stop at the first
        // faint point, at about 29.4 m, because `along` never shrinks.
        const float alpha = 1.0f - along / fade;
        if (alpha <= 0.02f)
            break;
        // Cycles through -0.05, 0 and 0.05 by point index, so neighbouring puffs do not rise in
        // one straight line.
        const float sway = float(i % 3) * 0.05f - 0.05f;
        ps->EmitAt(points_[i] + qb::Vec3(sway, 0.2f, -sway), qb::Vec3(sway, 0.12f, 0), 0.8f, alpha);
    }
}

void ScentTrail::Update() {
    // "Sniff" is a remappable action (N and the left shoulder unless the player chose others).
    if (qb::Input::GetActionDown("Sniff"))
        Sniff();
    const float dt = qb::Time::deltaTime();
    // Runs before the early return below, since a failed sniff shows the caption while the trail
    // time is 0.
    if (captionLeft_ > 0) {
        captionLeft_ -= dt;
        if (captionLeft_ <= 0)
            if (qb::GameObject* c = caption.Get())
                c->SetActive(false);
    }
    if (timeLeft_ <= 0)
        return;
    timeLeft_ -= dt;
    // The debt counts puffs due. At an interval of 0.3, a 0.1 s frame adds a third of a puff, and
    // a 0.7 s frame adds about 2.3, so the loop emits at least two and keeps the rest. The floor
    // of 0.02 avoids dividing by zero.
    puffDebt_ += dt / std::max(puffInterval, 0.02f);
    while (puffDebt_ >= 1) {
        puffDebt_ -= 1;
        Puff();
    }
    if (timeLeft_ <= 0) {
        timeLeft_ = 0;
        points_.clear();
        target_ = nullptr;
    }
}

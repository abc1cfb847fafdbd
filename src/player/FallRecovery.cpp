/*
 * A three-phase cycle shared by the physics step and the frame update brings a fallen dog back.
 * While watching, FixedUpdate records safe ground and starts the cycle when the dog is too low.
 * Update then raises the cover, calls PutBack once the screen is hidden, and lowers the cover
 * before watching resumes. The value fadeAlpha both drives the cover and decides when a phase
 * ends.
 */
#include "player/FallRecovery.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "platform/camera_rig/StateDrivenCamera.h"
#include "player/PlayerMoveController.h"

#include <algorithm>

// clang-format off
QB_REFLECT(FallRecovery, qb::Component,
    QB_FIELD(fallHeight) QB_FIELD(fadeTime) QB_FIELD(settleTime) QB_FIELD(groundLayers)
    QB_FIELD(fader) QB_FIELD(safePosition) QB_FIELD(recoveries) QB_FIELD(fadeAlpha) QB_OP(PutBack));
// clang-format on

namespace {

/// A black full-screen cover on a canvas of its own, above the HUD.
qb::GameObject* MakeCover(qb::Engine& engine) {
    qb::GameObject* root = engine.CreateObject("FallFade");
    auto* canvas = root->AddComponent<qb::Canvas>();
    canvas->sortingOrder = 1000;
    root->AddComponent<qb::CanvasGroup>()->blocksRaycasts = false;
    qb::GameObject* cover = engine.CreateObject("Cover");
    cover->transform().SetParent(&root->transform(), false);
    auto* rect = cover->AddComponent<qb::RectTransform>();
    // Anchors from 0 to 1 with no extra size stretch the cover over its whole canvas.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    auto* image = cover->AddComponent<qb::Image>();
    // The image itself is opaque; how much shows depends on the group alpha that SetFade writes.
    image->color = {0, 0, 0, 1};
    image->raycastTarget = false;
    return root;
}

} // namespace

void FallRecovery::Start() {
    move_ = GetComponent<PlayerMoveController>();
    // Until the dog has stood anywhere, its spawn point is the safe ground.
    safePosition = transform().position();
    safeRotation_ = transform().rotation();
    if (!fader)
        fader = qb::Ref<qb::GameObject>(MakeCover(gameObject().engine()));
    // Hides the cover at once, whether it was just built or supplied by the scene.
    SetFade(0);
}

void FallRecovery::FixedUpdate() {
    // Recording stops during a fade, so the spot PutBack will use cannot change under it.
    if (phase_ != Phase::Watching)
        return;
    const PlayerMoveController* move = move_.Get();
    const auto* body = GetComponent<qb::Rigidbody>();
    // Only vertical speed is tested, so a dog walking on level scenery counts as standing too. The
    // limit of 0.5 rules out a dog that is rising or dropping faster.
    const bool standing = move && move->isGround && !move->isSwim && !move->IsDriving &&
                          !move->isDeath && (!body || std::abs(body->velocity().y) < 0.5f);
    // The ray starts 0.3 above the dog's position and is 0.8 long, so it reaches 0.5 below it.
    qb::RaycastHit hit;
    const qb::Vec3 p = transform().position();
    // Safe ground is scenery: a static, solid collider right under the feet.
    const bool onScenery =
        standing &&
        qb::Physics::Raycast(p + qb::Vec3(0, 0.3f, 0), {0, -1, 0}, hit, 0.8f, groundLayers,
                             qb::QueryTriggerInteraction::Ignore) &&
        !hit.collider->attachedRigidbody();
    // One step off scenery sets the count back to 0. With settleTime 0.3 and a step of 0.02, about
    // 15 steps in a row are needed; after that the spot is refreshed on each further step.
    groundedFor_ = onScenery ? groundedFor_ + gameObject().engine().time().fixedDeltaTime : 0;
    if (groundedFor_ >= settleTime) {
        safePosition = p;
        safeRotation_ = transform().rotation();
    }
    if (p.y < fallHeight)
        phase_ = Phase::Covering;
}

void FallRecovery::Update() {
    const float dt = gameObject().engine().time().unscaledDeltaTime;
    // With fadeTime 0.25 and a frame of 0.05 s the step is 0.2, so the cover closes in about five
    // frames. A fadeTime of 0 or less completes each half in one update and avoids the division.
    const float step = fadeTime > 0 ? dt / fadeTime : 1.0f;
    switch (phase_) {
    case Phase::Watching:
        return;
    case Phase::Covering:
        SetFade(std::min(1.0f, fadeAlpha + step));
        if (fadeAlpha >= 1) {
            PutBack();
            phase_ = Phase::Uncovering;
        }
        return;
    case Phase::Uncovering:
        SetFade(std::max(0.0f, fadeAlpha - step));
        if (fadeAlpha <= 0)
            phase_ = Phase::Watching;
        return;
    }
}

void FallRecovery::PutBack() {
    // A little above the ground, so the capsule never starts inside it.
    const qb::Vec3 to = safePosition + qb::Vec3(0, 0.1f, 0);
    transform().SetPositionAndRotation(to, safeRotation_);
    if (auto* body = GetComponent<qb::Rigidbody>()) {
        // Without this the body would keep its falling speed after the move.
        body->SetVelocity(qb::Vec3(0));
        body->SetAngularVelocity(qb::Vec3(0));
    }
    // The dog must settle again before the safe spot can change.
    groundedFor_ = 0;
    ++recoveries;
    if (PlayerMoveController* move = move_.Get())
        if (qb::StateDrivenCamera* rig = move->cameraDriven.Get())
            rig->Snap();
    qb::Log::Info("FallRecovery: the dog is back on safe ground");
}

void FallRecovery::SetFade(float alpha) {
    // Stored even without a fader, because the phases in Update advance by this value.
    fadeAlpha = alpha;
    if (qb::GameObject* f = fader.Get()) {
        if (auto* group = f->GetComponent<qb::CanvasGroup>())
            group->alpha = alpha;
        f->SetActive(alpha > 0);
    }
}

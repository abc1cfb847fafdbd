/*
 * Runs the bomb's countdown and takes over camera and touch controls while the player is at the
 * bomb. Start finds the rig, its camera and the panel and keeps the camera's offsets, which the
 * trigger then overwrites and RestoreCamera puts back. SetTime ticks once a second, and both
 * endings, the time reaching 0 and a wire chosen through BombUI::SelectLine, meet in SetBombState,
 * which stops the ticking before anything else.
 */
#include "world/bomb/BombControl.h"

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Graphic.h"
#include "platform/camera_rig/StateDrivenCamera.h"
#include "platform/touch/TouchControls.h"
#include "world/QuestMessage.h"

// clang-format off
QB_REFLECT(BombControl, qb::Component,
    QB_FIELD(ExplosionPrefab)
    QB_FIELD(TimeMesh)
    QB_FIELD(BombTime)
    QB_FIELD(RedLight)
    QB_FIELD(VirtualCameraName)
    QB_FIELD(StateCamera)
    QB_FIELD(VirtualCamera)
    QB_FIELD(AimStage)
    QB_FIELD(BodyStage)
    QB_FIELD(BombUIObj)
    QB_FIELD(BombUISet)
    QB_FIELD(savedTrackedOffset)
    QB_FIELD(savedFollowOffset)
    QB_FIELD(PlayerTrans)
    QB_OP(SetTime)
    QB_OP(SetBombState));
// clang-format on
QB_REFLECT(BombUI, qb::Component,
           QB_FIELD(TimeText) QB_FIELD(BombSet) QB_OP(SelectLine) QB_OP(SetTime));

// The fixed leading zero gives two-digit minutes for times below 600 s: 65 is minute 1 and second
// 5, so "01:05".
std::string BombControl::FormatTime(int s) {
    const int sec = s % 60;
    return "0" + std::to_string(s / 60) + (sec >= 10 ? ":" : ":0") + std::to_string(sec);
}

void BombControl::Start() {
    qb::Engine& engine = gameObject().engine();
    if (auto* rig = engine.FindObjectOfType<qb::StateDrivenCamera>()) {
        StateCamera = rig;
        PlayerTrans = rig->Follow;
        if (qb::VirtualCamera* cam = rig->ChildCamera(VirtualCameraName)) {
            // One camera fills both stages, and its two offsets must be saved here, before
            // OnTriggerEnter changes them.
            VirtualCamera = AimStage = BodyStage = cam;
            savedTrackedOffset = cam->trackedObjectOffset;
            savedFollowOffset = cam->followOffset;
        } else {
            engine.log().Warning("BombControl: the camera rig has no child camera '" +
                                 VirtualCameraName + "'");
        }
    }
    if (qb::GameObject* canvas = engine.FindByPath("Canvas", true))
        if (qb::Transform* panel = canvas->transform().Find("Panel_Bomb")) {
            BombUIObj = &panel->gameObject();
            BombUISet = panel->gameObject().GetComponent<BombUI>();
        }
    // SetTime is named by a string here, so renaming the method means changing this line too.
    InvokeRepeating("SetTime", 1, 1);
}

void BombControl::SetTime() {
    BombTime -= 1;
    const int s = BombTime;
    const std::string text = FormatTime(s);
    if (qb::Text* t = TimeMesh.Get())
        t->text = text;
    if (s <= kWarningSeconds) {
        if (qb::Animator* light = RedLight.Get(); light && !light->enabled())
            light->SetEnabled(true);
        // Equality lets a single tick set the bomb off; SetBombState then cancels the repeat, so a
        // count that began above 0 does not run below it.
        if (s == 0)
            SetBombState(true);
    }
    qb::GameObject* panel = BombUIObj.Get();
    // A hidden panel is skipped, so one opened between two ticks gets its time at the next.
    if (BombUI* ui = BombUISet.Get(); ui && panel && panel->activeInHierarchy())
        ui->SetTime(text);
}

void BombControl::OnTriggerEnter(qb::Collider& other) {
    if (!other.gameObject().CompareTag("Player"))
        return;
    if (qb::StateDrivenCamera* rig = StateCamera.Get()) {
        rig->SetFollow(&gameObject());
        rig->SetLookAt(&gameObject());
        rig->SetAnimatedTarget(RedLight.Get());
    }
    if (qb::VirtualCamera* aim = AimStage.Get())
        aim->trackedObjectOffset = qb::Vec3(0, 0, 0);
    if (qb::VirtualCamera* body = BodyStage.Get())
        body->followOffset = qb::Vec3(0, 3, 0.5f);
    qb::TouchControlManager::SetControlsEnabled(false);
    if (qb::GameObject* panel = BombUIObj.Get())
        panel->SetActive(true);
}

void BombControl::SetBombState(bool isExplosion) {
    // Stopping the repeat first keeps a defused bomb from ticking on to 0 and exploding.
    CancelInvoke();
    qb::Engine& engine = gameObject().engine();
    if (isExplosion) {
        SendQuestMessage(gameObject(), 1);
        if (!ExplosionPrefab.empty())
            if (qb::GameObject* boom = engine.resources().Instantiate(
                    ExplosionPrefab, transform().position(), qb::Quat{1, 0, 0, 0}))
                engine.Destroy(boom, kExplosionSeconds);
        engine.log().Info("BombControl: the bomb exploded");
        RestoreCamera();
    } else {
        SendQuestMessage(gameObject(), 0);
        engine.log().Info("BombControl: the bomb is defused");
    }
    RestoreCamera();
}

void BombControl::RestoreCamera() {
    // PlayerTrans was taken from the rig's Follow in Start; if it is null by now, the rig is
    // handed null for all three targets.
    qb::GameObject* player = PlayerTrans.Get();
    if (qb::StateDrivenCamera* rig = StateCamera.Get()) {
        rig->SetFollow(player);
        rig->SetLookAt(player);
        rig->SetAnimatedTarget(player ? player->GetComponent<qb::Animator>() : nullptr);
    }
    if (qb::VirtualCamera* aim = AimStage.Get())
        aim->trackedObjectOffset = savedTrackedOffset;
    if (qb::VirtualCamera* body = BodyStage.Get())
        body->followOffset = savedFollowOffset;
    qb::TouchControlManager::SetControlsEnabled(true);
    if (qb::GameObject* panel = BombUIObj.Get())
        panel->SetActive(false);
}

// The bomb is looked up at each choice, so the panel needs no link set beforehand. Wire 2 passes
// false and defuses; wire 1 passes true and explodes.
void BombUI::SelectLine(int number) {
    BombSet = gameObject().engine().FindObjectOfType<BombControl>();
    if (BombControl* bomb = BombSet.Get())
        bomb->SetBombState(number != BombControl::kRightWire);
}

void BombUI::SetTime(std::string time) {
    if (qb::Text* t = TimeText.Get())
        t->text = "Time  " + time;
}

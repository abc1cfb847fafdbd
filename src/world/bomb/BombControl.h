#pragma once
// The bomb challenge: BombControl on the bomb, BombUI on the bomb panel "Canvas/Panel_Bomb".
//
// The countdown starts with the scene: every second BombTime drops by one and the bomb's
// text shows it as "0M:SS" (02:59 one second after a 180 s start); from 30 s the warning
// light's animator is on, and at 0 the bomb explodes. When the dog walks into the bomb's
// trigger volume the camera rig swings to a close view of the bomb (its child camera
// `VirtualCameraName` gets a zero aim offset and a (0, 3, 0.5) follow offset), the
// on-screen controls go off and the panel with the wires comes up. Wire 2 defuses it
// (quest message entry 0); any other wire, or the time running out, sets it off (entry 1,
// an explosion effect for 4 s). Either way camera, controls and panel come back; the bomb
// stays, silent. A retry comes from the quest content ("Reset"/"Failed", QuestInventory).
//
// Our camera rig's child camera holds both stages, so AimStage and BodyStage are that
// camera (its trackedObjectOffset and followOffset).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <string>

namespace qb {
class Animator;
class Text;
class StateDrivenCamera;
class VirtualCamera;
} // namespace qb

class BombUI;

class BombControl : public qb::Component {
public:
    std::string ExplosionPrefab; ///< resource path of the explosion effect
    qb::Ref<qb::Text> TimeMesh;  ///< the countdown on the bomb
    int BombTime = 180;          ///< seconds left
    qb::Ref<qb::Animator> RedLight;
    std::string VirtualCameraName = "Follow Cam"; ///< the rig's child camera to move

    // Found when the scene starts.
    qb::Ref<qb::StateDrivenCamera> StateCamera;
    qb::Ref<qb::VirtualCamera> VirtualCamera;
    qb::Ref<qb::VirtualCamera> AimStage;
    qb::Ref<qb::VirtualCamera> BodyStage;
    qb::Ref<qb::GameObject> BombUIObj;
    qb::Ref<BombUI> BombUISet;
    qb::Vec3 savedTrackedOffset{0};
    qb::Vec3 savedFollowOffset{0};
    qb::Ref<qb::GameObject> PlayerTrans;

    static constexpr float kExplosionSeconds = 4;
    static constexpr int kWarningSeconds = 30;
    static constexpr int kRightWire = 2;

    /// "0" + minutes + ":" or ":0" + seconds, as the bomb shows `seconds`.
    static std::string FormatTime(int seconds);

    void Start() override;
    void OnTriggerEnter(qb::Collider& other) override;

    void SetTime();
    void SetBombState(bool isExplosion);

private:
    void RestoreCamera();
};

class BombUI : public qb::Component {
public:
    qb::Ref<qb::Text> TimeText;
    qb::Ref<BombControl> BombSet;

    void SelectLine(int number);
    void SetTime(std::string time);
};

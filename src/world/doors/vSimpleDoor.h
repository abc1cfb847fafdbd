#pragma once
// vSimpleDoor: a swinging door that opens away from the approaching dog and closes behind
// it. While a collider whose tag is in `tagsToOpen` stays in the trigger volume, the door
// opens to +angleOfOpen (the collider in front, less than 60° off the door's forward
// direction) or −angleOfOpen (behind, 120° or more); from the side band (60°–120°) it does
// not open. The opening side may only change while the door is within angleToInvert of
// closed or at rest. When the collider leaves, the door closes after timeToClose seconds;
// a tagged collider that comes back while it closes stops the closing and the door opens
// again from where it stands. Yaw speed: speed × 100 degrees per second.
// LoadPreviousScene() takes the player back to the scene the portal was taken from.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiEvent.h"

#include <string>
#include <vector>

namespace qb {
class AudioSource;
class AudioClip;
class NavMeshObstacle;
class Coroutine;
} // namespace qb

class vSimpleDoor : public qb::Component {
public:
    bool openCloseEvents = false;
    bool openCloseWindow = false;
    int selectedToolbar = 0;
    qb::Ref<qb::GameObject> pivot;
    bool autoOpen = true;
    bool autoClose = true;
    float angleOfOpen = 90;
    float angleToInvert = 30;
    float speedClose = 2;
    float speedOpen = 2;
    float timeToClose = 1;
    std::vector<std::string> tagsToOpen = {"Player"};
    bool isOpen = false;
    bool isInTransition = false;
    qb::Vec3 currentAngle{0};
    float forwardDotVelocity = 0;
    bool invertAngle = false;
    bool canOpen = false;
    bool stop = false;
    qb::Ref<qb::NavMeshObstacle> navMeshObstacle;
    qb::UiEvent<> onOpen;
    qb::UiEvent<> onClose;
    qb::Ref<qb::AudioSource> audioSource;
    std::shared_ptr<qb::AudioClip> openDoorClip;

    static constexpr float kFrontLimit = 60;   ///< degrees
    static constexpr float kBehindLimit = 120; ///< degrees

    void Start() override;
    void OnTriggerStay(qb::Collider& other) override;
    void OnTriggerExit(qb::Collider& other) override;

    void SetAutoOpen(bool value) { autoOpen = value; }
    void SetAutoClose(bool value) { autoClose = value; }
    void Open();
    void Close();
    void LoadPreviousScene();

private:
    bool Listed(const std::string& tag) const;
    qb::Coroutine _Open();
    qb::Coroutine _Close();
    void ApplyYaw();
};

/// A portal to "Scene6": the dog walking in records this scene as the one to come back to,
/// saves the quests and goes through the loading scene.
class ScenePortalItem : public qb::Component {
public:
    qb::Ref<qb::GameObject> particleObj;
    static constexpr const char* kTargetScene = "Scene6";

    void OnTriggerEnter(qb::Collider& other) override;
};

/// Saves the scene's quest states when the scene has a SaveQuest (doors, portal, HUD).
void SaveQuestsOfScene(qb::Engine& engine);

/*
 * Swings a pivot between shut and open from trigger contacts, and moves the player between scenes.
 * OnTriggerStay picks the side and calls Open, OnTriggerExit calls Close, and each starts a
 * coroutine that steps currentAngle.y frame by frame and hands it to ApplyYaw. The coroutines and
 * the trigger callbacks talk through isOpen, isInTransition and stop, so the order in which these
 * flags change matters. LoadPreviousScene and the portal both save the quests and set _sceneToLoad
 * before they load LoadScreen.
 */
#include "world/doors/vSimpleDoor.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/view/ParticleSystem.h"
#include "profile/PlayerPrefsKey.h"
#include "world/quests/SaveQuest.h"

#include <algorithm>
#include <cmath>

// clang-format off
QB_REFLECT(vSimpleDoor, qb::Component,
    QB_FIELD(openCloseEvents)
    QB_FIELD(openCloseWindow)
    QB_FIELD(selectedToolbar)
    QB_FIELD(pivot)
    QB_FIELD(autoOpen)
    QB_FIELD(autoClose)
    QB_FIELD(angleOfOpen)
    QB_FIELD(angleToInvert)
    QB_FIELD(speedClose)
    QB_FIELD(speedOpen)
    QB_FIELD(timeToClose)
    QB_FIELD(tagsToOpen)
    QB_FIELD(isOpen)
    QB_FIELD(isInTransition)
    QB_FIELD(currentAngle)
    QB_FIELD(forwardDotVelocity)
    QB_FIELD(invertAngle)
    QB_FIELD(canOpen)
    QB_FIELD(stop)
    QB_FIELD(navMeshObstacle)
    QB_FIELD(onOpen)
    QB_FIELD(onClose)
    QB_FIELD(audioSource)
    QB_FIELD(openDoorClip)
    QB_OP(SetAutoOpen)
    QB_OP(SetAutoClose)
    QB_OP(Open)
    QB_OP(Close)
    QB_OP(LoadPreviousScene));
// clang-format on
QB_REFLECT(ScenePortalItem, qb::Component, QB_FIELD(particleObj));

void SaveQuestsOfScene(qb::Engine& engine) {
    if (SaveQuest* saver = engine.FindObjectOfType<SaveQuest>())
        saver->SaveAction();
}

void vSimpleDoor::Start() {
    if (!pivot.Get()) {
        SetEnabled(false);
        gameObject().engine().log().Warning("vSimpleDoor: " + gameObject().name() +
                                            " has no pivot and stays shut");
        return;
    }
    // The whole rotation is read once; the swing changes only y, so the pivot keeps its x and z
    // angles.
    currentAngle = pivot->transform().localEulerAngles();
    if (auto* obstacle = GetComponentInChildren<qb::NavMeshObstacle>(true)) {
        navMeshObstacle = obstacle;
        obstacle->carving = true;
    }
}

bool vSimpleDoor::Listed(const std::string& tag) const {
    return std::find(tagsToOpen.begin(), tagsToOpen.end(), tag) != tagsToOpen.end();
}

void vSimpleDoor::OnTriggerStay(qb::Collider& other) {
    // A door switched off (no pivot) never moves; physics callbacks still reach it.
    if (!enabled())
        return;
    const std::string& tag = other.gameObject().tag();
    if (autoOpen && !isOpen && Listed(tag)) {
        const qb::Vec3 to = other.transform().position() - transform().position();
        const qb::Vec3 fwd = transform().forward();
        const float len = glm::length(to);
        // The clamp keeps rounding from pushing the cosine outside -1..1, where acos gives NaN. A
        // collider at the door's own position has no direction and counts as straight ahead, 0°.
        const float cosA = len > 1e-6f ? std::clamp(glm::dot(fwd, to / len), -1.0f, 1.0f) : 1.0f;
        const float a = std::fabs(glm::degrees(std::acos(cosA)));
        forwardDotVelocity = a;
        const float yaw = currentAngle.y;
        // With angleToInvert at 30, a moving leaf at yaw 10 may still change sides, while one at
        // yaw 45 keeps the side chosen before.
        const bool mayInvert = !isInTransition || (yaw > -angleToInvert && yaw < angleToInvert);
        if (a < kFrontLimit) {
            if (mayInvert)
                invertAngle = false;
        } else if (a < kBehindLimit) {
            canOpen = false;
            return;
        } else if (mayInvert) {
            invertAngle = true;
        }
        canOpen = true;
        Open();
    } else if (isInTransition && isOpen && Listed(tag)) {
        // Both flags are set while a closing moves the leaf. Setting stop ends the loop in _Close,
        // and clearing isOpen lets the next OnTriggerStay take the branch above and reopen.
        stop = true;
        isOpen = false;
    }
}

void vSimpleDoor::OnTriggerExit(qb::Collider& other) {
    if (!enabled())
        return;
    if (autoClose && isOpen && Listed(other.gameObject().tag()))
        Close();
}

void vSimpleDoor::Open() {
    if (!isOpen && pivot.Get())
        StartCoroutine(_Open());
}

void vSimpleDoor::Close() {
    if (isOpen && pivot.Get())
        StartCoroutine(_Close());
}

void vSimpleDoor::ApplyYaw() {
    if (qb::GameObject* p = pivot.Get())
        p->transform().SetLocalEulerAngles(currentAngle);
}

qb::Coroutine vSimpleDoor::_Open() {
    isInTransition = true;
    if (qb::AudioSource* source = audioSource.Get()) {
        source->clip = openDoorClip;
        source->Play();
    }
    for (;;) {
        // Worked out again on each pass, so a side change made by OnTriggerStay during the swing
        // turns the leaf round.
        const float target = invertAngle ? -angleOfOpen : angleOfOpen;
        // The exact comparison holds because the clamp returns the limit itself: with speedOpen 2
        // and a 0.02 s frame a step is 4°, and from 88° it gives 90, not 92.
        if (currentAngle.y == target)
            break;
        co_await qb::EndOfFrame{};
        const float step = speedOpen * 100 * qb::Time::deltaTime();
        if (invertAngle)
            currentAngle.y = std::clamp(currentAngle.y - step, -angleOfOpen, 0.0f);
        else
            currentAngle.y = std::clamp(currentAngle.y + step, 0.0f, angleOfOpen);
        ApplyYaw();
    }
    isInTransition = false;
    onOpen.Invoke();
    isOpen = true;
}

qb::Coroutine vSimpleDoor::_Close() {
    // isInTransition is still false during this wait, so a collider that comes back now stops the
    // closing only once the leaf has begun to move.
    co_await qb::WaitForSeconds{timeToClose};
    isInTransition = true;
    while (currentAngle.y != 0 && !stop) {
        co_await qb::EndOfFrame{};
        const float step = speedClose * 100 * qb::Time::deltaTime();
        if (invertAngle)
            currentAngle.y = std::clamp(currentAngle.y + step, -angleOfOpen, 0.0f);
        else
            currentAngle.y = std::clamp(currentAngle.y - step, 0.0f, angleOfOpen);
        ApplyYaw();
    }
    // A stopped closing leaves isInTransition set for the opening that takes over; stop is then
    // cleared so that the next closing can run.
    if (!stop)
        isInTransition = false;
    stop = false;
    onClose.Invoke();
    isOpen = false;
}

void vSimpleDoor::LoadPreviousScene() {
    if (PlayerPrefsKey::_previousScene.empty())
        return;
    qb::Engine& engine = gameObject().engine();
    SaveQuestsOfScene(engine);
    PlayerPrefsKey::_sceneToLoad = PlayerPrefsKey::_previousScene;
    engine.scenes().LoadScene("LoadScreen");
}

void ScenePortalItem::OnTriggerEnter(qb::Collider& other) {
    if (!other.gameObject().CompareTag("Player"))
        return;
    qb::Engine& engine = gameObject().engine();
    if (qb::GameObject* fx = particleObj.Get()) {
        // The collider may sit on a child object, so the effect is placed at the topmost parent.
        qb::Transform* root = &other.transform();
        while (root->parent())
            root = root->parent();
        fx->transform().SetPosition(root->position());
        fx->SetActive(true);
        if (auto* ps = fx->GetComponent<qb::ParticleSystem>())
            ps->Play();
    }
    if (qb::Scene* s = engine.scenes().activeScene())
        PlayerPrefsKey::_previousScene = s->name();
    SaveQuestsOfScene(engine);
    PlayerPrefsKey::_sceneToLoad = kTargetScene;
    engine.scenes().LoadScene("LoadScreen");
}

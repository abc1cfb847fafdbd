#pragma once
// The two helpers of a wild animal:
//   TriggerSensor            a trigger volume that switches one animal's state when a
//                            collider on its layers enters (to sensorState) or leaves (to Nono)
//   DisableWildActionScript  on a renderer of the animal's body: pauses the animal's per-step
//                            behaviour while the body is off screen and removes it if it is
//                            dead by then
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "world/animals/SceneWildAnimalAction.h"

class TriggerSensor : public qb::Component {
public:
    qb::Ref<SceneWildAnimalAction> wildAniaml;
    int tiggerLayer = 0; ///< layer mask (1 << layer) of the colliders it reacts to
    SceneWildAnimalAction::State sensorState = SceneWildAnimalAction::State::Nono;
    bool enter = true;
    bool stay = false; ///< (read by no behaviour)
    bool exit = true;

    void OnTriggerEnter(qb::Collider& other) override;
    void OnTriggerExit(qb::Collider& other) override;

private:
    bool Matches(const qb::Collider& other) const;
};

class DisableWildActionScript : public qb::Component {
public:
    qb::Ref<SceneWildAnimalAction> itemScript; ///< found on this object or its parents

    void Awake() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
};

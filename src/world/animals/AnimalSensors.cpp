/*
 * Turns engine callbacks into calls on a SceneWildAnimalAction. TriggerSensor sets the animal's
 * state from trigger events, while DisableWildActionScript enables, disables or removes it as the
 * body's visibility changes. Both do nothing once the animal reference is empty.
 */
#include "world/animals/AnimalSensors.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"

// clang-format off
QB_REFLECT(TriggerSensor, qb::Component,
    QB_FIELD(wildAniaml) QB_FIELD(tiggerLayer) QB_FIELD(sensorState) QB_FIELD(enter) QB_FIELD(stay)
    QB_FIELD(exit));
// clang-format on
QB_REFLECT(DisableWildActionScript, qb::Component, QB_FIELD(itemScript));

using State = SceneWildAnimalAction::State;

bool TriggerSensor::Matches(const qb::Collider& other) const {
    // Moves the layer's bit down to bit 0: mask 256 matches layer 8, as 256 >> 8 is 1. Masking
    // with 31 keeps the shift within the 32-bit width.
    return (uint32_t(tiggerLayer) >> (other.gameObject().layer() & 31)) & 1u;
}

void TriggerSensor::OnTriggerEnter(qb::Collider& other) {
    if (!enter || !Matches(other))
        return;
    if (SceneWildAnimalAction* a = wildAniaml.Get())
        a->SetState(&other.gameObject(), sensorState);
}

void TriggerSensor::OnTriggerExit(qb::Collider& other) {
    if (!exit || !Matches(other))
        return;
    if (SceneWildAnimalAction* a = wildAniaml.Get())
        a->SetState(&other.gameObject(), State::Nono);
}

void DisableWildActionScript::Awake() {
    itemScript = GetComponentInParent<SceneWildAnimalAction>();
}

void DisableWildActionScript::OnBecameInvisible() {
    SceneWildAnimalAction* a = itemScript.Get();
    if (!a)
        return;
    // A dead animal is removed only once out of view; a living one is just disabled until it
    // becomes visible again.
    if (a->Death)
        a->DeathDestory();
    else
        a->SetEnabled(false);
}

void DisableWildActionScript::OnBecameVisible() {
    if (SceneWildAnimalAction* a = itemScript.Get())
        a->SetEnabled(true);
}

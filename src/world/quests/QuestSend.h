#pragma once
// QuestSend: a hand-in volume. The quest message (entry 0 of the object's MessageEvents)
// goes out once, when the right thing enters: with `wildAniaml` set, anything on a layer
// of `tiggerLayer` while that animal flees from the dog (and then the volume pays `value`
// coins and `score` experience with a coin burst); without it, anything on those layers
// (no payment). After sending, the volume no longer reacts. A volume without a
// MessageEvents never counts as sent, so it pays every time the animal is brought in.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class SceneWildAnimalAction;

class QuestSend : public qb::Component {
public:
    qb::Ref<SceneWildAnimalAction> wildAniaml;
    int tiggerLayer = 0; ///< layer mask (bit 1 << layer) of the colliders that count
    bool isSended = false;
    int value = 1;
    int score = 10;

    void OnTriggerEnter(qb::Collider& other) override;
    void OnTriggerExit(qb::Collider& other) override;
};

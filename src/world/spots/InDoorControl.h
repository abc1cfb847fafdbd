#pragma once
// InDoorControl: an indoor action spot (the food bowl, the bed, the play corner, the
// pitching machine). A dog standing in its trigger volume gets the HUD's button named by
// ActionName; the HUD makes the dog act and calls StartAction, which plays the spot's own
// animation (and fires its pitching machine) for actionTime seconds. The spot changes no
// vitals of the dog.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

namespace qb {
class Animator;
class Collider;
} // namespace qb
class ScenePitchingMachineAction;

class InDoorControl : public qb::Component {
public:
    bool IsPlay = false;          ///< the action runs; the spot does not offer its button meanwhile
    std::string ActionName;       ///< "Eat", "Sleep", "Tennis" or "PitchMachine"
    qb::Ref<qb::Animator> AniSet; ///< optional: gets the trigger "Play" when the action starts
    float actionTime = 4;         ///< seconds
    qb::Ref<ScenePitchingMachineAction> PitchingMachine; ///< optional: fires once per action
    bool canControl = false; ///< false: the HUD's control panel hides while the action runs

    /// The dog's part has started (the HUD calls this after its indoor action).
    void StartAction();
    /// The action's time is up (run by the spot's timer).
    void ExitAction();
    /// Only clears IsPlay (for scene and animation events).
    void ExitAction1();

    void OnTriggerEnter(qb::Collider& other) override;
    void OnTriggerExit(qb::Collider& other) override;
};

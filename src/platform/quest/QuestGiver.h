#pragma once
// QuestGiver: a scene object that offers quests, with its dialogue panel.
//
// StartDialogue(player) — reached from the HUD's Talk button — opens the panel
// "QuestDialogue" (a root object of the giver's scene, built when the giver wakes):
//   - a quest of this giver that is active: its active text and progress, and "OK";
//   - else the first quest of `quests` that can be offered (Quest::CanOffer): its title and
//     waiting text with "Accept" (the quest becomes active) and "Not now";
//   - else `doneText` and "OK".
// The panel's objects: QuestDialogue/Card/{Title, Body, AcceptButton, DeclineButton,
// OkButton}. Closing it or accepting hides it; nothing else changes on "Not now". While it
// is open the game's controls are off.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "platform/quest/Quest.h"
#include "platform/quest/QuestPanels.h"

#include <memory>
#include <string>
#include <vector>

namespace qb {

class Text;

class QuestGiver : public Component {
public:
    std::string giverName = "Neighbour"; ///< shown as the dialogue's heading
    std::vector<std::shared_ptr<Quest>> quests;
    std::string doneText = "Thanks for all your help! Come back another day.";

    void Awake() override;
    void OnDestroy() override;

    /// Opens the dialogue with `player` (the dog's object; may be empty).
    void StartDialogue(Ref<GameObject> player);
    /// The panel's buttons.
    void Accept();
    void Decline();
    void CloseDialogue();

    /// The quest the open dialogue offers (nullptr when it offers none).
    Quest* offered() const { return offered_; }
    GameObject* panel() const { return panel_.Get(); }
    bool isOpen() const;

private:
    void Build();
    Quest* ActiveOwnQuest() const;

    Ref<GameObject> panel_;
    Ref<Text> title_;
    Ref<Text> body_;
    Ref<GameObject> accept_;
    Ref<GameObject> decline_;
    Ref<GameObject> ok_;
    Quest* offered_ = nullptr; // one of `quests`, which the giver keeps alive
    Ref<GameObject> talkingTo_;
    questui::ControlsHold controls_;
};

} // namespace qb

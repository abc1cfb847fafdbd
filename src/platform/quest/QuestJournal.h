#pragma once
// QuestJournal: the player's quest journal and its window (the HUD's Quests button).
//
// ShowJournalWindow() opens "QuestJournalWindow" (a root object of the journal's scene):
// one row per quest the player has met — active quests first, with their progress "2/3",
// then done quests (successful, abandoned) greyed, then failed ones — in a scroll view
// that can be dragged, or moved a page with the Up and Down buttons. Rows are rebuilt
// whenever the quest system changes while the window is open. While it is open the game's
// controls are off.
//
// The journal also tells the player when a quest changes: a banner "QuestToast/Text" at the
// top of the screen reads "New quest: …", "Quest complete: …", "Quest failed: …" or
// "Try again: …" for kToastSeconds.
// Objects: QuestJournalWindow/Card/{Title, List/Content/Row<i>/{Title, Body, Progress},
// Empty, UpButton, DownButton, CloseButton}.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "platform/quest/QuestPanels.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qb {

class Quest;
class ScrollRect;
class Text;

class QuestJournal : public Component {
public:
    static constexpr float kToastSeconds = 3;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void ShowJournalWindow();
    void HideJournalWindow();
    void ScrollUp();
    void ScrollDown();

    bool isOpen() const;
    GameObject* window() const { return window_.Get(); }
    GameObject* toast() const { return toast_.Get(); }
    /// The quests the window lists, in its order.
    std::vector<Quest*> ListedQuests() const;

private:
    void Build();
    void Rebuild();
    void WatchStates();

    Ref<GameObject> window_;
    Ref<GameObject> content_;
    Ref<ScrollRect> scroll_;
    Ref<Text> empty_;
    std::vector<Ref<GameObject>> rows_;
    questui::ControlsHold controls_;
    uint64_t shownRevision_ = ~uint64_t(0);
    uint64_t watchedRevision_ = ~uint64_t(0);
    std::map<std::string, int> seen_; // quest id → state number, as last seen
    Ref<GameObject> toast_;
    Ref<Text> toastText_;
    float toastUntil_ = 0;
};

} // namespace qb

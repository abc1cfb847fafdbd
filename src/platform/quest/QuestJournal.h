#pragma once
// QuestJournal: the player's quest journal and its window (the HUD's Quests button).
//
// ShowJournalWindow() opens "QuestJournalWindow" (a root object of the journal's scene):
// one row per quest the player has met — active quests first, with their progress "2/3",
// then done quests (successful, abandoned) greyed, then failed ones — in a scroll view
// that can be dragged, or moved a page with the Up and Down buttons. Rows are rebuilt
// whenever the quest system changes while the window is open.
// Objects: QuestJournalWindow/Card/{Title, List/Content/Row<i>/{Title, Body, Progress},
// Empty, UpButton, DownButton, CloseButton}.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qb {

class Quest;
class ScrollRect;
class Text;

class QuestJournal : public Component {
public:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void ShowJournalWindow();
    void HideJournalWindow();
    void ScrollUp();
    void ScrollDown();

    bool isOpen() const;
    GameObject* window() const { return window_.Get(); }
    /// The quests the window lists, in its order.
    std::vector<Quest*> ListedQuests() const;

private:
    void Build();
    void Rebuild();

    Ref<GameObject> window_;
    Ref<GameObject> content_;
    Ref<ScrollRect> scroll_;
    Ref<Text> empty_;
    std::vector<Ref<GameObject>> rows_;
    uint64_t shownRevision_ = ~uint64_t(0);
};

} // namespace qb

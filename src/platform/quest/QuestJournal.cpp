/*
 * Shows the player's quests in a scrolling window and announces their state changes in a short
 * banner, both driven by polling the quest system's revision number in LateUpdate. WatchStates
 * compares each quest with the state last seen and fills the banner even while the window is
 * closed; Rebuild refreshes the rows when the window is open and the revision has moved. The two
 * keep separate revision marks, so neither can use up a change the other still needs.
 * ShowJournalWindow resets its mark to force a fresh list at once.
 */
#include "platform/quest/QuestJournal.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "platform/quest/QuestPanels.h"
#include "platform/quest/QuestSystem.h"

#include <algorithm>

namespace qb {

QB_REFLECT(QuestJournal, qb::Component,
           QB_OP(ShowJournalWindow) QB_OP(HideJournalWindow) QB_OP(ScrollUp) QB_OP(ScrollDown));

namespace {
constexpr float kRowHeight = 96;
constexpr float kListHeight = 330;
constexpr float kWheelRows = 1; ///< rows moved per notch of the mouse wheel

/// Scrolls the journal's list with the desktop mouse wheel.
class QuestListWheel : public Component, public IScrollHandler {
public:
    Ref<ScrollRect> scroll;
    Ref<RectTransform> content;
    void OnScroll(PointerEventData& e) override {
        ScrollRect* s = scroll.Get();
        RectTransform* c = content.Get();
        if (!s || !c)
            return;
        const float hidden = c->sizeDelta.y - kListHeight;
        // Rebuild never makes the content shorter than the list, so a short journal gives 0 here;
        // leaving now also avoids dividing by it.
        if (hidden <= 0)
            return;
        // The scroll position runs from 0 at the bottom to 1 at the top, so a row is a share of
        // the hidden height: five rows are 480 high, 150 of it hidden, and a notch moves 96 / 150
        // = 0.64.
        const float step = kWheelRows * kRowHeight / hidden;
        s->SetVerticalNormalizedPosition(
            std::clamp(s->verticalNormalizedPosition() + e.scrollDelta.y * step, 0.0f, 1.0f));
    }
};

// Gives both the order of a quest in the window and, when negative, its absence: waiting and
// disabled quests fall to the default.
int Rank(QuestState s) {
    switch (s) {
    case QuestState::Active:
        return 0;
    case QuestState::Successful:
    case QuestState::Abandoned:
        return 1;
    case QuestState::Failed:
        return 2;
    default:
        return -1; // not shown
    }
}
} // namespace

void QuestJournal::Awake() {
    Build();
}

void QuestJournal::OnDestroy() {
    controls_.Give(gameObject().engine());
    if (GameObject* w = window_.Get())
        gameObject().engine().Destroy(w);
    if (GameObject* t = toast_.Get())
        gameObject().engine().Destroy(t);
}

void QuestJournal::Build() {
    using namespace questui;
    GameObject* root =
        Window(gameObject().engine(), gameObject().scene(), "QuestJournalWindow", 61);
    GameObject* card = Box(*root, "Card", {0.5f, 0.5f}, {0, 0}, {820, 560});
    card->AddComponent<Image>()->color = kCard;
    Label(*card, "Title", "Quest Journal", 40, TextAnchor::MiddleCenter, kInk, {0.5f, 1}, {0, -20},
          {760, 56});
    GameObject* list = Box(*card, "List", {0.5f, 1}, {-40, -90}, {700, kListHeight});
    list->AddComponent<Image>()->color = {0.96f, 0.91f, 0.8f, 1};
    list->AddComponent<RectMask2D>();
    GameObject* content = Box(*list, "Content", {0.5f, 1}, {0, 0}, {700, kListHeight});
    ScrollRect* scroll = list->AddComponent<ScrollRect>();
    scroll->content = Ref<RectTransform>(content->GetComponent<RectTransform>());
    scroll->horizontal = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    auto* wheel = list->AddComponent<QuestListWheel>();
    wheel->scroll = scroll;
    wheel->content = content->GetComponent<RectTransform>();
    empty_ = Label(*list, "Empty", "No quests yet. Talk to your neighbour!", 28,
                   TextAnchor::MiddleCenter, kGrey, {0.5f, 0.5f}, {0, 0}, {660, 60});
    MakeButton(
        *card, "UpButton", "Up", kBlue, {1, 1}, {-16, -90}, {90, 60}, [this] { ScrollUp(); }, 22);
    MakeButton(
        *card, "DownButton", "Down", kBlue, {1, 1}, {-16, -90 - kListHeight + 60}, {90, 60},
        [this] { ScrollDown(); }, 22);
    MakeButton(*card, "CloseButton", "Close", kOrange, {0.5f, 0}, {0, 24}, {220, 64},
               [this] { HideJournalWindow(); });
    window_ = root;
    content_ = content;

    GameObject* toast = Window(gameObject().engine(), gameObject().scene(), "QuestToast", 59);
    toast->transform().Find("Dim")->gameObject().SetActive(false); // no cover: play goes on
    GameObject* strip = Box(*toast, "Strip", {0.5f, 1}, {0, -96}, {620, 64});
    auto* stripImage = strip->AddComponent<Image>();
    stripImage->color = {0.23f, 0.18f, 0.18f, 0.88f};
    // Keeps the banner from catching clicks meant for what lies under it.
    stripImage->raycastTarget = false;
    toastText_ = Label(*strip, "Text", "", 30, TextAnchor::MiddleCenter, {1, 0.93f, 0.7f, 1},
                       {0.5f, 0.5f}, {0, 0}, {600, 56});
    toast_ = toast;
    scroll_ = scroll;
}

std::vector<Quest*> QuestJournal::ListedQuests() const {
    std::vector<Quest*> out;
    if (QuestSystem* system = gameObject().engine().GetSystem<QuestSystem>())
        for (const auto& q : system->quests())
            if (Rank(q->state) >= 0)
                out.push_back(q.get());
    // Stable, so quests of equal rank keep the quest system's order and rows don't swap places
    // between rebuilds.
    std::stable_sort(out.begin(), out.end(),
                     [](Quest* a, Quest* b) { return Rank(a->state) < Rank(b->state); });
    return out;
}

void QuestJournal::Rebuild() {
    using namespace questui;
    GameObject* content = content_.Get();
    if (!content)
        return;
    // Rows are made once and reused: the window never destroys objects while it is shown.
    const std::vector<Quest*> quests = ListedQuests();
    // The pool only grows. A row's place follows from its index, not its quest: row 2 sits at -2 *
    // 96 - 4 = -196 and is 88 high, which leaves 8 between rows.
    while (rows_.size() < quests.size()) {
        const size_t i = rows_.size();
        GameObject* row = Box(*content, "Row" + std::to_string(i), {0.5f, 1},
                              {0, -float(i) * kRowHeight - 4}, {680, kRowHeight - 8});
        row->AddComponent<Image>();
        Label(*row, "Title", "", 28, TextAnchor::MiddleLeft, kInk, {0, 1}, {16, -6}, {480, 36});
        Label(*row, "Body", "", 20, TextAnchor::UpperLeft, kInk, {0, 0}, {16, 6}, {640, 44});
        Label(*row, "Progress", "", 28, TextAnchor::MiddleRight, kInk, {1, 1}, {-16, -6},
              {160, 36});
        rows_.push_back(row);
    }
    for (size_t i = 0; i < rows_.size(); ++i) {
        GameObject* row = rows_[i].Get();
        if (!row)
            continue;
        row->SetActive(i < quests.size());
        if (i >= quests.size())
            continue;
        const Quest& q = *quests[i];
        const bool active = q.state == QuestState::Active;
        const Color ink = active ? kInk : kGrey;
        row->GetComponent<Image>()->color =
            active ? Color{1, 0.99f, 0.95f, 1} : Color{0.9f, 0.88f, 0.85f, 1};
        auto text = [&](const char* name) {
            return row->transform().Find(name)->gameObject().GetComponent<Text>();
        };
        Text* title = text("Title");
        title->text = q.title.empty() ? q.id : q.title;
        title->color = ink;
        Text* body = text("Body");
        body->text = q.Text();
        body->color = ink;
        Text* progress = text("Progress");
        if (active) {
            const auto [got, need] = q.Progress();
            progress->text = std::to_string(got) + "/" + std::to_string(need);
            progress->color = {0.16f, 0.5f, 0.76f, 1};
        } else {
            progress->text = q.state == QuestState::Failed ? "Failed" : "Done";
            progress->color = kGrey;
        }
    }
    RectTransform* rt = content->GetComponent<RectTransform>();
    // Two quests need 192 but the content stays at 330, the list's height; five make it 480, and
    // the extra 150 can be scrolled.
    rt->sizeDelta = {700, std::max(kListHeight, float(quests.size()) * kRowHeight)};
    empty_->gameObject().SetActive(quests.empty());
}

void QuestJournal::ShowJournalWindow() {
    GameObject* w = window_.Get();
    if (!w)
        return;
    w->SetActive(true);
    controls_.Take(gameObject().engine());
    // The all-ones mark means nothing shown yet, so the LateUpdate below rebuilds even if no quest
    // changed since the last opening. It runs now rather than later in the frame because the
    // content needs its new height before the list is moved to the top.
    shownRevision_ = ~uint64_t(0);
    LateUpdate();
    if (ScrollRect* s = scroll_.Get())
        s->SetVerticalNormalizedPosition(1);
}

void QuestJournal::HideJournalWindow() {
    if (GameObject* w = window_.Get())
        w->SetActive(false);
    controls_.Give(gameObject().engine());
}

bool QuestJournal::isOpen() const {
    GameObject* w = window_.Get();
    return w && w->activeSelf();
}

void QuestJournal::WatchStates() {
    QuestSystem& system = QuestSystem::Of(gameObject().engine());
    if (system.revision() == watchedRevision_)
        return;
    // The first pass just records where the quests stand, so states that were there before the
    // journal began watching raise no banner.
    const bool first = watchedRevision_ == ~uint64_t(0);
    watchedRevision_ = system.revision();
    std::string message;
    for (const auto& q : system.quests()) {
        const int now = int(q->state);
        // A quest not seen before is stored with its present state and raises no banner either;
        // one already known keeps its old number in the map until it is overwritten below.
        auto [it, added] = seen_.try_emplace(q->id, now);
        const int before = it->second;
        it->second = now;
        if (first || added || before == now)
            continue;
        const std::string& title = q->title.empty() ? q->id : q->title;
        // One banner serves all changes found in a pass: if two quests moved, the one later in the
        // system's list overwrites the message.
        if (q->state == QuestState::Active)
            message = (before == int(QuestState::Failed) ? "Try again: " : "New quest: ") + title;
        else if (q->state == QuestState::Successful)
            message = "Quest complete: " + title;
        else if (q->state == QuestState::Failed)
            message = "Quest failed: " + title;
    }
    if (message.empty())
        return;
    toastText_->text = message;
    toast_->SetActive(true);
    // Unscaled time keeps the banner's three seconds running even when the game's time is slowed
    // or stopped.
    toastUntil_ = Time::unscaledTime() + kToastSeconds;
}

void QuestJournal::LateUpdate() {
    // Comes before the isOpen test so that banners appear during play with the window closed.
    WatchStates();
    if (GameObject* t = toast_.Get(); t && t->activeSelf() && Time::unscaledTime() >= toastUntil_)
        t->SetActive(false);
    if (!isOpen())
        return;
    const uint64_t rev = QuestSystem::Of(gameObject().engine()).revision();
    if (rev == shownRevision_)
        return;
    shownRevision_ = rev;
    Rebuild();
}

void QuestJournal::ScrollUp() {
    // Moves by half of the hidden height, whatever the number of rows: with 150 hidden that is 75,
    // and two presses reach the top from the bottom.
    if (ScrollRect* s = scroll_.Get())
        s->SetVerticalNormalizedPosition(std::min(1.0f, s->verticalNormalizedPosition() + 0.5f));
}

void QuestJournal::ScrollDown() {
    if (ScrollRect* s = scroll_.Get())
        s->SetVerticalNormalizedPosition(std::max(0.0f, s->verticalNormalizedPosition() - 0.5f));
}

} // namespace qb

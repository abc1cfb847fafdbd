/*
 * Runs a quest giver's conversation: the panel is built once at wake-up, and each talk refills its
 * texts and picks which buttons show. StartDialogue prefers a quest already under way over a new
 * offer, and leaves its choice in offered_, which Accept then turns into an active quest through
 * the quest system. Each button ends in CloseDialogue, which hides the panel and gives back the
 * controls that StartDialogue took; destroying the giver gives them back too.
 */
#include "platform/quest/QuestGiver.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "platform/quest/QuestPanels.h"
#include "platform/quest/QuestSystem.h"

namespace qb {

// clang-format off
QB_REFLECT(QuestGiver, qb::Component,
    QB_FIELD(giverName) QB_FIELD(quests) QB_FIELD(doneText) QB_OP(StartDialogue) QB_OP(Accept)
    QB_OP(Decline) QB_OP(CloseDialogue));
// clang-format on

void QuestGiver::Awake() {
    Build();
}

void QuestGiver::OnDestroy() {
    // Destruction may come in mid-talk, so the controls go back first. The panel is a root object
    // of its own and would outlive the giver unless destroyed here.
    controls_.Give(gameObject().engine());
    if (GameObject* p = panel_.Get())
        gameObject().engine().Destroy(p);
}

void QuestGiver::Build() {
    using namespace questui;
    Engine& engine = gameObject().engine();
    GameObject* root = Window(engine, gameObject().scene(), "QuestDialogue", 60);
    GameObject* card = Box(*root, "Card", {0.5f, 0.5f}, {0, 0}, {700, 400});
    card->AddComponent<Image>()->color = kCard;
    title_ = Label(*card, "Title", "", 40, TextAnchor::MiddleCenter, kInk, {0.5f, 1}, {0, -24},
                   {660, 56});
    Label(*card, "Speaker", giverName, 24, TextAnchor::MiddleCenter, {0.55f, 0.42f, 0.33f, 1},
          {0.5f, 1}, {0, -80}, {660, 30});
    body_ = Label(*card, "Body", "", 28, TextAnchor::MiddleCenter, {0.42f, 0.33f, 0.27f, 1},
                  {0.5f, 0.5f}, {0, 10}, {640, 170});
    accept_ = &MakeButton(*card, "AcceptButton", "Accept", kGreen, {0.5f, 0}, {-130, 28}, {220, 64},
                          [this] { Accept(); })
                   ->gameObject();
    decline_ = &MakeButton(*card, "DeclineButton", "Not now", kOrange, {0.5f, 0}, {130, 28},
                           {220, 64}, [this] { Decline(); })
                    ->gameObject();
    // OK sits at x 0 and is 220 wide, so it would overlap the buttons at -130 and 130;
    // StartDialogue shows either that pair or OK alone.
    ok_ = &MakeButton(*card, "OkButton", "OK", kBlue, {0.5f, 0}, {0, 28}, {220, 64}, [this] {
               CloseDialogue();
           })->gameObject();
    panel_ = root;
}

bool QuestGiver::isOpen() const {
    GameObject* p = panel_.Get();
    return p && p->activeSelf();
}

Quest* QuestGiver::ActiveOwnQuest() const {
    for (const auto& q : quests)
        if (q && q->state == QuestState::Active)
            return q.get();
    return nullptr;
}

void QuestGiver::StartDialogue(Ref<GameObject> player) {
    GameObject* p = panel_.Get();
    // Leaves before Take: with no panel there would be no button to give the controls back.
    if (!p)
        return;
    talkingTo_ = player;
    offered_ = nullptr;
    std::string title, body;
    if (Quest* active = ActiveOwnQuest()) {
        const auto [got, need] = active->Progress();
        title = active->title;
        // When nothing is required, need is 0 and the progress line is left out; 2 of 3 adds "2/3"
        // on a new line.
        body = active->Text() +
               (need > 0 ? "\n" + std::to_string(got) + "/" + std::to_string(need) : std::string());
    } else {
        for (const auto& q : quests)
            if (q && q->CanOffer()) {
                offered_ = q.get();
                break;
            }
        if (offered_) {
            title = offered_->title;
            body = offered_->texts[0].empty() ? offered_->texts[1] : offered_->texts[0];
        } else {
            title = giverName;
            body = doneText;
        }
    }
    title_->text = title;
    body_->text = body;
    accept_->SetActive(offered_ != nullptr);
    decline_->SetActive(offered_ != nullptr);
    ok_->SetActive(offered_ == nullptr);
    p->SetActive(true);
    controls_.Take(gameObject().engine());
    const Quest* running = ActiveOwnQuest();
    gameObject().engine().log().Info("QuestGiver " + gameObject().name() + ": " +
                                     (offered_  ? "offers " + offered_->id
                                      : running ? "asks about " + running->id
                                                : std::string("has nothing to offer")));
}

void QuestGiver::Accept() {
    if (Quest* q = offered_) {
        // Cleared before the state change, so a second Accept, even one reached from inside
        // SetState, finds nothing to start and just closes the panel.
        offered_ = nullptr;
        QuestSystem::Of(gameObject().engine()).SetState(*q, QuestState::Active);
    }
    CloseDialogue();
}

void QuestGiver::Decline() {
    offered_ = nullptr;
    CloseDialogue();
}

void QuestGiver::CloseDialogue() {
    if (GameObject* p = panel_.Get())
        p->SetActive(false);
    controls_.Give(gameObject().engine());
}

} // namespace qb

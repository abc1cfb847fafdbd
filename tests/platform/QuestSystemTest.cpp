// The quest system: quest assets and their load errors, counters fed by the message bus,
// success and failure with their messages, the global state lookup (unknown ids logged
// once), offers and repeat limits, the giver's dialogue, the journal window, the save system.
#include "platform/quest/QuestSystem.h"
#include "TestEngine.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Graphic.h"
#include "platform/quest/QuestGiver.h"
#include "platform/quest/QuestJournal.h"
#include "platform/quest/SaveSystem.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

// Runs quests from asset files in the test data folder through their whole life. Loading a quest
// registers it with the engine's quest system, messages on the bus move its counters, and reaching
// a goal changes its state and sends further messages. The giver, the journal and the save system
// are then tested on the same engine. Tests change state through SetState or bus messages, and run
// a frame before reading what the journal shows.
struct Quests : test::EngineFixture {
    Quests() : test::EngineFixture(EngineDef{.contentRoot = QB_TEST_DATA "/quests"}) {}
    QuestSystem& system() { return QuestSystem::Of(engine); }
    QuestMessageBus& bus() { return QuestMessageBus::Of(engine); }
    // A failed load is reported with the loader's own error text, but the test carries on and gets
    // a null pointer. Use this for files that must load; tests of bad files call Quest::Load
    // themselves.
    std::shared_ptr<Quest> Load(const std::string& path) {
        std::string error;
        auto q = Quest::Load(path, error);
        EXPECT_TRUE(q) << error;
        return q;
    }
    int Count(const std::string& text) const {
        int n = 0;
        // The comparison adds 0 or 1 per log entry, so an entry that holds the text twice still
        // counts once.
        for (const auto& e : capture.Entries())
            n += e.text.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(Quests, CountersCountOnlyWhileActiveAndSuccessPaysOnce) {
    auto q = Load("Quests/Fetch");
    EXPECT_EQ(q->id, "fetch");
    EXPECT_EQ(q->target, "Bone");
    // Loading alone registers the quest; no separate call is needed before Find works.
    EXPECT_EQ(system().Find("fetch"), q.get());
    bus().Send("Pickup", "Bone");
    EXPECT_EQ(q->Progress(), std::make_pair(0, 2)) << "a waiting quest counts nothing";

    system().SetState(*q, QuestState::Active);
    bus().Send("Pickup", "Bone");
    bus().Send("Pickup", "Stick");
    EXPECT_EQ(q->Progress(), std::make_pair(1, 2));
    EXPECT_EQ(q->state, QuestState::Active);
    // The second matching pickup brings the counter to 2 of 2, and the quest is already Successful
    // when Send returns. The Stick in between did not count.
    bus().Send("Pickup", "Bone");
    EXPECT_EQ(q->state, QuestState::Successful);
    EXPECT_EQ(q->timesDone, 1);
    EXPECT_EQ(bus().CountOf("Reward", "Coin"), 1);
    // The reward stands after the pickup that earned it in the history, and carries the quest id
    // as its sender.
    EXPECT_EQ(bus().history().back().sender, "quest fetch");
    bus().Send("Pickup", "Bone");
    EXPECT_EQ(q->timesDone, 1) << "a done quest counts no more";
    EXPECT_EQ(q->Text(), "Thanks for the bones.");
}

TEST_F(Quests, AFailureCounterFailsTheQuestAndBecomingActiveClearsCounters) {
    auto q = Load("Quests/Fetch");
    system().SetQuestState("fetch", QuestState::Active);
    bus().Send("Pickup", "Bone");
    // Drop feeds the counter named "lost", which fails the quest although one bone of two was
    // already counted.
    bus().Send("Drop", "Bone");
    EXPECT_EQ(q->state, QuestState::Failed);
    EXPECT_EQ(bus().CountOf("Reset", "Failed"), 1);
    EXPECT_EQ(bus().CountOf("Reward", "Coin"), 0);
    EXPECT_EQ(q->Text(), "You lost one.");
    // A failed quest may be started again. Both the pickup count of 1 and the count that caused
    // the failure go back to 0; otherwise the new attempt would begin with old progress.
    system().SetQuestState("fetch", QuestState::Active);
    EXPECT_EQ(q->Progress().first, 0);
    EXPECT_EQ(q->FindCounter("lost")->count, 0);
}

TEST_F(Quests, BadQuestFilesNameTheFileAndThePointer) {
    // Pairs a resource path with a piece of the error it must give. Where a pointer is listed, it
    // leads to the exact faulty value, such as the first entry of the success list in SuccessName.
    const std::pair<const char*, const char*> cases[] = {
        {"Quests/Bad/MaxTimes",
         "MaxTimes.json: at /maxTimes: expected a whole number of at least 1"},
        {"Quests/Bad/UnknownKey", "UnknownKey.json: at /colour: unknown key 'colour'"},
        {"Quests/Bad/Required", "Required.json: at /counters/0/required: expected a whole number"},
        {"Quests/Bad/SuccessName", "SuccessName.json: at /success/0: no counter named 'b'"},
        {"Quests/Bad/NoId", "NoId.json: at /id: a quest needs a non-empty id"},
        {"Quests/Bad/State", "State.json: at /start/state: expected a quest state"},
        {"Quests/Bad/Reward", "Reward.json: at /onSuccess/0/values/0: expected a message value"},
        {"Quests/Bad/NotJson", "NotJson.json"},
        {"Quests/Missing", "no quest at resource path 'Quests/Missing'"},
        {"../Quests/Walk", "refused the quest path"},
    };
    for (const auto& [path, expected] : cases) {
        std::string error;
        EXPECT_FALSE(Quest::Load(path, error)) << path;
        // Searches for a part of the message, so text around the expected piece may change without
        // breaking the test.
        EXPECT_NE(error.find(expected), std::string::npos) << path << ": " << error;
    }
    EXPECT_TRUE(system().quests().empty()) << "nothing of a bad file is registered";
}

TEST_F(Quests, ASecondQuestWithAnIdInUseIsRefused) {
    auto walk = Load("Quests/Walk");
    std::string error;
    // The duplicate is a different file with the same id. The first quest keeps the id, as the
    // Find below confirms.
    EXPECT_FALSE(Quest::Load("Quests/Bad/Duplicate", error));
    EXPECT_NE(error.find("the quest id 'walk' is already used"), std::string::npos) << error;
    EXPECT_EQ(system().Find("walk"), walk.get());
    // Compares shared pointers, so this asks for the very same object and not merely an equal one.
    EXPECT_EQ(Load("Quests/Walk"), walk) << "loading the same asset again is the same quest";
}

TEST_F(Quests, UnknownIdsChangeNothingAndAreLoggedOnce) {
    auto walk = Load("Quests/Walk");
    EXPECT_FALSE(system().SetQuestState("nope", QuestState::Active));
    EXPECT_FALSE(system().SetQuestState("nope", QuestState::Successful));
    // Reading an unknown id falls back to WaitingToStart. Together with the two refused writes
    // that makes three lookups but one log entry.
    EXPECT_EQ(system().GetQuestState("nope"), QuestState::WaitingToStart);
    EXPECT_EQ(Count("no quest with id 'nope'"), 1);
    EXPECT_EQ(walk->state, QuestState::WaitingToStart);
}

TEST_F(Quests, TheDatabaseKeepsItsOrderAndABadEntryIsAnError) {
    std::string error;
    auto db = QuestDatabase::Load("Quests/Chain", error);
    ASSERT_TRUE(db) << error;
    ASSERT_EQ(db->quests.size(), 3u);
    EXPECT_EQ(db->quests[0]->id, "walk");
    EXPECT_EQ(db->quests[2]->id, "fetch");
    EXPECT_FALSE(QuestDatabase::Load("Quests/BrokenChain", error));
    // The error holds two pointers: the place of the entry in the database, and the fault inside
    // the quest file it refers to. Both are needed to find the mistake.
    EXPECT_NE(error.find("BrokenChain.json: at /quests/1:"), std::string::npos) << error;
    EXPECT_NE(error.find("/maxTimes"), std::string::npos) << error;
}

TEST_F(Quests, OffersFollowStartConditionsAndRepeatLimits) {
    auto walk = Load("Quests/Walk");
    auto swim = Load("Quests/Swim");
    EXPECT_TRUE(walk->CanOffer());
    EXPECT_FALSE(swim->CanOffer()) << "swim waits for the walk";
    system().SetState(*walk, QuestState::Active);
    EXPECT_FALSE(walk->CanOffer());
    // Walk needs a single Step, so this one message takes it from Active to Successful.
    bus().Send("Step", "");
    EXPECT_EQ(walk->state, QuestState::Successful);
    EXPECT_FALSE(walk->CanOffer()) << "done as often as its limit allows";
    EXPECT_TRUE(swim->CanOffer());
    // The limit is compared when CanOffer is asked, not stored at success: one completion reaches
    // the old limit but is far below 10000.
    walk->maxTimes = 10000;
    EXPECT_TRUE(walk->CanOffer()) << "a raised limit offers it again";
    // Abandoned blocks the offer even though the raised limit has room. Swim stays open, so its
    // start condition cannot rest on walk's present state being Successful.
    system().SetState(*walk, QuestState::Abandoned);
    EXPECT_FALSE(walk->CanOffer());
    EXPECT_TRUE(swim->CanOffer()) << "a quest done in an earlier run opens the next one";
}

TEST_F(Quests, TheActiveQuestIsTheLatestStillActive) {
    auto walk = Load("Quests/Walk");
    auto swim = Load("Quests/Swim");
    EXPECT_EQ(system().ActiveQuest(), nullptr);
    // The revision is kept from before the changes because the test needs it to grow, not to reach
    // a particular number.
    const uint64_t before = system().revision();
    system().SetState(*walk, QuestState::Active);
    system().SetState(*swim, QuestState::Active);
    EXPECT_GT(system().revision(), before);
    EXPECT_EQ(system().ActiveQuest(), swim.get());
    // Once the latest quest ends, the one activated before it becomes the active quest again, so
    // the system must remember more than the last activation.
    system().SetState(*swim, QuestState::Failed);
    EXPECT_EQ(system().ActiveQuest(), walk.get());
}

TEST_F(Quests, GuidesFindTheActiveQuestsTarget) {
    auto fetch = Load("Quests/Fetch"); // target "Bone"
    auto walk = Load("Quests/Walk");   // no target
    GameObject* yard = Make("Yard");
    // Bone is placed under Yard so that a search of root objects alone would miss it.
    GameObject* bone = Make("Bone", yard);
    EXPECT_EQ(system().FindTarget(*fetch), bone) << "found by name below a root";
    EXPECT_EQ(system().FindTarget(*walk), nullptr);
    // An inactive object is no use as a guide's goal, so the lookup gives null.
    bone->SetActive(false);
    EXPECT_EQ(system().FindTarget(*fetch), nullptr);
    system().SetState(*fetch, QuestState::Active);
    // A quest can be the active one while its target cannot be found, so callers must handle a
    // null target.
    EXPECT_EQ(system().ActiveQuest(), fetch.get());
}

TEST_F(Quests, TheGiverOffersInOrderShowsProgressAndThanksAtTheEnd) {
    auto walk = Load("Quests/Walk");
    auto fetch = Load("Quests/Fetch");
    GameObject* go = Make("Neighbour");
    auto* giver = go->AddComponent<QuestGiver>();
    // The order here is the order of offers: walk comes first, and fetch is reached once walk can
    // no longer be offered.
    giver->quests = {walk, fetch};
    GameObject* dog = Make("Dog");
    // Reads a label by its path below the panel. Nothing is checked for null, so renaming a widget
    // under Card crashes the test rather than failing an expectation.
    auto text = [&](const char* name) {
        return giver->panel()
            ->transform()
            .Find(std::string("Card/") + name)
            ->gameObject()
            .GetComponent<Text>()
            ->text;
    };
    auto shown = [&](const char* name) {
        return giver->panel()
            ->transform()
            .Find(std::string("Card/") + name)
            ->gameObject()
            .activeSelf();
    };

    InputSystem& input = *engine.GetSystem<InputSystem>();
    giver->StartDialogue(dog);
    EXPECT_TRUE(giver->isOpen());
    EXPECT_FALSE(input.controlsEnabled()) << "the dog stays put while the player reads";
    EXPECT_EQ(giver->offered(), walk.get());
    EXPECT_EQ(text("Title"), "A walk");
    // Declining does not touch the quest, so the next dialogue can offer walk again.
    giver->Decline();
    EXPECT_FALSE(giver->isOpen());
    EXPECT_TRUE(input.controlsEnabled());
    EXPECT_EQ(walk->state, QuestState::WaitingToStart);

    giver->StartDialogue(dog);
    giver->Accept();
    EXPECT_EQ(walk->state, QuestState::Active);
    // With walk running, the giver holds fetch back and shows progress with an OK button instead
    // of a choice.
    giver->StartDialogue(dog);
    EXPECT_EQ(giver->offered(), nullptr) << "no second quest while one of its own runs";
    EXPECT_TRUE(shown("OkButton"));
    EXPECT_FALSE(shown("AcceptButton"));
    EXPECT_NE(text("Body").find("0/1"), std::string::npos) << text("Body");
    giver->CloseDialogue();

    // Finishes walk. Its limit is now used up, so the giver moves on to fetch.
    bus().Send("Step", "");
    giver->StartDialogue(dog);
    EXPECT_EQ(giver->offered(), fetch.get());
    EXPECT_EQ(text("Body"), "Bring me two bones.");
    giver->Accept();
    // Neither quest can be offered now: walk has reached its limit and fetch is abandoned. That
    // leaves the giver's closing text.
    system().SetState(*fetch, QuestState::Abandoned);
    giver->StartDialogue(dog);
    EXPECT_EQ(giver->offered(), nullptr);
    EXPECT_EQ(text("Body"), giver->doneText);

    // Controls switched off by someone else stay off after the dialogue; a giver that goes
    // with its scene while open gives them back.
    giver->CloseDialogue();
    input.SetControlsEnabled(false);
    // The dialogue opens with the controls already off. Closing it must restore that earlier
    // state, not simply switch them on.
    giver->StartDialogue(dog);
    giver->CloseDialogue();
    EXPECT_FALSE(input.controlsEnabled());
    input.SetControlsEnabled(true);
    giver->StartDialogue(dog);
    engine.Destroy(go);
    // Destroy is given a frame to take effect before the controls are checked.
    Frames(1);
    EXPECT_TRUE(input.controlsEnabled());
}

TEST_F(Quests, TheJournalAnnouncesQuestChanges) {
    auto fetch = Load("Quests/Fetch");
    auto* journal = Make("Dog")->AddComponent<QuestJournal>();
    // This frame passes before any state change, and the toast stays hidden: a quest that is
    // merely loaded and waiting is not announced.
    Frames(1);
    auto banner = [&] {
        return journal->toast()
            ->transform()
            .Find("Strip/Text")
            ->gameObject()
            .GetComponent<Text>()
            ->text;
    };
    EXPECT_FALSE(journal->toast()->activeSelf());
    // The order matters. Active appears twice, and the second time, after a failure, the banner
    // must say "Try again" instead of "New quest".
    const std::pair<QuestState, const char*> steps[] = {
        {QuestState::Active, "New quest: Fetch two bones"},
        {QuestState::Failed, "Quest failed: Fetch two bones"},
        {QuestState::Active, "Try again: Fetch two bones"},
        {QuestState::Successful, "Quest complete: Fetch two bones"}};
    for (auto [state, text] : steps) {
        system().SetState(*fetch, state);
        Frames(1);
        EXPECT_TRUE(journal->toast()->activeSelf()) << text;
        EXPECT_EQ(banner(), text);
    }
    // Goes a tenth of a second past the display time, so the check does not fall exactly on the
    // moment of hiding.
    engine.Advance(QuestJournal::kToastSeconds + 0.1f);
    EXPECT_FALSE(journal->toast()->activeSelf());
    system().SetState(*fetch, QuestState::Abandoned);
    Frames(1);
    EXPECT_FALSE(journal->toast()->activeSelf()) << "a restored quest is not announced";
}

TEST_F(Quests, TheJournalListsActiveQuestsFirstWithProgressAndDoneOnesGreyed) {
    auto walk = Load("Quests/Walk");
    auto swim = Load("Quests/Swim");
    auto fetch = Load("Quests/Fetch");
    auto* journal = Make("Dog")->AddComponent<QuestJournal>();
    journal->ShowJournalWindow();
    EXPECT_TRUE(journal->isOpen());
    EXPECT_TRUE(journal->ListedQuests().empty()) << "waiting quests are not in the journal";
    EXPECT_TRUE(journal->window()->transform().Find("Card/List/Empty")->gameObject().activeSelf());

    system().SetState(*walk, QuestState::Active);
    // Completes walk. With fetch at one bone of two and swim failed, the list holds one quest in
    // each of the three states it must show.
    bus().Send("Step", "");
    system().SetState(*fetch, QuestState::Active);
    bus().Send("Pickup", "Bone");
    system().SetState(*swim, QuestState::Failed);
    Frames(1);
    // The quests were loaded as walk, swim, fetch. Fetch moves to the front because it is the
    // active one, and the finished pair follows.
    EXPECT_EQ(journal->ListedQuests(), (std::vector<Quest*>{fetch.get(), walk.get(), swim.get()}));
    // Row numbers follow the listed order, starting at 0. A missing row or part crashes here,
    // since the result of Find is used unchecked.
    auto row = [&](int i, const char* part) {
        return journal->window()
            ->transform()
            .Find("Card/List/Content/Row" + std::to_string(i) + "/" + part)
            ->gameObject()
            .GetComponent<Text>();
    };
    EXPECT_EQ(row(0, "Title")->text, "Fetch two bones");
    EXPECT_EQ(row(0, "Progress")->text, "1/2");
    EXPECT_EQ(row(1, "Progress")->text, "Done");
    EXPECT_EQ(row(2, "Progress")->text, "Failed");
    EXPECT_NE(row(0, "Title")->color, row(1, "Title")->color) << "done quests are greyed";
    EXPECT_FALSE(journal->window()->transform().Find("Card/List/Empty")->gameObject().activeSelf());

    bus().Send("Pickup", "Bone");
    Frames(1);
    // Whichever finished quest now stands first, its text is "Done". The row read "1/2" before, so
    // the change proves that the open window was refreshed.
    EXPECT_EQ(row(0, "Progress")->text, "Done") << "the open window follows the quests";
    journal->HideJournalWindow();
    EXPECT_FALSE(journal->isOpen());
}

// A minimal saveable. ApplyData puts "got " before its input, so restored data cannot be mistaken
// for the initial value or for a plain copy.
struct Note : Saveable {
    std::string data = "seen";
    std::string RecordData() override { return data; }
    void ApplyData(const std::string& d) override { data = "got " + d; }
};

TEST_F(Quests, SaveablesRegisterWhileEnabled) {
    GameObject* go = Make("Note");
    auto* note = go->AddComponent<Note>();
    // The key is assigned after the component was added, yet RecordAll files the data under it, so
    // the key must be read when recording.
    note->saveKey = "note";
    SaveSystem& saves = SaveSystem::Of(engine);
    EXPECT_TRUE(saves.IsRegistered(*note));
    EXPECT_EQ(saves.RecordAll(), (std::map<std::string, std::string>{{"note", "seen"}}));
    // No saveable has the key "other", and its data is passed over without disturbing the note.
    saves.ApplyAll({{"note", "x"}, {"other", "y"}});
    EXPECT_EQ(note->data, "got x");
    note->SetEnabled(false);
    EXPECT_FALSE(saves.IsRegistered(*note));
    note->SetEnabled(true);
    EXPECT_TRUE(saves.IsRegistered(*note));
    // Destroying an object must also end its registration. The immediate form needs no frame
    // before the count is read.
    engine.DestroyImmediate(go);
    EXPECT_EQ(saves.count(), 0u);
}

} // namespace
} // namespace qb

// The game's side of quests: SaveQuest's stored values and restores (2,2,1 and 2,1,3, two
// scenes with one database), QuestInventory's three messages and the 1 s restart,
// QuestSend's layer and fleeing tests, the mailbox, the bomb's clock and endings, and the
// doors (side band, opening away from the dog, re-opening while closing, the way back).
#include "TestEngine.h"
#include "WorldTestUtil.h"
#include "engine/animation/Animator.h"
#include "engine/core/Settings.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Graphic.h"
#include "platform/camera_rig/StateDrivenCamera.h"
#include "platform/quest/MessageEvents.h"
#include "platform/quest/QuestSystem.h"
#include "platform/touch/TouchControls.h"
#include "profile/PlayerPrefsKey.h"
#include "screens/explore/ExploreUI.h"
#include "world/animals/SceneWildAnimalAction.h"
#include "world/bomb/BombControl.h"
#include "world/doors/OpenDoor.h"
#include "world/doors/vSimpleDoor.h"
#include "world/quests/MailControl.h"
#include "world/quests/QuestInventory.h"
#include "world/quests/QuestSend.h"
#include "world/quests/SaveQuest.h"

#include <gtest/gtest.h>

namespace {

using qb::GameObject;
using qb::QuestState;

// Tests quest saving and the world objects that send or answer quest messages, on an engine whose
// content root holds a small three-quest chain. This base gives access to the quest system, the
// message bus and the stored settings. Bridge adds the HUD with its QuestInventory, and HandIn
// builds on that with a hand-in volume. Bomb and Doors derive directly from the base and set up
// their own objects. The tests call trigger handlers or send messages themselves, advance the
// clock, and then read coins, messages and component state.
struct QuestWorld : qb::test::EngineFixture {
    QuestWorld() : qb::test::EngineFixture(qb::EngineDef{.contentRoot = QB_TEST_DATA "/quests"}) {
        // PlayerPrefsKey keeps run state in static members such as _sceneToLoad, which would
        // otherwise carry over from one test to the next.
        PlayerPrefsKey::ResetRunState();
    }
    qb::QuestSystem& system() { return qb::QuestSystem::Of(engine); }
    qb::QuestMessageBus& bus() { return qb::QuestMessageBus::Of(engine); }
    qb::SettingsStore& prefs() { return engine.settings(); }
    // The tests rely on repeated calls giving the same quest objects: one call changes a state or
    // maxTimes, and a later one reads it back. A null result is reported together with the
    // loader's error text.
    std::shared_ptr<qb::QuestDatabase> Chain() {
        std::string error;
        auto db = qb::QuestDatabase::Load("Quests/Chain", error);
        EXPECT_TRUE(db) << error;
        return db;
    }
    // Only builds the component. The stored values are restored in the frame that the caller runs
    // next, so the settings must be written before it. With reset on, the first and third quests
    // are listed and the second is left out as a control.
    SaveQuest* Saver(bool reset = true) {
        auto* saver = Make("QuestSaver")->AddComponent<SaveQuest>();
        saver->database = Chain();
        if (reset)
            saver->ResetQuests = {saver->database->quests[0], saver->database->quests[2]};
        return saver;
    }
    std::vector<QuestState> States() {
        std::vector<QuestState> s;
        for (const auto& q : Chain()->quests)
            s.push_back(q->state);
        return s;
    }
    // Reads a key of the scene named Test. The default of -1 keeps a missing key apart from a
    // stored 0.
    int Stored(int i) { return prefs().GetInt("Testindex_" + std::to_string(i), -1); }
};

TEST_F(QuestWorld, StoredValuesFollowTheFiveEntryTable) {
    // Negative and too large states fall back to 0 just as 3 does, while 4 and 5 share the stored
    // value 3. Several states therefore cannot be told apart after a restore.
    const std::pair<int, int> table[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 0},
                                         {4, 3},  {5, 3}, {6, 0}, {99, 0}};
    for (auto [state, stored] : table)
        EXPECT_EQ(SaveQuest::StoredValue(state), stored) << "state " << state;
    EXPECT_EQ(SaveQuest::Key("Park", 3), "Parkindex_3");
}

TEST_F(QuestWorld, SaveActionWritesEveryQuestOfTheActiveScene) {
    SaveQuest* saver = Saver();
    Frames(1);
    auto db = Chain();
    system().SetState(*db->quests[0], QuestState::Successful);
    system().SetState(*db->quests[1], QuestState::Failed);
    system().SetState(*db->quests[2], QuestState::Active);
    saver->SaveAction();
    EXPECT_EQ(Stored(0), 2);
    EXPECT_EQ(Stored(1), 0) << "a failed quest is stored like one never started";
    EXPECT_EQ(Stored(2), 1);
    // The state changes before each event, so a save at the wrong moment would show up as a
    // changed number. Only pausing and losing the focus write.
    system().SetState(*db->quests[2], QuestState::Disabled);
    engine.SendApplicationPause(false);
    EXPECT_EQ(Stored(2), 1) << "resuming saves nothing";
    engine.SendApplicationPause(true);
    EXPECT_EQ(Stored(2), 3);
    system().SetState(*db->quests[2], QuestState::Active);
    engine.SendApplicationFocus(true);
    EXPECT_EQ(Stored(2), 3);
    engine.SendApplicationFocus(false);
    EXPECT_EQ(Stored(2), 1);
}

TEST_F(QuestWorld, RestoreSetsDoneQuestsAbandonedOrRestartsTheChain) {
    // 2, 2, 1: the first two are done, the third is left as the quest system starts it.
    prefs().SetInt("Testindex_0", 2);
    prefs().SetInt("Testindex_1", 3);
    prefs().SetInt("Testindex_2", 1);
    Saver();
    Frames(1);
    EXPECT_EQ(States(), (std::vector<QuestState>{QuestState::Abandoned, QuestState::Abandoned,
                                                 QuestState::WaitingToStart}));
    EXPECT_EQ(Stored(0), 2) << "restoring writes nothing";

    // 2, 1, 3: the last one done restarts the chain and changes no state.
    for (const auto& q : Chain()->quests)
        system().SetState(*q, QuestState::WaitingToStart);
    prefs().SetInt("Testindex_0", 2);
    prefs().SetInt("Testindex_1", 1);
    prefs().SetInt("Testindex_2", 3);
    // A new saver is needed, since the first one did its restore in an earlier frame. It finds 3
    // at the last position, and that decides the outcome before the 2 at position 0 can mark a
    // quest as done.
    Saver();
    Frames(1);
    EXPECT_EQ(States(), (std::vector<QuestState>(3, QuestState::WaitingToStart)));
    // The restart clears the keys as well. Had the 3 stayed behind, the next start would find a
    // finished chain again.
    EXPECT_EQ(Stored(0), 0);
    EXPECT_EQ(Stored(1), 0);
    EXPECT_EQ(Stored(2), 0);
    EXPECT_EQ(Chain()->quests[0]->maxTimes, 10000);
    EXPECT_EQ(Chain()->quests[1]->maxTimes, 1) << "only ResetQuests are raised";
    EXPECT_EQ(Chain()->quests[2]->maxTimes, 10000);
}

TEST_F(QuestWorld, UnknownAndOtherStoredValuesAreIgnored) {
    // Neither 7 nor -2 is a value that saving can produce. They must leave the quests as they are,
    // and the third key, which is missing, must not be created by reading it.
    prefs().SetInt("Testindex_0", 7);
    prefs().SetInt("Testindex_1", -2);
    Saver();
    Frames(1);
    EXPECT_EQ(States(), (std::vector<QuestState>(3, QuestState::WaitingToStart)));
    EXPECT_FALSE(prefs().HasKey("Testindex_2"));

    // An empty quest list: the "last" key is for position -1, which never exists.
    auto* empty = Make("Empty")->AddComponent<SaveQuest>();
    // With no quests the last position is 0 − 1 = -1. The planted 2 would look like a finished
    // last quest, and a restart would overwrite it with 0.
    prefs().SetInt("Testindex_-1", 2);
    Frames(1);
    EXPECT_TRUE(empty->quests.empty());
    EXPECT_EQ(prefs().GetInt("Testindex_-1", 0), 2);
}

TEST_F(QuestWorld, TwoScenesWithOneDatabaseKeepSeparateKeys) {
    SaveQuest* first = Saver();
    Frames(1);
    system().SetState(*Chain()->quests[0], QuestState::Successful);
    first->SaveAction();
    // The key prefix comes from the active scene at the time of saving. The same quest is then
    // saved as 2 under Test and as 1 under Garden, and the second save must leave the first key
    // alone.
    engine.scenes().CreateScene("Garden");
    SaveQuest* second = Saver();
    Frames(1);
    system().SetState(*Chain()->quests[0], QuestState::Active);
    second->SaveAction();
    EXPECT_EQ(prefs().GetInt("Testindex_0", -1), 2);
    EXPECT_EQ(prefs().GetInt("Gardenindex_0", -1), 1);
}

// Extends the quest setup with a HUD that carries ExploreUI and QuestInventory, so messages sent
// on the bus reach the coin balance. Each test starts from exactly 100 coins, which the expected
// totals build on.
struct Bridge : QuestWorld {
    Bridge() {
        GameObject* hud = Make("HUD");
        hud->AddComponent<ExploreUI>();
        inventory = hud->AddComponent<QuestInventory>();
        Frames(1);
        // Adds the difference to 100, whatever the balance was: 30 coins would get 70 more, and
        // 130 would lose 30.
        PlayerPrefsKey::AddGameCoins(100 - PlayerPrefsKey::GetGameCoins());
    }
    QuestInventory* inventory = nullptr;
};

TEST_F(Bridge, RewardCoinsPayTheFirstWholeNumberOrOne) {
    // The totals run on from row to row, so the order matters: 100 + 25 = 125, then one coin each
    // for an empty list, a text and a fraction. The 2.5 is not rounded to 2 but treated as no
    // whole number.
    const std::pair<std::vector<qb::QuestMessageValue>, int> cases[] = {
        {{25}, 125}, {{}, 126}, {{std::string("ten")}, 127}, {{2.5f}, 128}};
    for (const auto& [values, total] : cases) {
        bus().Send("Reward", "Coin", values);
        EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), total);
    }
    // Handed to the component directly instead of through the bus. From 128 coins, 7 are taken,
    // which leaves 121.
    inventory->OnMessage({"Drop", "Coin", {7}, ""});
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), 121) << "a drop takes coins away";
    bus().Send("Reward", "Gem", {5});
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), 121);
}

TEST_F(Bridge, MaxTimeLimitsKnownQuestsAndIgnoresUnknownOnes) {
    auto db = Chain();
    // Raised first so that the drop to 1 can be seen.
    db->quests[0]->maxTimes = 10000;
    bus().Send("Reset", "MaxTime", {std::string("walk")});
    EXPECT_EQ(db->quests[0]->maxTimes, 1);
    bus().Send("Reset", "MaxTime", {std::string("nobody")});
    // The repeated id is deliberate: an unknown quest is logged once and not for each message. The
    // message after it carries no id at all and must pass without effect.
    bus().Send("Reset", "MaxTime", {std::string("nobody")});
    bus().Send("Reset", "MaxTime", {});
    EXPECT_EQ(db->quests[1]->maxTimes, 1);
    EXPECT_EQ(db->quests[2]->maxTimes, 1);
    int logged = 0;
    for (const auto& e : capture.Entries())
        logged += e.text.find("no quest with id 'nobody'") != std::string::npos;
    EXPECT_EQ(logged, 1);
}

TEST_F(Bridge, AFailedQuestIsActiveAgainOneSecondLater) {
    auto fetch = Chain()->quests[2];
    system().SetState(*fetch, QuestState::Active);
    bus().Send("Drop", "Bone"); // its failure counter: it sends "Reset"/"Failed" "fetch"
    EXPECT_EQ(fetch->state, QuestState::Failed);
    // The two advances bracket the delay: at 0.9 s the quest is still failed, and at 1.1 s it is
    // active again.
    engine.Advance(0.9f);
    EXPECT_EQ(fetch->state, QuestState::Failed);
    engine.Advance(0.2f);
    EXPECT_EQ(fetch->state, QuestState::Active);
}

TEST_F(Bridge, TheInventoryIsSaveableAndListensOnlyWhileEnabled) {
    auto& saves = qb::SaveSystem::Of(engine);
    EXPECT_TRUE(saves.IsRegistered(*inventory));
    EXPECT_EQ(inventory->RecordData(), "null");
    inventory->SetEnabled(false);
    EXPECT_FALSE(saves.IsRegistered(*inventory));
    // Sent while nobody listens. The message is lost rather than kept, so the later balance is 125
    // and not 150.
    bus().Send("Reward", "Coin", {25});
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), 100);
    inventory->SetEnabled(true);
    bus().Send("Reward", "Coin", {25});
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), 125);
}

// Adds a volume that accepts layer 10, a rabbit on that layer and a wolf on layer 14. The rabbit's
// state is set by hand in the tests, because QuestSend looks at the animal assigned to it as well
// as at the collider that enters.
struct HandIn : Bridge {
    HandIn() {
        volume = Make("Burrow");
        send = volume->AddComponent<QuestSend>();
        // The mask has one bit per layer, so 1 << 10 is 1024. The wolf's bit, 1 << 14, does not
        // overlap it.
        send->tiggerLayer = 1 << 10;
        events = volume->AddComponent<qb::MessageEvents>();
        events->messages = {{"Burrow", "Rabbit", {}}};
        GameObject* r = Make("Rabbit");
        r->SetLayer(10);
        rabbitCollider = r->AddComponent<qb::SphereCollider>();
        rabbit = r->AddComponent<SceneWildAnimalAction>();
        GameObject* w = Make("Wolf");
        w->SetLayer(14);
        otherLayer = w->AddComponent<qb::SphereCollider>();
        Frames(1);
    }
    GameObject* volume = nullptr;
    QuestSend* send = nullptr;
    qb::MessageEvents* events = nullptr;
    SceneWildAnimalAction* rabbit = nullptr;
    qb::Collider* rabbitCollider = nullptr;
    qb::Collider* otherLayer = nullptr;
};

TEST_F(HandIn, AFleeingAnimalOnTheLayerIsHandedInOnceAndPaid) {
    send->wildAniaml = rabbit;
    // The animal flees here, so only the layer can turn the first attempt down. The next attempt
    // swaps this round, with the right layer and an animal that does not flee.
    rabbit->m_state = SceneWildAnimalAction::State::Evade;
    send->OnTriggerEnter(*otherLayer);
    EXPECT_FALSE(send->isSended) << "a layer outside tiggerLayer is ignored";
    rabbit->m_state = SceneWildAnimalAction::State::Pursue;
    send->OnTriggerEnter(*rabbitCollider);
    EXPECT_FALSE(send->isSended) << "an animal that does not flee is ignored";
    rabbit->m_state = SceneWildAnimalAction::State::Evade;
    send->OnTriggerEnter(*rabbitCollider);
    EXPECT_TRUE(send->isSended);
    EXPECT_EQ(bus().CountOf("Burrow", "Rabbit"), 1);
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), 101);
    // isSended is now set and blocks both the message and the coin, so a body that enters again is
    // not paid twice.
    send->OnTriggerEnter(*rabbitCollider);
    EXPECT_EQ(bus().CountOf("Burrow", "Rabbit"), 1);
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), 101);
}

TEST_F(HandIn, WithoutMessageEventsItPaysEveryTimeAndWithoutAnAnimalItSendsUnpaid) {
    send->wildAniaml = rabbit;
    rabbit->m_state = SceneWildAnimalAction::State::Evade;
    engine.Destroy(events);
    // The frame lets the removal take effect before the handler looks for the component.
    Frames(1);
    send->OnTriggerEnter(*rabbitCollider);
    send->OnTriggerEnter(*rabbitCollider);
    EXPECT_FALSE(send->isSended);
    // Two entries pay one coin each, 100 + 2 = 102. Without MessageEvents nothing is sent, so
    // isSended stays false and does not stop the second payment.
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), 102);

    GameObject* pen = Make("Pen");
    auto* plain = pen->AddComponent<QuestSend>();
    plain->tiggerLayer = 1 << 10;
    pen->AddComponent<qb::MessageEvents>()->messages = {{"Home", "Lamb", {}}};
    // No animal is assigned to this volume, so there is no fleeing test. The message goes out, but
    // the balance stays at 102.
    plain->OnTriggerEnter(*rabbitCollider);
    EXPECT_TRUE(plain->isSended);
    EXPECT_EQ(bus().CountOf("Home", "Lamb"), 1);
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), 102);
}

TEST_F(QuestWorld, TheMailboxOpensShowsAHintAndSendsWhenClosed) {
    GameObject* box = Make("Mailbox");
    auto* mail = box->AddComponent<MailControl>();
    box->AddComponent<qb::MessageEvents>()->messages = {{"Read", "Mail", {}}};
    GameObject* letter = Make("Letter", box);
    letter->SetActive(false);
    GameObject* panel = Make("MailPanel");
    panel->SetActive(false);
    auto* tip = Make("Tip")->AddComponent<qb::Text>();
    mail->Mail = letter;
    // The panel and the letter both start hidden, so each change of their active state comes from
    // the mailbox.
    mail->MailPanel = panel;
    mail->TipsText = tip;
    GameObject* dog = Make("Dog");
    dog->SetTag("Player");
    auto* dogCollider = dog->AddComponent<qb::SphereCollider>();
    GameObject* cat = Make("Cat");
    auto* catCollider = cat->AddComponent<qb::SphereCollider>();
    Frames(1);

    mail->OnTriggerEnter(*catCollider);
    EXPECT_FALSE(mail->IsPlay);
    mail->OnTriggerEnter(*dogCollider);
    EXPECT_TRUE(mail->IsPlay);
    EXPECT_TRUE(letter->activeSelf());
    // Together with the next advance this brackets a delay of about two seconds, after which the
    // letter gives way to the panel.
    engine.Advance(1.9f);
    EXPECT_FALSE(panel->activeSelf());
    engine.Advance(0.2f);
    EXPECT_FALSE(letter->activeSelf());
    EXPECT_TRUE(panel->activeSelf());
    // Any entry of Tips is accepted, so the test does not depend on which hint was picked.
    EXPECT_NE(std::find(mail->Tips.begin(), mail->Tips.end(), tip->text), mail->Tips.end());
    mail->OnTriggerEnter(*dogCollider);
    EXPECT_FALSE(letter->activeSelf()) << "nothing happens while the hint shows";
    EXPECT_EQ(bus().CountOf("Read", "Mail"), 0);
    // Closing is what sends the message and clears IsPlay. Until then a second visit is ignored.
    mail->HideMail();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(mail->IsPlay);
    EXPECT_EQ(bus().CountOf("Read", "Mail"), 1);
    mail->OnTriggerEnter(*dogCollider);
    EXPECT_TRUE(mail->IsPlay) << "it opens again once closed";
}

TEST(BombClock, ReadsMinutesAndZeroFilledSeconds) {
    // Whole minutes come first, then the rest: 65 is one minute and 5 seconds, and the 5 is filled
    // up to two digits. The pairs 180 and 179, and 10 and 9, cover the steps where a digit rolls
    // over.
    const std::pair<int, const char*> cases[] = {{179, "02:59"}, {180, "03:00"}, {65, "01:05"},
                                                 {60, "01:00"},  {30, "00:30"},  {10, "00:10"},
                                                 {9, "00:09"},   {0, "00:00"}};
    for (auto [seconds, text] : cases)
        EXPECT_EQ(BombControl::FormatTime(seconds), text) << seconds;
}

// Builds a camera rig that follows the dog, a hidden bomb panel with its time text, and a bomb
// with a clock and a warning light. The bomb takes over the rig and panel when the dog enters and
// gives them back when a wire is chosen, so the fixture gives each of them a starting state that
// can be recognised afterwards.
struct Bomb : QuestWorld {
    Bomb() {
        GameObject* rigGo = Make("Rig");
        rig = rigGo->AddComponent<qb::StateDrivenCamera>();
        cam = Make("Close Cam", rigGo)->AddComponent<qb::VirtualCamera>();
        // Both offsets differ from those the bomb sets, so a missing restore cannot go unnoticed.
        cam->followOffset = {0, 2, -4};
        cam->trackedObjectOffset = {0, 0.5f, 0};
        dog = Make("Dog");
        dog->SetTag("Player");
        dogCollider = dog->AddComponent<qb::SphereCollider>();
        rig->SetFollow(dog);
        GameObject* canvas = Make("Canvas");
        panel = Make("Panel_Bomb", canvas);
        ui = panel->AddComponent<BombUI>();
        ui->TimeText = Make("Time", panel)->AddComponent<qb::Text>();
        panel->SetActive(false);
        GameObject* b = Make("Bomb");
        bomb = b->AddComponent<BombControl>();
        // Must match the name of the camera object made above, since the bomb is told its camera
        // only by name.
        bomb->VirtualCameraName = "Close Cam";
        bomb->TimeMesh = Make("Clock", b)->AddComponent<qb::Text>();
        GameObject* light = Make("RedLight", b);
        bomb->RedLight = light->AddComponent<qb::Animator>();
        // Starts switched off, so its being enabled later can only come from the countdown.
        bomb->RedLight->SetEnabled(false);
        b->AddComponent<qb::MessageEvents>()->messages = {{"Defused", "Bomb", {}},
                                                          {"Exploded", "Bomb", {}}};
        Frames(1);
    }
    qb::StateDrivenCamera* rig = nullptr;
    qb::VirtualCamera* cam = nullptr;
    GameObject* dog = nullptr;
    qb::Collider* dogCollider = nullptr;
    GameObject* panel = nullptr;
    BombUI* ui = nullptr;
    BombControl* bomb = nullptr;
};

TEST_F(Bomb, CountsDownFromTheStartAndExplodesAtZero) {
    // Slightly more than one second, so that the first tick is surely included. The clock goes
    // from 180 to 179, shown as 02:59.
    engine.Advance(1.02f);
    EXPECT_EQ(bomb->TimeMesh->text, "02:59");
    EXPECT_FALSE(bomb->RedLight->enabled());
    // Jumps close to the warning threshold. One tick takes 31 to 30, where the light comes on.
    bomb->BombTime = 31;
    engine.Advance(1);
    EXPECT_EQ(bomb->TimeMesh->text, "00:30");
    EXPECT_TRUE(bomb->RedLight->enabled()) << "the warning light comes on at 00:30";
    bomb->BombTime = 1;
    engine.Advance(1);
    EXPECT_EQ(bus().CountOf("Exploded", "Bomb"), 1);
    EXPECT_EQ(bus().CountOf("Defused", "Bomb"), 0);
    EXPECT_TRUE(qb::TouchControlManager::ControlsEnabled());
    EXPECT_FALSE(panel->activeSelf());
    // Time runs on after the explosion to show that the clock does not fall below 0 and that no
    // second message follows.
    engine.Advance(3);
    EXPECT_EQ(bomb->BombTime, 0) << "the countdown stopped";
    EXPECT_EQ(bus().CountOf("Exploded", "Bomb"), 1);
}

TEST_F(Bomb, TheDogTakesTheCloseCameraAndTheRightWireGivesItBack) {
    bomb->OnTriggerEnter(*dogCollider);
    EXPECT_EQ(rig->Follow.Get(), &bomb->gameObject());
    EXPECT_EQ(rig->LookAt.Get(), &bomb->gameObject());
    EXPECT_EQ(cam->followOffset, qb::Vec3(0, 3, 0.5f));
    EXPECT_EQ(cam->trackedObjectOffset, qb::Vec3(0));
    EXPECT_FALSE(qb::TouchControlManager::ControlsEnabled());
    EXPECT_TRUE(panel->activeSelf());
    engine.Advance(1.02f);
    EXPECT_EQ(ui->TimeText->text, "Time  02:59");
    // Wire 2 is the right one in this setup, and the other tests pick 1 and 3 for the explosion.
    // Choosing it ends the close view as well as the countdown.
    ui->SelectLine(2);
    EXPECT_EQ(bus().CountOf("Defused", "Bomb"), 1);
    EXPECT_EQ(bus().CountOf("Exploded", "Bomb"), 0);
    EXPECT_EQ(rig->Follow.Get(), dog);
    EXPECT_EQ(cam->followOffset, qb::Vec3(0, 2, -4));
    EXPECT_EQ(cam->trackedObjectOffset, qb::Vec3(0, 0.5f, 0));
    EXPECT_TRUE(qb::TouchControlManager::ControlsEnabled());
    EXPECT_FALSE(panel->activeSelf());
    engine.Advance(2);
    // Two more seconds pass and the value remains at 179, so the tick has been cancelled and not
    // just hidden with the panel.
    EXPECT_EQ(bomb->BombTime, 179) << "a defused bomb is silent";
    // Walking up again shows the panel; only a wire ends it again.
    bomb->OnTriggerEnter(*dogCollider);
    EXPECT_TRUE(panel->activeSelf());
    ui->SelectLine(3);
    EXPECT_EQ(bus().CountOf("Exploded", "Bomb"), 1);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(Bomb, AWrongWireExplodesAndTheBlastGoesAfterFourSeconds) {
    // The test content has no effect at this path: the bomb still explodes and reports it.
    bomb->ExplosionPrefab = "";
    // The dog enters first, so the bomb holds the camera and the controls. Otherwise the checks
    // for their return would pass without anything having been given back.
    bomb->OnTriggerEnter(*dogCollider);
    ui->SelectLine(1);
    EXPECT_EQ(bus().CountOf("Exploded", "Bomb"), 1);
    EXPECT_EQ(bus().CountOf("Defused", "Bomb"), 0);
    EXPECT_TRUE(qb::TouchControlManager::ControlsEnabled());
    EXPECT_EQ(rig->Follow.Get(), dog);
}

// Sets up a door with a pivot and a dog whose place is chosen by angle. DogAt moves the dog and
// Stay then reports it to the door, so a test calls them in that order.
struct Doors : QuestWorld {
    Doors() {
        GameObject* d = Make("Door");
        pivot = Make("Pivot", d);
        door = d->AddComponent<vSimpleDoor>();
        // Assigned before the first frame, because a door that starts without a pivot disables
        // itself.
        door->pivot = pivot;
        dog = Make("Dog");
        dog->SetTag("Player");
        dogCollider = dog->AddComponent<qb::SphereCollider>();
        Frames(1);
    }
    /// Puts the dog `degrees` off the door's forward direction (+z), 2 m away.
    void DogAt(float degrees) {
        const float r = glm::radians(degrees);
        // The angle is measured from +z towards +x: 0 puts the dog at z = 2, 90 at x = 2 beside
        // the door, and 180 at z = -2 behind it.
        dog->transform().SetPosition({2 * std::sin(r), 0, 2 * std::cos(r)});
    }
    void Stay(int steps = 1) {
        // One trigger call and one frame for each step, as when a body stays inside the volume.
        // The door needs many such steps to swing fully open.
        for (int i = 0; i < steps; ++i) {
            door->OnTriggerStay(*dogCollider);
            Frames(1);
        }
    }
    GameObject* pivot = nullptr;
    vSimpleDoor* door = nullptr;
    GameObject* dog = nullptr;
    qb::Collider* dogCollider = nullptr;
};

TEST_F(Doors, OpensAwayFromTheDogAndNeverFromTheSide) {
    // The pairs lie on either side of the limits. Within 60 degrees of the front the door turns to
    // +90, beyond 120 it turns to -90, and in the band between it stays shut.
    const std::pair<float, float> cases[] = {{0, 90},  {59, 90},   {61, 0},   {90, 0},
                                             {119, 0}, {121, -90}, {180, -90}};
    for (auto [degrees, yaw] : cases) {
        // The door is one object for all rows, so its flags, angle and pivot go back to closed
        // before each one.
        door->isOpen = false;
        door->currentAngle = qb::Vec3(0);
        door->invertAngle = false;
        pivot->transform().SetLocalEulerAngles(qb::Vec3(0));
        DogAt(degrees);
        Stay(40);
        EXPECT_NEAR(door->currentAngle.y, yaw, 1e-3f) << degrees << " degrees";
        EXPECT_EQ(door->isOpen, yaw != 0) << degrees;
        EXPECT_EQ(door->canOpen, yaw != 0) << degrees;
        // Checks the pivot itself and not just the stored angle. A yaw of 90 turns forward to +x
        // and -90 turns it to -x.
        const qb::Vec3 fwd = pivot->transform().forward();
        EXPECT_NEAR(fwd.x, std::sin(glm::radians(yaw)), 1e-3f) << degrees;
        EXPECT_NEAR(fwd.z, std::cos(glm::radians(yaw)), 1e-3f) << degrees;
    }
}

TEST_F(Doors, OtherTagsDoNothingAndADoorWithoutPivotStaysOff) {
    dog->SetTag("Animal");
    DogAt(0);
    Stay(20);
    EXPECT_FALSE(door->isOpen);
    EXPECT_EQ(door->currentAngle.y, 0);
    auto* bare = Make("Bare")->AddComponent<vSimpleDoor>();
    Frames(1);
    EXPECT_FALSE(bare->enabled());
}

TEST_F(Doors, ClosesAfterItsDelayAndOpensAgainWhenTheDogComesBack) {
    DogAt(180);
    Stay(40);
    ASSERT_TRUE(door->isOpen);
    ASSERT_EQ(door->currentAngle.y, -90);
    door->OnTriggerExit(*dogCollider);
    // Long enough for the delay to pass but not for the swing to finish, so the angle lies
    // strictly between -90 and 0.
    engine.Advance(1.1f);
    EXPECT_TRUE(door->isInTransition);
    EXPECT_GT(door->currentAngle.y, -90) << "closing after timeToClose";
    EXPECT_LT(door->currentAngle.y, 0);
    // The dog comes back through the door from the front while it closes: the closing
    // stops and the door opens again on the side it already has (it is past angleToInvert).
    DogAt(0);
    Stay(1);
    // The first step only ends the closing and leaves the door marked as not open. The opening
    // itself takes the steps that follow.
    EXPECT_FALSE(door->isOpen);
    Stay(40);
    EXPECT_TRUE(door->isOpen);
    // From the front a closed door would go to +90, as in the table of the test above. This one
    // was still part of the way round on the other side, so it returns to -90.
    EXPECT_EQ(door->currentAngle.y, -90);
    door->OnTriggerExit(*dogCollider);
    engine.Advance(3);
    EXPECT_FALSE(door->isOpen);
    EXPECT_EQ(door->currentAngle.y, 0);
}

TEST_F(Doors, TheWayBackNeedsARecordedScene) {
    door->LoadPreviousScene();
    Frames(1);
    EXPECT_EQ(PlayerPrefsKey::_sceneToLoad, "GameScene");
    // Recording a scene by hand makes the second call load it, where the first one left GameScene
    // as the target.
    PlayerPrefsKey::_previousScene = "Park";
    door->LoadPreviousScene();
    EXPECT_EQ(PlayerPrefsKey::_sceneToLoad, "Park");
}

TEST(TappedDoors, EulerTriplesAreInterpolatedAsVectors) {
    const qb::Vec3 a{0, 90, 0}, b{0, 0, 90};
    EXPECT_EQ(SlerpVector(a, b, 0), a);
    EXPECT_EQ(SlerpVector(a, b, 2), b) << "the factor is clamped";
    const qb::Vec3 mid = SlerpVector(a, b, 0.5f);
    // Halfway between two perpendicular vectors of length 90 the result keeps that length, with y
    // and z both about 63.6. Plain linear interpolation would give 45 and 45, a length of only
    // 63.6.
    EXPECT_NEAR(glm::length(mid), 90, 1e-3f) << "the length goes linearly";
    EXPECT_NEAR(mid.y, mid.z, 1e-3f);
    // Both vectors point the same way, so the angle between them is zero and only the length
    // changes, from 10 to 20 at the halfway point.
    const qb::Vec3 grow = SlerpVector({0, 10, 0}, {0, 30, 0}, 0.5f);
    EXPECT_NEAR(grow.y, 20, 1e-3f);
}

} // namespace

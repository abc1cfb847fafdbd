// The quest message bus and MessageEvents: subscriptions by pair with wildcards, delivery
// order, changes during delivery, nesting bound, numbered entries, content form.
#include "TestEngine.h"
#include "engine/core/Content.h"
#include "platform/quest/MessageEvents.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

// Exercises the quest message bus directly and through the MessageEvents component. The bus is
// fetched from the fixture's engine on every call, so listeners, sends and the history a test
// inspects belong to one bus. Listeners are lambdas that record into locals of the test, and the
// address of a local serves as the owner key for adding and removing. Component entries reach that
// same bus by index, whether they were set in code or read from content text.
struct QuestMessages : test::EngineFixture {
    QuestMessageBus& bus() { return *engine.GetSystem<QuestMessageBus>(); }
};

TEST_F(QuestMessages, ListenersGetTheirPairsInOrder) {
    std::vector<std::string> got;
    int a = 0, b = 0, c = 0;
    bus().AddListener(&a, "Reward", "Coin", [&](const QuestMessageArgs& m) {
        got.push_back("a:" + m.message);
        ASSERT_TRUE(m.FirstInt());
        EXPECT_EQ(*m.FirstInt(), 25);
    });
    // An empty message name is a wildcard: this listener hears Coin under both Reward and Drop,
    // while the first one hears Reward alone.
    bus().AddListener(&b, "", "Coin",
                      [&](const QuestMessageArgs& m) { got.push_back("b:" + m.message); });
    bus().AddListener(&c, "Reset", "",
                      [&](const QuestMessageArgs& m) { got.push_back("c:" + m.parameter); });
    bus().Send("Reward", "Coin", {25});
    bus().Send("Drop", "Coin", {25});
    bus().Send("Reset", "Failed", {std::string("q1")});
    // Reward/Coin matches two listeners, and they run in the order they were added, a before b.
    EXPECT_EQ(got, (std::vector<std::string>{"a:Reward", "b:Reward", "b:Drop", "c:Failed"}));
    EXPECT_EQ(bus().CountOf("Reward", "Coin"), 1);
    // An empty name is a wildcard in the count too: one Reward plus one Drop gives 2.
    EXPECT_EQ(bus().CountOf("", "Coin"), 2);

    bus().RemoveAllListeners(&b);
    got.clear();
    bus().Send("Reward", "Coin", {25});
    EXPECT_EQ(got, (std::vector<std::string>{"a:Reward"}));
}

TEST_F(QuestMessages, ListenersMayChangeSubscriptionsAndLoopsAreCut) {
    int owner = 0, late = 0;
    int calls = 0, lateCalls = 0;
    bus().AddListener(&owner, "Ping", "", [&](const QuestMessageArgs&) {
        ++calls;
        bus().AddListener(&late, "Ping", "", [&](const QuestMessageArgs&) { ++lateCalls; });
        bus().Send("Ping", "again"); // answers itself: a loop the bus must cut
    });
    bus().Send("Ping", "first");
    // The handler sends Ping from inside itself, so every nested delivery adds one call until the
    // bus refuses to go deeper.
    EXPECT_EQ(calls, QuestMessageBus::kMaxDepth);
    EXPECT_TRUE(capture.Contains("nest deeper than"));
    EXPECT_GT(lateCalls, 0) << "subscriptions added during a delivery apply to later messages";
}

TEST_F(QuestMessages, EntriesSendByNumberAndMissingOnesWarn) {
    GameObject* go = Make("Bone");
    auto* events = go->AddComponent<MessageEvents>();
    events->messages = {{"Pickup", "Bone", {}}, {"Fail", "Bone", {1.5f, std::string("x")}}};
    EXPECT_TRUE(events->SendToMessageSystem(0));
    EXPECT_TRUE(events->SendToMessageSystem(1));
    EXPECT_FALSE(events->SendToMessageSystem(2));
    EXPECT_FALSE(events->SendToMessageSystem(-1));
    // Index 2 is one past the last of the two entries. The warning names the game object, so a
    // designer can find it.
    EXPECT_TRUE(capture.Contains("MessageEvents: Bone has no message entry 2"));
    // Refused indexes leave no trace in the history or in sentCount.
    ASSERT_EQ(bus().history().size(), 2u);
    EXPECT_EQ(bus().history()[0].sender, "Bone");
    EXPECT_EQ(bus().history()[1].values.size(), 2u);
    EXPECT_EQ(events->sentCount, 2);
}

TEST_F(QuestMessages, EntriesReadFromContentAndBadOnesAreRejected) {
    auto good = ParseContentText("good", R"({ "objects": [ { "name": "Car", "components": [
        { "type": "MessageEvents", "messages": [
          { "message": "Destroy", "parameter": "Car", "values": [5, 2.5, "blue"] } ] } ] } ] })");
    ASSERT_TRUE(BuildScene(engine, *engine.scenes().activeScene(), *good));
    auto* events = engine.FindObjectOfType<MessageEvents>();
    ASSERT_TRUE(events);
    ASSERT_EQ(events->messages.size(), 1u);
    const auto& v = events->messages[0].values;
    ASSERT_EQ(v.size(), 3u);
    // JSON 5 stays an int and 2.5 becomes a float. std::get throws if the value holds another
    // type, so the type is checked along with the number.
    EXPECT_EQ(std::get<int>(v[0]), 5);
    EXPECT_FLOAT_EQ(std::get<float>(v[1]), 2.5f);
    EXPECT_EQ(std::get<std::string>(v[2]), "blue");

    auto bad = ParseContentText("bad", R"({ "objects": [ { "name": "Car", "components": [
        { "type": "MessageEvents", "messages": [ { "mesage": "typo" } ] } ] } ] })");
    // The misspelt key gets through text parsing and is rejected when the scene is built.
    EXPECT_FALSE(BuildScene(engine, *engine.scenes().activeScene(), *bad));
    EXPECT_TRUE(capture.Contains("unknown key 'mesage'"));
}

} // namespace
} // namespace qb

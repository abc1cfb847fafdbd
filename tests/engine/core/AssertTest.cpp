// QB_ASSERT: a programmer error says where and how to fix it, and stops a debug run.
#include "TestEngine.h"

#include "engine/core/Assert.h"

namespace qb::test {
namespace {

struct AssertTest : EngineFixture {};

TEST_F(AssertTest, ASilencedRunLogsTheFileTheLineTheConditionAndTheFix) {
    // Keep this line directly above the assertion: the expected location is worked out from it,
    // and a line put between them would make the test look for the wrong number.
    const int line = __LINE__ + 1;
    // In this fixture a failing assertion only logs, so the test can carry on and read the entry.
    QB_ASSERT(1 + 1 == 3, "count again");
    ASSERT_EQ(capture.Entries().size(), 1u);
    const LogEntry e = capture.Entries()[0];
    EXPECT_EQ(e.level, LogLevel::Error);
    EXPECT_NE(e.text.find("AssertTest.cpp:" + std::to_string(line) + ":"), std::string::npos)
        << e.text;
    EXPECT_NE(e.text.find("1 + 1 == 3 does not hold; count again"), std::string::npos) << e.text;
    QB_ASSERT(2 + 2 == 4, "never said");
    EXPECT_EQ(capture.Entries().size(), 1u) << "a holding condition says nothing";
}

TEST_F(AssertTest, AnEmptyRefIsNamedWhenItIsDereferenced) {
    GameObject* go = Make("Gone");
    Ref<GameObject> ref = go;
    engine.Destroy(go);
    Frames(1);
    // Calls the operator by name to see the pointer it returns, without going on to use a member
    // through null. The frame before it is needed because Destroy takes effect at the end of a
    // frame.
    EXPECT_EQ(ref.operator->(), nullptr);
    EXPECT_TRUE(capture.Contains("its target was destroyed"));
}

TEST_F(AssertTest, AnInvokeOfAnUnregisteredNameIsAProgrammerError) {
    struct Plain : Component {};
    auto* c = Make("A")->AddComponent<Plain>();
    // The name is checked at the call: the report is there before any frame runs, so the 0.1 s
    // delay plays no part.
    c->Invoke("NoSuchOperation", 0.1f);
    EXPECT_TRUE(capture.Contains("programmer error"));
    EXPECT_TRUE(capture.Contains("QB_OP"));
}

#ifndef NDEBUG
// The engine is created inside the statement, so it exists only in the child process that is
// expected to die. The threadsafe style runs the test binary afresh for that child instead of
// going on from a fork.
TEST(AssertDeathTest, ADebugRunStopsWithTheMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Engine engine;
            QB_ASSERT(false, "the fix-it text");
        },
        "does not hold; the fix-it text");
}
#endif

} // namespace
} // namespace qb::test

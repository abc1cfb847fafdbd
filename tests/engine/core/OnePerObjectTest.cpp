// Component classes that allow one per object: a second added from code is a programmer
// error at the caller's line (and the first is kept); a content file doing it is refused.
#include "TestEngine.h"

#include "engine/core/Content.h"

namespace qb::test {
namespace {

// The rule is a compile-time constant in the class itself, and value tells a kept component from a
// fresh one.
struct Solo : Component {
    static constexpr bool kOnePerObject = true;
    int value = 0;
};
// The constant is inherited, so the variant obeys the rule without declaring it.
struct SoloVariant : Solo {};
// With no constant declared, the class may be added to an object more than once.
struct Many : Component {};
QB_REFLECT(Solo, qb::Component, QB_FIELD(value));
QB_REFLECT(SoloVariant, Solo);
QB_REFLECT(Many, qb::Component);

static_assert(OnePerObjectOf<Solo>() && OnePerObjectOf<SoloVariant>() && !OnePerObjectOf<Many>());

struct OnePerObjectTest : EngineFixture {};

TEST_F(OnePerObjectTest, ASecondFromCodeIsReportedAtTheCallersLineAndTheFirstIsKept) {
    GameObject* go = Make("Kennel");
    Solo* first = go->AddComponent<Solo>();
    // A mark on the first component: reading 7 back through the second pointer shows that nothing
    // was reset or replaced.
    first->value = 7;
    // This must stay directly above the second AddComponent, because the report is expected to
    // name that very line.
    const int line = __LINE__ + 1;
    Solo* second = go->AddComponent<Solo>();
    // The refused add returns the component already there rather than null, so the caller can go
    // on using the result.
    EXPECT_EQ(second, first);
    EXPECT_EQ(go->GetComponents<Solo>().size(), 1u);
    EXPECT_EQ(second->value, 7);
    // One mistake makes exactly one entry, and the first add logs nothing.
    ASSERT_EQ(capture.Entries().size(), 1u);
    const std::string text = capture.Entries()[0].text;
    EXPECT_NE(text.find("OnePerObjectTest.cpp:" + std::to_string(line) + ":"), std::string::npos)
        << text;
    EXPECT_NE(text.find("'Kennel' has no Solo yet does not hold; Solo allows one per object"),
              std::string::npos)
        << text;

    // A subclass counts as one of its base; other classes and other objects are free.
    GameObject* variant = Make("Variant");
    // The pointer has the base type, but the component on the object is a SoloVariant.
    Solo* v = variant->AddComponent<SoloVariant>();
    capture.Clear();
    EXPECT_EQ(variant->AddComponent<Solo>(), v);
    // The report names the class already on the object, not the Solo that was asked for.
    EXPECT_TRUE(capture.Contains("'Variant' has no SoloVariant yet"));
    go->AddComponent<Many>();
    go->AddComponent<Many>();
    EXPECT_EQ(go->GetComponents<Many>().size(), 2u);
    EXPECT_NE(Make("Other")->AddComponent<Solo>(), first);
}

TEST_F(OnePerObjectTest, AfterTheFirstIsDestroyedANewOneMayBeAdded) {
    GameObject* go = Make("Kennel");
    engine.Destroy(go->AddComponent<Solo>());
    // A frame runs between Destroy and the next add, so the test covers a component that is really
    // gone and says nothing of adding again within the same frame.
    Frames(1);
    capture.Clear();
    Solo* again = go->AddComponent<Solo>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(go->GetComponent<Solo>(), again);
    EXPECT_FALSE(capture.Contains("programmer error"));
}

TEST_F(OnePerObjectTest, AContentFileWithASecondIsRefusedWholeAtTheSecond) {
    struct Case {
        const char* what;
        const char* text;
        const char* message; ///< "" when the file builds
    };
    // The path in each message counts from zero, so components/1 is the second component of the
    // first object, the one that breaks the rule. The last case puts one Solo on each of two
    // objects and must build.
    const Case cases[] = {
        {"two of one class",
         R"({"objects": [ {"name": "A", "components": [ {"type": "Solo"}, {"type": "Solo"} ]} ]})",
         "at /objects/0/components/1/type: 'Solo' allows one per object and this object already "
         "has one"},
        {"a subclass after its base",
         R"({"objects": [ {"name": "A", "components": [ {"type": "SoloVariant"}, {"type": "Solo"} ]} ]})",
         "at /objects/0/components/1/type: 'Solo' allows one per object"},
        {"two animators (an engine class with the rule)",
         R"({"objects": [ {"name": "Dog", "components": [ {"type": "Animator"}, {"type": "Animator"} ]} ]})",
         "at /objects/0/components/1/type: 'Animator' allows one per object"},
        {"one each on two objects",
         R"({"objects": [ {"name": "A", "components": [ {"type": "Solo"} ]},
                          {"name": "B", "components": [ {"type": "Solo"}, {"type": "Many"}, {"type": "Many"} ]} ]})",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        capture.Clear();
        auto parsed = ParseContentText("inline.json", c.text);
        // Each case has a scene of its own, so objects built by one cannot change the count of
        // another.
        Scene& s = engine.scenes().CreateScene(std::string("Inline ") + c.what);
        // Counted before the build, so that a refused file can be shown to leave no object behind,
        // not even the one whose first component was valid.
        const size_t before = s.objects().size();
        const bool built = BuildScene(engine, s, *parsed);
        // An empty message marks the case that must succeed, and the refusal checks below are
        // skipped for it.
        if (*c.message == 0) {
            EXPECT_TRUE(built);
            EXPECT_FALSE(capture.Contains("programmer error"));
            continue;
        }
        EXPECT_FALSE(built);
        EXPECT_TRUE(capture.Contains(c.message))
            << (capture.Entries().empty() ? "" : capture.Entries()[0].text);
        // The message also names the source given to ParseContentText, so an author can find the
        // file.
        EXPECT_TRUE(capture.Contains("inline.json"));
        EXPECT_EQ(s.objects().size(), before) << "nothing half-built";
        EXPECT_FALSE(capture.Contains("programmer error")) << "content gets the content error";
    }
}

#ifndef NDEBUG
// Built only where NDEBUG is not defined, since the stop being tested belongs to debug runs.
TEST(OnePerObjectDeathTest, ADebugRunStopsAtASecond) {
    // In this style the child process runs the test program again from its start instead of
    // carrying on from a fork. The engine is made inside the statement, so it lives and dies in
    // that child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Engine engine;
            engine.scenes().CreateScene("Test");
            GameObject* go = engine.CreateObject("Kennel");
            go->AddComponent<Solo>();
            go->AddComponent<Solo>();
        },
        "Solo allows one per object");
}
#endif

} // namespace
} // namespace qb::test

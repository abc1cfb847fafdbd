// The single-instance base: find, create once, warn after quitting.
#include "TestEngine.h"

#include "profile/Singleton.h"

namespace qb::test {
namespace {

// Checks how Singleton<T>::Instance finds, creates and gives up its object, using two empty
// services. The first read looks for a placed component, makes one in the persistent scene if
// there is none, and remembers it. The base's OnDestroy marks the type as quitting, after which
// Instance returns null; KeepsRunning replaces that hook and so can be made again. This state is
// static for each type and outlives a test, so the fixture resets both types first.
struct AdsLikeService : Singleton<AdsLikeService> {};
struct KeepsRunning : Singleton<KeepsRunning> {
    void OnDestroy() override {} // replaces the base's hook: never "quitting"
};
QB_REFLECT(AdsLikeService, qb::Component, );
QB_REFLECT(KeepsRunning, qb::Component, );

struct SingletonTest : EngineFixture {
    SingletonTest() {
        Singleton<AdsLikeService>::ResetForNewRun();
        Singleton<KeepsRunning>::ResetForNewRun();
    }
};

TEST_F(SingletonTest, TheFirstReadCreatesAServiceThatSurvivesSceneLoads) {
    AdsLikeService* s = AdsLikeService::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameObject().name(), "(singleton) AdsLikeService");
    EXPECT_EQ(s->gameObject().scene(), &engine.scenes().persistentScene());
    EXPECT_EQ(AdsLikeService::Instance(), s);
    EXPECT_EQ(engine.FindObjectsOfType<AdsLikeService>().size(), 1u);
}

TEST_F(SingletonTest, TwoPlacedServicesAreReportedOnceAndOneIsUsed) {
    auto* a = Make("A")->AddComponent<AdsLikeService>();
    Make("B")->AddComponent<AdsLikeService>();
    // The search happens on this read, not when the components are added, so both must already be
    // placed.
    AdsLikeService* s = AdsLikeService::Instance();
    EXPECT_EQ(s, a);
    EXPECT_EQ(capture.Count("[Singleton] Something went really wrong  - there should never be more "
                            "than 1 singleton! "
                            "Reopenning the scene might fix it."),
              1);
    EXPECT_EQ(AdsLikeService::Instance(), a);
    EXPECT_EQ(capture.Count("Something went really wrong"), 1) << "remembered: no second search";
}

TEST_F(SingletonTest, AfterTheBaseHookRanInstanceIsNullWithAWarningEachTime) {
    AdsLikeService* s = AdsLikeService::Instance();
    engine.Destroy(&s->gameObject());
    // Lets the destruction finish, so the base hook has run before Instance is read.
    Frames(1);
    EXPECT_EQ(AdsLikeService::Instance(), nullptr);
    EXPECT_EQ(AdsLikeService::Instance(), nullptr);
    EXPECT_EQ(
        capture.Count(
            "[Singleton] Instance 'AdsLikeService' already destroyed on application quit. Won't "
            "create again - returning null."),
        2);
}

TEST_F(SingletonTest, AServiceThatReplacesTheHookIsFoundOrCreatedAgain) {
    // A Ref turns false once its object is destroyed, so it can be tested afterwards where a plain
    // pointer would dangle.
    Ref<KeepsRunning> first(KeepsRunning::Instance());
    engine.Destroy(&first->gameObject());
    Frames(1);
    EXPECT_FALSE(first);
    KeepsRunning* again = KeepsRunning::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->gameObject().name(), "(singleton) KeepsRunning");
}

} // namespace
} // namespace qb::test

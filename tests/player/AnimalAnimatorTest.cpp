// The dog's animator driver and its state behaviours: sleep counting, jump flag, random
// variants, random playback speed.
#include "TestEngine.h"

#include "engine/animation/Animator.h"
#include "player/AnimSpeedRandom.h"
#include "player/AnimalAnimator.h"
#include "player/SleepAnimBehavior.h"

#include <set>

namespace qb::test {
namespace {

// Idle and Rest (both tagged "Idle") alternate every 0.2 s; IDInt 10 leads to Sleep; the
// Jump trigger leads to a jump state; the Fidgets machine draws IDInt on entry.
constexpr const char* kDogLike = R"({
  "parameters": [ { "name": "IDInt", "type": "int" }, { "name": "Jump", "type": "trigger" },
                  { "name": "Fidget", "type": "trigger" }, { "name": "Stand", "type": "bool" },
                  { "name": "Spring", "type": "trigger" } ],
  "layers": [ { "name": "Base Layer", "stateMachine": {
    "defaultState": "Idle",
    "anyStateTransitions": [ { "to": "Jump", "conditions": [ { "parameter": "Jump", "mode": "If" } ] },
                             { "to": "Fidgets", "conditions": [ { "parameter": "Fidget", "mode": "If" } ] } ],
    "states": [
      { "name": "Idle", "tag": "Idle", "length": 0.2,
        "behaviours": [ { "type": "SleepAnimBehavior", "Cycles": 100, "transitionID": 10 } ],
        "transitions": [ { "to": "Sleep", "conditions": [ { "parameter": "IDInt", "mode": "Equals", "threshold": 10 } ] },
                         { "to": "Rest", "hasExitTime": true, "exitTime": 1 } ] },
      { "name": "Rest", "tag": "Idle", "length": 0.2,
        "transitions": [ { "to": "Idle", "hasExitTime": true, "exitTime": 1 } ] },
      { "name": "Sleep", "length": 1, "loop": true },
      { "name": "Jump", "length": 0.2, "behaviours": [ { "type": "JumpAnimBehavior" } ],
        "transitions": [ { "to": "Idle", "hasExitTime": true, "exitTime": 1 } ] } ],
    "stateMachines": [ { "name": "Fidgets", "defaultState": "Sniff",
        "behaviours": [ { "type": "RandomAnimBehavior", "Parameter": "IDInt", "Range": 3 } ],
        "states": [ { "name": "Sniff", "length": 0.1,
                      "transitions": [ { "to": "Idle", "hasExitTime": true, "exitTime": 1 } ] } ] } ]
  } } ] })";

// Each test calls MakeDog before anything else, because InState and the tests read these pointers
// without a null check. A second MakeDog points them at a new dog and leaves the first one in the
// scene.
struct AnimalAnimatorFixture : EngineFixture {
    GameObject* dog = nullptr;
    Animator* animator = nullptr;
    AnimalAnimator* driver = nullptr;

    void MakeDog(int gotoSleep, const char* controller = kDogLike) {
        dog = Make("Dog");
        animator = dog->AddComponent<Animator>();
        std::string error;
        auto c = AnimatorController::Parse(controller, "Animators/Test", error);
        ASSERT_TRUE(c) << error;
        animator->SetController(c);
        driver = dog->AddComponent<AnimalAnimator>();
        driver->GotoSleep = gotoSleep;
    }
    bool InState(const char* name) const {
        return animator->GetCurrentAnimatorStateInfo(0).IsName(name);
    }
    /// Steps frames until `pred` holds; false after `limit` frames.
    template <class F> bool FramesUntil(F pred, int limit = 300) {
        // The predicate runs before each step and once more after the last, so a limit of 5 means
        // at most five frames and six checks, and a condition that already holds costs no frame.
        for (int i = 0; i < limit; ++i) {
            if (pred())
                return true;
            engine.StepFrame();
        }
        return pred();
    }
};

TEST_F(AnimalAnimatorFixture, JumpAndSpringAlwaysResetIDIntBeforeTheirTrigger) {
    MakeDog(0);
    struct Case {
        bool spring;
        const char* trigger;
    };
    for (Case c : {Case{false, "Jump"}, Case{true, "Spring"}}) {
        SCOPED_TRACE(c.trigger);
        // A non-zero id and a raised Stand make both resets visible. The check below also shows
        // that SetIntID writes through to the animator.
        driver->SetIntID(7);
        animator->SetBool("Stand", true);
        ASSERT_EQ(animator->GetInteger("IDInt"), 7);
        if (c.spring)
            driver->SetSpring();
        else
            driver->SetJump();
        EXPECT_EQ(driver->IDInt(), 0);
        EXPECT_EQ(animator->GetInteger("IDInt"), 0);
        EXPECT_FALSE(animator->GetBool("Stand"));
        EXPECT_TRUE(animator->GetBool(c.trigger)); // set and not yet consumed
        // No frame runs in this test, so no transition consumes the trigger; it is cleared by hand
        // to keep the cases apart.
        animator->ResetTrigger(c.trigger);
    }
    // Writing the IDInt property leaves the animator alone.
    driver->IDInt(4);
    EXPECT_EQ(animator->GetInteger("IDInt"), 0);
}

// Idle and Rest share a tag but only Idle carries the sleep behaviour, so a round of 0.4 s brings
// one entry that can count. The controller's own Cycles of 100 plays no part: GotoSleep, here 3,
// sets the limit.
TEST_F(AnimalAnimatorFixture, ThirdIdleEntryLaysTheDogDownAndResetsTheCount) {
    MakeDog(3);
    std::vector<int> counts;
    ASSERT_TRUE(FramesUntil([&] {
        // Only changes are recorded, and the push comes before the return, so the vector starts
        // with the 0 seen before any frame and ends with the 0 seen on reaching Sleep.
        if (counts.empty() || counts.back() != driver->Tired())
            counts.push_back(driver->Tired());
        return InState("Sleep");
    }));
    // 0 → 1 → 2 → (third entry: sleep transition, count back to 0)
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(driver->IDInt(), 10);
    EXPECT_EQ(animator->GetInteger("IDInt"), 10);
}

TEST_F(AnimalAnimatorFixture, AJumpWakesTheDogAndFlagsTheJumpWhileItPlays) {
    MakeDog(3);
    ASSERT_TRUE(FramesUntil([&] { return driver->Tired() == 2; }));
    driver->SetJump();
    ASSERT_TRUE(FramesUntil([&] { return InState("Jump"); }, 5));
    EXPECT_TRUE(driver->Jump());
    // Had the count stayed at 2, the next counted Idle entry would be the third and send the dog
    // to sleep.
    EXPECT_EQ(driver->Tired(), 0);
    ASSERT_TRUE(FramesUntil([&] { return !InState("Jump"); }, 30));
    EXPECT_FALSE(driver->Jump());
    // The count starts again: two more idle entries are not yet enough to sleep.
    ASSERT_TRUE(FramesUntil([&] { return driver->Tired() == 2; }));
    EXPECT_FALSE(InState("Sleep"));
}

TEST_F(AnimalAnimatorFixture, APullingDogNeverFallsAsleepAndZeroSwitchesSleepOff) {
    MakeDog(3);
    driver->isMount = true;
    Frames(150); // 5 s: about 12 idle entries
    // Being mounted holds back only the sleep transition; the count itself goes on past GotoSleep.
    EXPECT_GT(driver->Tired(), 3);
    EXPECT_FALSE(InState("Sleep"));
    EXPECT_NE(animator->GetInteger("IDInt"), 10);

    MakeDog(0);
    Frames(150);
    // With GotoSleep at 0 the count does not even rise, unlike on the mounted dog above.
    EXPECT_EQ(driver->Tired(), 0);
    EXPECT_FALSE(InState("Sleep"));
}

TEST_F(AnimalAnimatorFixture, CyclesFromTheControllerCountEntriesFromOtherStates) {
    // Idle entered only from an untagged state: its own cycles count, against GotoSleep.
    constexpr const char* kLoop = R"({
      "parameters": [ { "name": "IDInt", "type": "int" } ],
      "layers": [ { "name": "Base Layer", "stateMachine": { "defaultState": "Walk",
        "states": [
          { "name": "Walk", "length": 0.1, "transitions": [ { "to": "Idle", "hasExitTime": true } ] },
          { "name": "Idle", "tag": "Idle", "length": 0.1,
            "behaviours": [ { "type": "SleepAnimBehavior", "CyclesFromController": true, "Cycles": 99, "transitionID": 5 } ],
            "transitions": [ { "to": "Walk", "hasExitTime": true } ] } ] } } ] })";
    MakeDog(2, kLoop);
    // 60 frames are 2 s. Two entries fit, while the 99 written in the controller could not, so
    // reaching 5 already shows which limit was used.
    ASSERT_TRUE(FramesUntil([&] { return driver->IDInt() == 5; }, 60));
    auto* sleep = animator->GetBehaviour<SleepAnimBehavior>();
    ASSERT_TRUE(sleep);
    EXPECT_EQ(sleep->Cycles, 2); // overwritten from GotoSleep
    // On this route the behaviour keeps the count itself, and it is back at 0 once the id has been
    // written.
    EXPECT_EQ(sleep->currentCycle(), 0);
    EXPECT_EQ(driver->Tired(), 0); // never entered from an idle state
}

TEST_F(AnimalAnimatorFixture, RandomVariantIsDrawnFromOneToRangeOnEveryMachineEntry) {
    // GotoSleep 0 keeps the sleep behaviour from writing 10 into IDInt, the parameter whose random
    // draws are read here.
    MakeDog(0);
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) {
        animator->SetTrigger("Fidget");
        ASSERT_TRUE(FramesUntil([&] { return InState("Sniff"); }, 5));
        const int v = animator->GetInteger("IDInt");
        EXPECT_EQ(driver->IDInt(), v); // the driver's copy follows for "IDInt"
        seen.insert(v);
        // Sniff must be left before the next trigger, so that each round enters the Fidgets
        // machine anew and draws again.
        ASSERT_TRUE(FramesUntil([&] { return !InState("Sniff"); }, 10));
    }
    // Equality checks both ways: a 0 or a 4 fails as surely as a missing value. With even,
    // independent draws the chance that 40 rounds miss one of the three is about 3 × (2/3)^40,
    // under one in a million.
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
}

TEST_F(AnimalAnimatorFixture, AnimSpeedRandomPicksOneSpeedWithinItsRangeAtStart) {
    MakeDog(0);
    auto* r = dog->AddComponent<AnimSpeedRandom>();
    // The range has to be in place before the first frame, because the speed is drawn there and
    // then kept.
    r->minSpeed = 0.8f;
    r->maxSpeed = 1.2f;
    Frames(1);
    EXPECT_GE(r->speed, 0.8f);
    EXPECT_LE(r->speed, 1.2f);
    EXPECT_EQ(animator->speed, r->speed);
    const float chosen = r->speed;
    Frames(10);
    EXPECT_EQ(animator->speed, chosen);
}

TEST_F(AnimalAnimatorFixture, AnimTagReadsTheCurrentStateOnLayerZero) {
    MakeDog(0);
    EXPECT_EQ(driver->AnimTag(), 0); // before the first evaluation
    Frames(1);
    EXPECT_EQ(driver->AnimTag(), Animator::StringToHash("Idle"));
}

} // namespace
} // namespace qb::test

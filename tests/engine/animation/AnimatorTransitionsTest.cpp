// Transitions of the animator: conditions, exit times, triggers and crossfades.
#include "AnimatorTestUtil.h"

#include <functional>

namespace qb::test {
namespace {

// The condition text is spliced inside the brackets of the JSON array, so it may be one object or
// several separated by commas. All four parameters are declared whatever the condition is, so a
// case can name any of them. They carry no default values, and several cases count on them
// starting at false or zero.
std::string TwoStates(const std::string& condition) {
    return R"({ "parameters": [ { "name": "B", "type": "bool" }, { "name": "F", "type": "float" },
                                { "name": "I", "type": "int" }, { "name": "T", "type": "trigger" } ],
               "layers": [ { "name": "Base Layer", "stateMachine": { "defaultState": "Idle", "states": [
                 { "name": "Idle", "loop": true,
                   "transitions": [ { "to": "Target", "conditions": [ )" +
           condition + R"( ] } ] },
                 { "name": "Target", "loop": true } ] } } ] })";
}

// One row of the condition table: the JSON for the transition, the parameter changes made before
// the first frame, and whether Target must be reached.
struct ConditionCase {
    const char* what;
    const char* condition;
    std::function<void(Animator&)> set;
    bool fires;
};

using AnimatorTransitions = AnimatorFixture;

TEST_F(AnimatorTransitions, FireExactlyWhenTheirConditionsHold) {
    const std::vector<ConditionCase> cases = {
        {"If on an unset bool", R"({ "parameter": "B", "mode": "If" })", [](Animator&) {}, false},
        {"If on a set bool", R"({ "parameter": "B", "mode": "If" })",
         [](Animator& a) { a.SetBool("B", true); }, true},
        {"IfNot on an unset bool", R"({ "parameter": "B", "mode": "IfNot" })", [](Animator&) {},
         true},
        {"IfNot on a set bool", R"({ "parameter": "B", "mode": "IfNot" })",
         [](Animator& a) { a.SetBool("B", true); }, false},
        {"Greater at the threshold", R"({ "parameter": "F", "mode": "Greater", "threshold": 0.5 })",
         [](Animator& a) { a.SetFloat("F", 0.5f); }, false},
        {"Greater above the threshold",
         R"({ "parameter": "F", "mode": "Greater", "threshold": 0.5 })",
         [](Animator& a) { a.SetFloat("F", 0.6f); }, true},
        {"Less below the threshold", R"({ "parameter": "F", "mode": "Less", "threshold": 0.5 })",
         [](Animator&) {}, true},
        {"Less above the threshold", R"({ "parameter": "F", "mode": "Less", "threshold": 0.5 })",
         [](Animator& a) { a.SetFloat("F", 0.7f); }, false},
        {"Greater on an int", R"({ "parameter": "I", "mode": "Greater", "threshold": 2 })",
         [](Animator& a) { a.SetInteger("I", 3); }, true},
        {"Equals on the value", R"({ "parameter": "I", "mode": "Equals", "threshold": 3 })",
         [](Animator& a) { a.SetInteger("I", 3); }, true},
        {"Equals on another value", R"({ "parameter": "I", "mode": "Equals", "threshold": 3 })",
         [](Animator& a) { a.SetInteger("I", 2); }, false},
        {"NotEqual on the value", R"({ "parameter": "I", "mode": "NotEqual", "threshold": 0 })",
         [](Animator&) {}, false},
        {"NotEqual on another value", R"({ "parameter": "I", "mode": "NotEqual", "threshold": 0 })",
         [](Animator& a) { a.SetInteger("I", 1); }, true},
        {"If on a set trigger", R"({ "parameter": "T", "mode": "If" })",
         [](Animator& a) { a.SetTrigger("T"); }, true},
        {"If on a reset trigger", R"({ "parameter": "T", "mode": "If" })",
         [](Animator& a) {
             a.SetTrigger("T");
             // Set and reset happen before any evaluation, so the transition never sees the
             // trigger.
             a.ResetTrigger("T");
         },
         false},
        {"two conditions, one false",
         R"({ "parameter": "B", "mode": "If" }, { "parameter": "I", "mode": "Equals", "threshold": 1 })",
         [](Animator& a) { a.SetBool("B", true); }, false},
        {"two conditions, both true",
         R"({ "parameter": "B", "mode": "If" }, { "parameter": "I", "mode": "Equals", "threshold": 1 })",
         [](Animator& a) {
             // Conditions are joined with "and": the row above sets B alone and must stay in Idle,
             // while this one satisfies both.
             a.SetBool("B", true);
             a.SetInteger("I", 1);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row gets its own animator, so parameters and state from an earlier row cannot
        // affect the result. They share the object name "Dog", which is harmless because the check
        // goes through the returned pointer and not through a lookup by name.
        Animator* a = MakeAnimated(TwoStates(c.condition));
        c.set(*a);
        // One frame is enough, as the transition has neither an exit time nor a duration: it is
        // tested and completed in the same evaluation.
        Frames(1);
        EXPECT_EQ(Current(a, {"Idle", "Target"}), c.fires ? "Target" : "Idle");
    }
}

// No default state is given, and the tests rely on the first one listed, Sit, being the start. Sit
// leaves at half its length without any condition. Stand loops and may leave at a quarter of a
// pass, but only while Bark is set. Both last 1 s, so normalised time equals seconds.
constexpr const char* kExitTime = R"({ "parameters": [ { "name": "Bark", "type": "bool" } ],
  "layers": [ { "name": "Base Layer", "stateMachine": { "states": [
    { "name": "Sit", "length": 1.0,
      "transitions": [ { "to": "Stand", "hasExitTime": true, "exitTime": 0.5 } ] },
    { "name": "Stand", "length": 1.0, "loop": true,
      "transitions": [ { "to": "Bark", "hasExitTime": true, "exitTime": 0.25,
                         "conditions": [ { "parameter": "Bark", "mode": "If" } ] } ] },
    { "name": "Bark" } ] } } ] })";

// Brackets the exit time from both sides: 14 frames give 0.4667, just short of 0.5, and the 15th
// reaches it.
TEST_F(AnimatorTransitions, ExitTimeWaitsForTheSourcesNormalisedTime) {
    Animator* a = MakeAnimated(kExitTime); // 30 frames per second: 1/30 of Sit per frame
    Frames(14);
    EXPECT_EQ(Current(a, {"Sit", "Stand"}), "Sit");
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 14.0f / 30.0f, 1e-5f);
    Frames(1);
    EXPECT_EQ(Current(a, {"Sit", "Stand"}), "Stand");
    // The destination starts from 0 in the frame that takes the transition and does not inherit
    // Sit's time.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f, 1e-6f);
}

TEST_F(AnimatorTransitions, LoopingExitTimeOpensOncePerPass) {
    Animator* a = MakeAnimated(kExitTime);
    Frames(15); // now in Stand at 0
    ASSERT_EQ(Current(a, {"Sit", "Stand"}), "Stand");
    Frames(15); // Stand at 0.5: this pass's 0.25 has gone by
    a->SetBool("Bark", true);
    Frames(22); // 1.2333
    EXPECT_EQ(Current(a, {"Stand", "Bark"}), "Stand");
    Frames(1); // 1.2667: the next pass's 0.25 is crossed
    EXPECT_EQ(Current(a, {"Stand", "Bark"}), "Bark");
}

// Idle tests Attack alone and Bite tests Eat, so a trigger can be set in a state that has no use
// for it. Bite and Eat last 0.5 s, which makes their exit time of 1.0 fall 15 frames after entry.
constexpr const char* kTriggers = R"({
  "parameters": [ { "name": "Attack", "type": "trigger" }, { "name": "Eat", "type": "trigger" } ],
  "layers": [ { "name": "Base Layer", "stateMachine": { "defaultState": "Idle", "states": [
    { "name": "Idle", "tag": "Idle", "loop": true,
      "transitions": [ { "to": "Bite", "conditions": [ { "parameter": "Attack", "mode": "If" } ] } ] },
    { "name": "Bite", "tag": "Attack", "length": 0.5,
      "transitions": [ { "to": "Eat", "conditions": [ { "parameter": "Eat", "mode": "If" } ] },
                       { "to": "Idle", "hasExitTime": true, "exitTime": 1.0 } ] },
    { "name": "Eat", "length": 0.5,
      "transitions": [ { "to": "Idle", "hasExitTime": true, "exitTime": 1.0 } ] } ] } } ] })";

TEST_F(AnimatorTransitions, TriggerIsConsumedByTheTransitionThatUsesIt) {
    Animator* a = MakeAnimated(kTriggers);
    Frames(1);
    a->SetTrigger("Attack");
    // A trigger can be read like a bool, and it stays set until an evaluation uses it.
    EXPECT_TRUE(a->GetBool("Attack"));
    Frames(1);
    EXPECT_EQ(Current(a, {"Idle", "Bite"}), "Bite");
    EXPECT_FALSE(a->GetBool("Attack")) << "the transition consumes its trigger";
    Frames(15); // Bite plays out (0.5 s) and returns to Idle
    EXPECT_EQ(Current(a, {"Idle", "Bite"}), "Idle");
    // A full second in Idle would give a leftover trigger plenty of evaluations in which to start
    // Bite again.
    Frames(30);
    EXPECT_EQ(Current(a, {"Idle", "Bite"}), "Idle") << "a consumed trigger does not bite again";
}

// Triggers do not expire: Eat is set ten frames before Bite, the state that tests it, is even
// entered.
TEST_F(AnimatorTransitions, UnusedTriggerStaysSetUntilATransitionTestsIt) {
    Animator* a = MakeAnimated(kTriggers);
    Frames(1);
    a->SetTrigger("Eat"); // Idle has no transition on Eat
    Frames(10);
    EXPECT_TRUE(a->GetBool("Eat"));
    a->SetTrigger("Attack");
    Frames(1);
    EXPECT_EQ(Current(a, {"Idle", "Bite", "Eat"}), "Bite");
    EXPECT_TRUE(a->GetBool("Eat")) << "only the trigger of the transition taken is consumed";
    // Bite is one frame old here, far from its exit time, so the waiting Eat trigger is what moves
    // it on.
    Frames(1);
    EXPECT_EQ(Current(a, {"Idle", "Bite", "Eat"}), "Eat");
    EXPECT_FALSE(a->GetBool("Eat"));
}

// Idle is 2 s long so that the unit of "duration" shows: 0.3 taken as seconds is 9 frames, while
// 0.3 of Idle's length would be 18.
constexpr const char* kCrossfade = R"({
  "parameters": [ { "name": "Attack", "type": "trigger" } ],
  "layers": [ { "name": "Base Layer", "stateMachine": { "states": [
    { "name": "Idle", "tag": "Idle", "loop": true, "length": 2,
      "transitions": [ { "to": "Bite", "duration": 0.3, "conditions": [ { "parameter": "Attack", "mode": "If" } ] } ] },
    { "name": "Bite", "tag": "Attack Melee", "length": 1 } ] } } ] })";

// Follows one crossfade from start to end. While it runs, the source stays the current state and
// the destination is reported as the next one; when it ends, the destination becomes current and
// the next state is invalid again.
TEST_F(AnimatorTransitions, CurrentAndNextStateTagsDuringACrossfade) {
    Animator* a = MakeAnimated(kCrossfade);
    Frames(1);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_FALSE(a->GetNextAnimatorStateInfo(0).valid());
    a->SetTrigger("Attack");
    // This frame starts the crossfade with Bite at time 0, so the frames counted below all come
    // after it.
    Frames(1);
    ASSERT_TRUE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsTag("Idle"));
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).tagHash, Animator::StringToHash("Idle"));
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsTag("Attack Melee"));
    // A tag is compared as a whole string, not as a list of words.
    EXPECT_FALSE(a->GetNextAnimatorStateInfo(0).IsTag("Attack"));
    Frames(4);
    const auto next = a->GetNextAnimatorStateInfo(0);
    EXPECT_NEAR(next.normalizedTime, 4.0f / 30.0f, 1e-5f)
        << "the next state plays during the crossfade";
    EXPECT_EQ(next.length, 1.0f);
    Frames(4); // 8 frames into a 9-frame (0.3 s) crossfade
    EXPECT_TRUE(a->IsInTransition(0));
    // The ninth frame completes the 0.3 s. Bite becomes current and keeps the 9/30 it has already
    // played; restarting it here would make the animation jump.
    Frames(1);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsTag("Attack Melee"));
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 9.0f / 30.0f, 1e-5f);
    EXPECT_FALSE(a->GetNextAnimatorStateInfo(0).valid());
    EXPECT_EQ(a->GetNextAnimatorStateInfo(0).tagHash, 0);
}

// The any-state transition has no exit time and its bool is never consumed, so its condition holds
// in every frame after Death is set. What differs between the two animators is whether it may fire
// when Dead is already the current state.
TEST_F(AnimatorTransitions, AnyStateReachesTheDestinationOnceUnlessAllowedToRestartIt) {
    auto make = [&](bool toSelf) {
        return MakeAnimated(
            R"({ "parameters": [ { "name": "Death", "type": "bool" } ],
          "layers": [ { "name": "Base Layer", "stateMachine": {
            "states": [ { "name": "Idle", "loop": true }, { "name": "Walk", "loop": true }, { "name": "Dead" } ],
            "anyStateTransitions": [ { "to": "Dead", "canTransitionToSelf": )" +
            std::string(toSelf ? "true" : "false") +
            R"(, "conditions": [ { "parameter": "Death", "mode": "If" } ] } ] } } ] })");
    };
    Animator* once = make(false);
    Animator* again = make(true);
    Frames(1);
    once->SetBool("Death", true);
    again->SetBool("Death", true);
    Frames(1);
    EXPECT_TRUE(once->GetCurrentAnimatorStateInfo(0).IsName("Dead"));
    EXPECT_TRUE(again->GetCurrentAnimatorStateInfo(0).IsName("Dead"));
    // Without self-transitions Dead plays on for five frames, to 5/30. With them each evaluation
    // enters it anew, so its time is still 0.
    Frames(5);
    EXPECT_NEAR(once->GetCurrentAnimatorStateInfo(0).normalizedTime, 5.0f / 30.0f, 1e-5f);
    EXPECT_NEAR(again->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f, 1e-6f)
        << "restarted every frame";
}

// At speed 2 each frame covers 2/30 of Sit, so 7 frames reach the same 14/30 that take 14 frames
// at normal speed, and the 8th passes the exit time at 0.5.
TEST_F(AnimatorTransitions, PlaybackSpeedScalesStateTimeAndExitTimes) {
    Animator* a = MakeAnimated(kExitTime);
    a->speed = 2;
    Frames(7);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 14.0f / 30.0f, 1e-5f);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).speedMultiplier, 2.0f);
    Frames(1);
    EXPECT_EQ(Current(a, {"Sit", "Stand"}), "Stand");
    // Speed 0 freezes the state. The comparison below is exact because no time at all may be
    // added.
    a->speed = 0;
    const float t = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
    Frames(10);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, t);
}

TEST_F(AnimatorTransitions, PlayJumpsToAStateByNameOrPath) {
    Animator* a = MakeAnimated(kTriggers);
    Frames(1);
    // The request names the state by its layer path and starts it halfway through. It is kept
    // until the next evaluation, so the state read straight after the call is still Idle.
    a->Play("Base Layer.Eat", 0, 0.5f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"))
        << "applies at the next evaluation";
    Frames(1);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Eat"));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Eat"));
    // The frame that applies the jump also advances the state. Eat lasts 0.5 s, so 1/30 s is 2/30
    // of it, giving 0.5667.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f + 2.0f / 30.0f, 1e-5f);
    // An unknown name is reported during the call itself, as no frame runs before the log is
    // checked.
    a->Play("Nowhere");
    EXPECT_TRUE(capture.Contains("no state 'Nowhere'"));
}

} // namespace
} // namespace qb::test

// Controllers as content: loading by path, rejecting bad files, names and hashes, root
// motion, and what deactivation does to an animator.
#include "AnimatorTestUtil.h"

#include "engine/core/Scene.h"

namespace qb::test {
namespace {

// One bad document and a part of the error it must give; what only labels the case in a failure
// report.
struct ControllerCase {
    const char* what;
    const char* json;
    const char* message; ///< expected in the error, after "name: at POINTER: "
};

TEST(AnimatorController, MalformedFilesAreRejectedWithTheLocationAndWhatWasExpected) {
    // Pointers count from 0, so "states/1/name" is the second state. Messages are matched as
    // substrings, which lets some cases give only the end of the pointer. Misspelt keys and names
    // in the documents are the faults under test and must stay.
    const std::vector<ControllerCase> cases = {
        {"not JSON", R"({ "layers": [ )", "not valid JSON"},
        {"no layers", R"({ "parameters": [] })", "at /layers: expected an array \"layers\""},
        {"typo in a key",
         R"({ "layers": [ { "name": "L", "stateMachine": { "states": [ { "name": "A", "lenght": 2 } ] } } ] })",
         "at /layers/0/stateMachine/states/0/lenght: unknown key 'lenght'"},
        {"unknown destination",
         R"({ "parameters": [ { "name": "Run", "type": "bool" } ], "layers": [ { "name": "L", "stateMachine": { "states": [
              { "name": "A", "transitions": [ { "to": "Runn", "conditions": [ { "parameter": "Run", "mode": "If" } ] } ] } ] } } ] })",
         "at /layers/0/stateMachine/states/0/transitions/0/to: no state or state machine named "
         "'Runn'"},
        {"undeclared parameter",
         R"({ "layers": [ { "name": "L", "stateMachine": { "states": [
              { "name": "A", "transitions": [ { "to": "A", "conditions": [ { "parameter": "Run", "mode": "If" } ] } ] } ] } } ] })",
         "conditions/0/parameter: no parameter named 'Run'"},
        {"mode that does not fit the kind",
         R"({ "parameters": [ { "name": "S", "type": "float" } ], "layers": [ { "name": "L", "stateMachine": { "states": [
              { "name": "A", "transitions": [ { "to": "A", "conditions": [ { "parameter": "S", "mode": "Equals", "threshold": 1 } ] } ] } ] } } ] })",
         "mode Equals does not apply to parameter 'S'"},
        {"comparison without threshold",
         R"({ "parameters": [ { "name": "S", "type": "float" } ], "layers": [ { "name": "L", "stateMachine": { "states": [
              { "name": "A", "transitions": [ { "to": "A", "conditions": [ { "parameter": "S", "mode": "Greater" } ] } ] } ] } } ] })",
         "needs a \"threshold\""},
        {"transition that can never be chosen",
         R"({ "layers": [ { "name": "L", "stateMachine": { "states": [ { "name": "A", "transitions": [ { "to": "A" } ] } ] } } ] })",
         "needs at least one condition or \"hasExitTime\""},
        {"duplicate state",
         R"({ "layers": [ { "name": "L", "stateMachine": { "states": [ { "name": "A" }, { "name": "A" } ] } } ] })",
         "at /layers/0/stateMachine/states/1/name: the name 'A' is used twice"},
        {"empty machine", R"({ "layers": [ { "name": "L", "stateMachine": { } } ] })",
         "needs at least one state"},
        {"zero length",
         R"({ "layers": [ { "name": "L", "stateMachine": { "states": [ { "name": "A", "length": 0 } ] } } ] })",
         "expected a length above 0"},
        {"unknown default",
         R"({ "layers": [ { "name": "L", "stateMachine": { "defaultState": "B", "states": [ { "name": "A" } ] } } ] })",
         "defaultState: no state or state machine named 'B'"},
        {"unregistered behaviour",
         R"({ "layers": [ { "name": "L", "stateMachine": { "states": [ { "name": "A", "behaviours": [ { "type": "NoSuchBehaviour" } ] } ] } } ] })",
         "behaviours/0/type: unknown state behaviour 'NoSuchBehaviour'"},
        {"component that is not a behaviour",
         R"({ "layers": [ { "name": "L", "stateMachine": { "states": [ { "name": "A", "behaviours": [ { "type": "Animator" } ] } ] } } ] })",
         "unknown state behaviour 'Animator'"},
        {"Exit from an entry transition",
         R"({ "layers": [ { "name": "L", "stateMachine": { "states": [ { "name": "A" } ], "entryTransitions": [ { "to": "Exit" } ] } } ] })",
         "only a state's transitions may lead to \"Exit\""},
        {"parameter of an unknown kind",
         R"({ "parameters": [ { "name": "P", "type": "double" } ], "layers": [] })",
         "at /parameters/0/type: expected \"bool\", \"float\", \"int\" or \"trigger\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(AnimatorController::Parse(c.json, "Animators/Test", error));
        // The name handed to Parse has to appear in the error, so that a log line shows which
        // controller is bad.
        EXPECT_NE(error.find("Animators/Test"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(AnimatorController, OneHashForNamesTagsAndPaths) {
    EXPECT_EQ(Animator::StringToHash(""), 0);
    // This is the standard check value of CRC-32 for these nine digits. The hash is a signed int,
    // so the value comes out negative and needs the cast.
    EXPECT_EQ(Animator::StringToHash("123456789"), static_cast<int>(0xCBF43926u)) << "CRC-32";
    // Both functions must agree, so that a hash made with either one finds the same state or
    // parameter.
    EXPECT_EQ(Animator::StringToHash("Attack"), AnimatorStringToHash("Attack"));
    EXPECT_NE(Animator::StringToHash("Attack"), Animator::StringToHash("Attack Melee"));
    AnimatorStateInfo none;
    EXPECT_FALSE(none.IsName("")) << "the empty info names no state";
    EXPECT_TRUE(none.IsTag("")) << "an untagged state's tag hash is the hash of \"\"";
}

struct AnimatorContent : EngineFixture {
    AnimatorContent() : EngineFixture(EngineDef{.contentRoot = QB_TEST_DATA "/animation"}) {}
};

TEST_F(AnimatorContent, ControllerNamedByResourcePathRunsFromContent) {
    ASSERT_TRUE(engine.scenes().LoadSceneNow("Pack"));
    auto* wolf = engine.FindByPath("Wolf")->GetComponent<Animator>();
    ASSERT_TRUE(wolf->runtimeAnimatorController());
    EXPECT_EQ(wolf->speed, 1.5f);
    // The animator has no current state to test until its first evaluation enters the default one.
    Frames(1);
    EXPECT_TRUE(wolf->GetCurrentAnimatorStateInfo(0).IsTag("Idle"));
    wolf->SetTrigger("Attack");
    Frames(1);
    // The source stays current during a crossfade, so seeing Attack after one frame means this
    // transition is a cut.
    EXPECT_TRUE(wolf->GetCurrentAnimatorStateInfo(0).IsTag("Attack"));
    // The length is the state's own 0.8 s, not shortened by the animator's speed of 1.5.
    EXPECT_EQ(wolf->GetCurrentAnimatorStateInfo(0).length, 0.8f);
}

TEST_F(AnimatorContent, BrokenControllerIsReportedOnceAndTheAnimatorsIdle) {
    ASSERT_TRUE(engine.scenes().LoadSceneNow("Pack")) << "a bad controller does not stop the scene";
    // Loading the scene alone must log the fault, before any frame runs.
    EXPECT_EQ(
        capture.Count(
            "Broken.json: at /layers/0/stateMachine/states/0/transitions/0/to: no state or state "
            "machine named 'Runn'"),
        1);
    auto* stray = engine.FindByPath("Stray")->GetComponent<Animator>();
    EXPECT_FALSE(stray->runtimeAnimatorController());
    // Setting a parameter and running frames without a controller has to be harmless: the state
    // info stays invalid, and neither the file's error nor the missing controller is logged more
    // than once.
    stray->SetBool("Run", true);
    Frames(3);
    EXPECT_FALSE(stray->GetCurrentAnimatorStateInfo(0).valid());
    EXPECT_EQ(capture.Count("Broken.json"), 1);
    EXPECT_EQ(capture.Count("has no controller"), 1);
}

TEST_F(AnimatorContent, UnknownParameterWarnsOnceAndChangesNothing) {
    ASSERT_TRUE(engine.scenes().LoadSceneNow("Pack"));
    auto* wolf = engine.FindByPath("Wolf")->GetComponent<Animator>();
    // The same wrong name is set twice, yet the count below must be 1.
    wolf->SetBool("Rn", true);
    wolf->SetBool("Rn", true);
    // Run exists as a bool, so a float write gets a different message from a missing name and
    // leaves the value false.
    wolf->SetFloat("Run", 1.0f); // wrong kind
    EXPECT_EQ(capture.Count("parameter 'Rn' does not exist"), 1);
    EXPECT_EQ(capture.Count("parameter 'Run' is not of that kind"), 1);
    EXPECT_FALSE(wolf->GetBool("Run"));
}

/// Records the animator's root motion each evaluation, the way ground alignment takes it over.
struct RootMotionTaker : Component {
    int calls = 0;
    // Sum of the per-frame steps, so a test can compare the whole distance without moving the
    // object.
    Vec3 moved{0};
    void OnAnimatorMove() override {
        ++calls;
        // The step already follows the object's facing, as the test below shows by turning the
        // wolf and reading x. It is read from the Animator on the same object, which must exist.
        moved += GetComponent<Animator>()->deltaPosition();
    }
};

TEST_F(AnimatorContent, RootMotionReachesOnAnimatorMoveAndMovesOnlyWhenApplied) {
    ASSERT_TRUE(engine.scenes().LoadSceneNow("Pack"));
    GameObject* go = engine.FindByPath("Wolf");
    auto* wolf = go->GetComponent<Animator>();
    auto* taker = go->AddComponent<RootMotionTaker>();
    // The scene gives the wolf speed 1.5; at 1 the distances below are simply metres per second
    // times seconds.
    wolf->speed = 1;
    go->transform().SetEulerAngles({0, 90, 0}); // facing +x
    Frames(2);
    EXPECT_EQ(taker->calls, 2) << "called every evaluation, moving or not";
    EXPECT_EQ(taker->moved, Vec3(0));
    wolf->SetBool("Run", true);
    // The 0.1 s crossfade blends the speeds: 0, 1 and 2 m/s for a frame each, then 3 m/s.
    Frames(4 + 30);
    EXPECT_NEAR(taker->moved.x, (0 + 1 + 2 + 3) / 30.0f + 3.0f, 1e-4f) << "3 m/s along the facing";
    EXPECT_NEAR(taker->moved.z, 0.0f, 1e-4f);
    EXPECT_NEAR(go->transform().position().x, 0.0f, 1e-6f)
        << "applyRootMotion is off: the component decides";
    // With the flag on, the animator moves the object itself even though the taker still overrides
    // OnAnimatorMove. 30 frames are 1 s at 3 m/s, starting from x 0.
    wolf->applyRootMotion = true;
    Frames(30);
    EXPECT_NEAR(go->transform().position().x, 3.0f, 1e-3f);
}

TEST_F(AnimatorContent, DeactivationStartsOverButDisablingOnlyPauses) {
    ASSERT_TRUE(engine.scenes().LoadSceneNow("Pack"));
    GameObject* go = engine.FindByPath("Wolf");
    auto* wolf = go->GetComponent<Animator>();
    wolf->speed = 1;
    wolf->SetBool("Run", true);
    // 10 frames outlast the 3-frame crossfade, so Run is the current state and not just the one
    // fading in.
    Frames(10);
    ASSERT_TRUE(wolf->GetCurrentAnimatorStateInfo(0).IsName("Run"));
    wolf->SetEnabled(false);
    // Read after disabling, so the five frames that follow must leave the time exactly as it is
    // here.
    const float t = wolf->GetCurrentAnimatorStateInfo(0).normalizedTime;
    Frames(5);
    EXPECT_EQ(wolf->GetCurrentAnimatorStateInfo(0).normalizedTime, t);
    wolf->SetEnabled(true);
    // Once enabled again the animator goes on in Run, because neither the state nor the parameters
    // were dropped.
    Frames(1);
    EXPECT_TRUE(wolf->GetCurrentAnimatorStateInfo(0).IsName("Run"));
    // No frame runs between the two calls, so switching activity alone must reset the parameters.
    // The state follows at the next evaluation, which enters the default Stand.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_FALSE(wolf->GetBool("Run")) << "parameters back to the controller's defaults";
    Frames(1);
    EXPECT_TRUE(wolf->GetCurrentAnimatorStateInfo(0).IsName("Stand"));
}

} // namespace
} // namespace qb::test

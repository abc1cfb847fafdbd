// "expect animator …" in scenario scripts.
#include "AnimatorTestUtil.h"

#include "engine/core/Script.h"

namespace qb::test {
namespace {

using AnimatorScript = AnimatorFixture;

// Each check is a snapshot between frames. The first frame settles the animator in Idle. The
// trigger set afterwards reads true until the second frame, which starts the 0.5 s crossfade to
// Bite and consumes it. From then on Idle is still the current state and Bite is the next one.
TEST_F(AnimatorScript, ExpectsCheckStatesTagsCrossfadesAndParameters) {
    Animator* a = MakeAnimated(
        R"({ "parameters": [ { "name": "Attack", "type": "trigger" }, { "name": "Speed", "type": "float" } ],
      "layers": [ { "name": "Base Layer", "stateMachine": { "states": [
        { "name": "Idle", "tag": "Idle", "loop": true,
          "transitions": [ { "to": "Bite", "duration": 0.5, "conditions": [ { "parameter": "Attack", "mode": "If" } ] } ] },
        { "name": "Bite", "tag": "Attack" } ] } } ] })");
    const ScriptCommand* expect = ScriptCommands::FindExpect("animator");
    ASSERT_TRUE(expect);
    // A fresh context per call keeps the error of one check from leaking into the following one.
    auto run = [&](ScriptArgs args, std::string* error = nullptr) {
        ScriptContext ctx{engine};
        const bool ok = (*expect)(ctx, args);
        if (error)
            *error = ctx.error;
        return ok;
    };
    Frames(1);
    EXPECT_TRUE(run({"Dog", "state", "Idle"}));
    EXPECT_TRUE(run({"@Animator", "tag", "Idle", "0"}));
    // The argument is two quote characters, and it matches while no crossfade is running.
    EXPECT_TRUE(run({"Dog", "next", "\"\""}));
    a->SetFloat("Speed", 0.5f);
    EXPECT_TRUE(run({"Dog", "param", "Speed", ">", "0.25"}));
    a->SetTrigger("Attack");
    EXPECT_TRUE(run({"Dog", "param", "Attack", "==", "true"}));
    Frames(1);
    EXPECT_TRUE(run({"Dog", "next", "Bite"}));
    EXPECT_TRUE(run({"Dog", "param", "Attack", "==", "false"}));
    std::string error;
    // One frame into the crossfade the current state is still Idle, so Bite's tag does not match
    // yet.
    EXPECT_FALSE(run({"Dog", "tag", "Attack"}, &error));
    EXPECT_EQ(error, "animator at 'Dog' layer 0: tag is not 'Attack'");
    EXPECT_FALSE(run({"Cat", "state", "Idle"}, &error));
    EXPECT_EQ(error, "no animator at 'Cat'");
    EXPECT_FALSE(run({"Dog", "pose", "Idle"}, &error));
    EXPECT_NE(error.find("unknown animator check 'pose'"), std::string::npos);
}

} // namespace
} // namespace qb::test

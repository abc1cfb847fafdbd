// The rig's animated target: the animator's current state picks the live camera.
#include "TestEngine.h"

#include "engine/animation/Animator.h"
#include "platform/camera_rig/StateDrivenCamera.h"

namespace qb::test {
namespace {

// Drives the camera rig from a real animator and then takes the animator away. The controller's
// state decides the live camera while the animator is enabled, and the rig's own `state` field
// decides once it is disabled.
struct CameraRigAnimator : EngineFixture {};

TEST_F(CameraRigAnimator, TheAnimatorsCurrentStateSelectsTheLiveCamera) {
    GameObject* light = Make("RedLight");
    auto* animator = light->AddComponent<Animator>();
    std::string error;
    // Two states and one bool: true moves Far to Near, false moves it back.
    auto controller = AnimatorController::Parse(R"({
        "parameters": [ { "name": "Close", "type": "bool" } ],
        "layers": [ { "name": "Base Layer", "stateMachine": { "defaultState": "Far", "states": [
            { "name": "Far", "transitions": [ { "to": "Near", "conditions": [ { "parameter": "Close", "mode": "If" } ] } ] },
            { "name": "Near", "transitions": [ { "to": "Far", "conditions": [ { "parameter": "Close", "mode": "IfNot" } ] } ] }
        ] } } ] })",
                                                "RigTest", error);
    ASSERT_TRUE(controller) << error;
    animator->SetController(controller);

    GameObject* r = Make("Rig");
    auto* rig = r->AddComponent<StateDrivenCamera>();
    auto* far = Make("Far Cam", r)->AddComponent<VirtualCamera>();
    // A bare state name matches here, without the layer in front.
    far->liveInStates = {"Far"};
    auto* near = Make("Near Cam", r)->AddComponent<VirtualCamera>();
    near->liveInStates = {"Base Layer.Near"}; // full paths work too
    rig->SetAnimatedTarget(animator);
    rig->state = "Base Layer.Near"; // ignored while the target has an animator

    // These frames let the animator enter its default state, Far, before the rig is asked.
    Frames(2);
    EXPECT_EQ(rig->LiveChild(), far);
    animator->SetBool("Close", true);
    Frames(2);
    EXPECT_EQ(rig->CurrentStateName(), "Base Layer.Near");
    EXPECT_EQ(rig->LiveChild(), near);
    // No frame runs from here on, so the rig works out the live camera at the moment of the call.
    // The field still holds the Near path set earlier, which keeps the near camera live.
    animator->SetEnabled(false);
    EXPECT_EQ(rig->LiveChild(), near) << "a disabled animator hands over to the state field";
    rig->state = "Far";
    EXPECT_EQ(rig->LiveChild(), far);
}

} // namespace
} // namespace qb::test

// The state-driven camera rig: which child camera is live, where it puts the main camera,
// and how smoothly the main camera follows a switch.
#include "TestEngine.h"

#include "platform/camera_rig/StateDrivenCamera.h"

namespace qb::test {
namespace {

// Builds a rig with two child cameras, a dog it follows and looks at, and a bomb some way off to
// switch to. Tests set `state` and the targets, run frames, and then check where the tagged main
// camera ends up.
struct CameraRigTest : EngineFixture {
    GameObject* dog = Make("Dog");
    GameObject* bomb = Make("Bomb");
    GameObject* mainCam = Make("Main Camera");
    StateDrivenCamera* rig = nullptr;
    VirtualCamera* walk = nullptr;
    VirtualCamera* close = nullptr;

    CameraRigTest() {
        mainCam->SetTag("MainCamera");
        // Twenty units away, so a jump and a glide are easy to tell apart.
        bomb->transform().SetPosition({20, 0, 0});
        GameObject* r = Make("CM StateDrivenCamera");
        rig = r->AddComponent<StateDrivenCamera>();
        // This child is added first and is the one the tests expect when no camera lists the
        // state.
        walk = Make("CM Walk", r)->AddComponent<VirtualCamera>();
        walk->liveInStates = {"Idle", "Walk"};
        walk->followOffset = {0, 2, -5};
        close = Make("CM Close", r)->AddComponent<VirtualCamera>();
        close->liveInStates = {"Bomb"};
        close->followOffset = {0, 3, 0.5f};
        rig->SetFollow(dog);
        rig->SetLookAt(dog);
    }
};

TEST_F(CameraRigTest, TheStatePicksTheLiveChildCamera) {
    struct Case {
        const char* state;
        VirtualCamera* live;
    } cases[] = {{"Walk", walk}, {"Bomb", close}, {"Idle", walk}, {"Unknown", walk}, {"", walk}};
    // Walk and Idle are both listed by the walk camera and Bomb by the close one. A state that
    // neither lists falls back to walk.
    for (const Case& c : cases) {
        rig->state = c.state;
        EXPECT_EQ(rig->LiveChild(), c.live) << c.state;
    }
    EXPECT_EQ(rig->ChildCamera("CM Close"), close) << "found by object name";
    EXPECT_EQ(rig->ChildCamera("CM Nothing"), nullptr);
    // Bomb is listed only by the camera switched off here, so the rig has to fall back to walk.
    close->gameObject().SetActive(false);
    rig->state = "Bomb";
    EXPECT_EQ(rig->LiveChild(), walk) << "an inactive camera is never live";
}

TEST_F(CameraRigTest, TheMainCameraSnapsFirstThenGlidesToTheNewLiveCamera) {
    dog->transform().SetEulerAngles({0, 90, 0}); // facing +x: "behind" is -x
    Frames(1);
    // The walk offset (0, 2, -5) turned by 90 degrees of yaw becomes (-5, 2, 0). The main camera
    // is there after a single frame in spite of the damping.
    const Vec3 behind = mainCam->transform().position();
    EXPECT_NEAR(behind.x, -5, 1e-4f);
    EXPECT_NEAR(behind.y, 2, 1e-4f);
    EXPECT_NEAR(behind.z, 0, 1e-4f);
    const Vec3 fwd = mainCam->transform().forward();
    // The dog stands at the origin, so the view from (-5, 2, 0) points along (5, -2, 0). The bound
    // allows an error of about 2.5 degrees.
    EXPECT_GT(glm::dot(fwd, glm::normalize(Vec3(5, -2, 0))), 0.999f) << "aimed at the dog";

    // The bomb takes the camera: targets and offsets as the bomb sets them.
    rig->SetFollow(bomb);
    rig->SetLookAt(bomb);
    rig->state = "Bomb";
    close->trackedObjectOffset = {0, 0, 0};
    Frames(1);
    // The virtual camera takes its new place at once, at (20, 3, 0.5). It is the main camera that
    // lags, starting about 25 units away.
    const Vec3 target = close->transform().position();
    EXPECT_NEAR(glm::distance(target, bomb->transform().position() + Vec3(0, 3, 0.5f)), 0, 1e-3f);
    const float gap1 = glm::distance(mainCam->transform().position(), target);
    EXPECT_GT(gap1, 1) << "no jump in one frame";
    EXPECT_LT(gap1, glm::distance(behind, target)) << "but on its way";
    Frames(90);
    EXPECT_LT(glm::distance(mainCam->transform().position(), target), 0.01f)
        << "settled after three seconds";

    // Back to the dog.
    rig->SetFollow(dog);
    rig->SetLookAt(dog);
    rig->state = "Walk";
    Frames(90);
    // The dog has neither moved nor turned, so the first position is valid again as the goal.
    EXPECT_LT(glm::distance(mainCam->transform().position(), behind), 0.01f);
}

TEST_F(CameraRigTest, OffsetsFollowTheTargetsTurn) {
    // Without damping one frame reaches the goal, so the position can be compared exactly.
    walk->positionDamping = 0;
    walk->aimDamping = 0;
    rig->state = "Walk";
    for (float yaw : {0.0f, 90.0f, 180.0f}) {
        dog->transform().SetEulerAngles({0, yaw, 0});
        Frames(1);
        // For example, a yaw of 180 turns the offset (0, 2, -5) into (0, 2, 5).
        const Vec3 expected = dog->transform().rotation() * Vec3(0, 2, -5);
        EXPECT_LT(glm::distance(mainCam->transform().position(), expected), 1e-3f) << "yaw " << yaw;
    }
    // The dog still faces 180 degrees. An offset that followed its turn would be ten units away
    // from the expected point.
    walk->bindingMode = VirtualCamera::BindingMode::WorldSpace;
    Frames(1);
    EXPECT_LT(glm::distance(mainCam->transform().position(), Vec3(0, 2, -5)), 1e-3f)
        << "world offset ignores the turn";
}

} // namespace
} // namespace qb::test

// Cameras: screen/world conversions and the choice of the main camera.
#include "engine/view/Camera.h"
#include "TestEngine.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

// Screen points carry pixels in x and y, counted from the bottom-left, and depth in z; the tests
// convert them to world points and rays and compare the results with hand-worked geometry. Others
// check which camera counts as the main one and how the aspect follows the screen and viewport.
// Cameras come from one helper, and the expected numbers rest on a 1280 by 720 screen until the
// aspect test changes it.
struct CameraTest : test::EngineFixture {
    // Tag and pose are set before the camera is added. The default tag makes each camera a
    // candidate for the main one; pass another tag to keep it out. Angles are in degrees.
    Camera* MakeCamera(Vec3 pos, Vec3 euler, std::string tag = "MainCamera") {
        GameObject* go = Make("Camera " + std::to_string(++count));
        go->SetTag(tag);
        go->transform().SetPosition(pos);
        go->transform().SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }
    int count = 0;
};

void ExpectNear(Vec3 a, Vec3 b, float eps, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

TEST_F(CameraTest, WorldToScreenAndBackReturnsTheSamePoint) {
    // Cameras at odd poses and viewports; points all over the view.
    struct Case {
        Vec3 pos, euler;
        Vec4 rect;
        float fov;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}, 60},
        {{3, 5, -10}, {20, 35, 0}, {0, 0, 1, 1}, 45},
        {{-2, 1, 4}, {-10, 200, 5}, {0.5f, 0.25f, 0.5f, 0.5f}, 80},
    };
    // The third case's viewport covers pixels 640 to 1280 by 180 to 540, so points such as (10,
    // 20) fall outside it and must still survive the round trip.
    const Vec3 screenPoints[] = {{640, 360, 5}, {10, 20, 1}, {1270, 710, 50}, {300, 600, 0.5f}};
    for (const Case& c : cases) {
        Camera* cam = MakeCamera(c.pos, c.euler);
        cam->rect = c.rect;
        cam->fieldOfView = c.fov;
        for (Vec3 sp : screenPoints) {
            const Vec3 world = cam->ScreenToWorldPoint(sp);
            // The depth is the distance along the camera's forward axis.
            EXPECT_NEAR(glm::dot(world - c.pos, cam->transform().forward()), sp.z, 1e-3f);
            ExpectNear(cam->WorldToScreenPoint(world), sp, 2e-2f, "round trip");
        }
    }
}

TEST_F(CameraTest, WorldToScreenPlacesKnownPoints) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    cam->fieldOfView = 90; // tan(45°) = 1: at depth d the view spans ±d vertically
    // Straight ahead: screen centre. Up by the depth: top edge. Behind: negative depth.
    ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {640, 360, 10}, 1e-3f, "centre");
    ExpectNear(cam->WorldToScreenPoint({0, 10, 10}), {640, 720, 10}, 1e-2f, "top");
    // At depth 10 the view reaches 10 up, and the aspect widens that to about 17.8 sideways.
    const float halfWidth = 10 * 1280.0f / 720.0f;
    ExpectNear(cam->WorldToScreenPoint({halfWidth, 0, 10}), {1280, 360, 10}, 1e-2f,
               "right edge is +X");
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0);
}

TEST_F(CameraTest, RayThroughTheScreenCentreIsTheViewAxis) {
    Camera* cam = MakeCamera({1, 2, 3}, {30, -45, 0});
    const Ray r = cam->ScreenPointToRay({640, 360, 0});
    ExpectNear(r.direction, cam->transform().forward(), 1e-4f, "direction");
    ExpectNear(r.origin, Vec3(1, 2, 3) + cam->transform().forward() * cam->nearClipPlane, 1e-4f,
               "origin on near plane");
    // A corner ray goes through the world point the corner shows at any depth.
    const Ray corner = cam->ScreenPointToRay({0, 0, 0});
    // Depth 40 is measured along the forward axis, so the distance along a slanted corner ray is
    // longer. Only the directions are compared for that reason.
    const Vec3 far = cam->ScreenToWorldPoint({0, 0, 40});
    const Vec3 toFar = glm::normalize(far - corner.origin);
    ExpectNear(toFar, corner.direction, 1e-3f, "corner ray");
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledTaggedOne) {
    // Made first but tagged differently, so creation order alone does not make a camera the main
    // one.
    Camera* other = MakeCamera({0, 0, 0}, {0, 0, 0}, "Untagged");
    Camera* first = MakeCamera({0, 0, 0}, {0, 0, 0});
    Camera* second = MakeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(Camera::main(), first);
    // Two ways of dropping out are tried: disabling the component here, and deactivating the whole
    // object for the second camera.
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    second->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // The tag plays no part in this list, but the disabled and the inactive camera are both left
    // out.
    EXPECT_EQ(Camera::AllOf(engine), std::vector<Camera*>{other});
}

TEST_F(CameraTest, AspectFollowsTheScreenAndViewport) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_NEAR(cam->aspect(), 1280.0f / 720.0f, 1e-5f);
    // Half the width at full height gives 640 by 720 pixels.
    cam->rect = {0, 0, 0.5f, 1};
    EXPECT_NEAR(cam->aspect(), 640.0f / 720.0f, 1e-5f);
    // No frame runs after the resize, so the aspect has to come from the current screen size when
    // it is asked for.
    engine.screen().width = 720;
    engine.screen().height = 1280;
    cam->rect = {0, 0, 1, 1};
    EXPECT_NEAR(cam->aspect(), 720.0f / 1280.0f, 1e-5f);
    EXPECT_EQ(cam->pixelRect(), (Rect{0, 0, 720, 1280}));
}

} // namespace
} // namespace qb

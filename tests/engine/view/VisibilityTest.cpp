// Visibility: renderers tell their objects when cameras start and stop seeing them.
#include "TestEngine.h"
#include "engine/core/Reflection.h"
#include "engine/view/Camera.h"
#include "engine/view/Renderer.h"
#include "engine/view/VisibilitySystem.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

/// Counts the callbacks its object receives.
struct VisibilityProbe : Component {
    int visible = 0, invisible = 0;
    void OnBecameVisible() override { ++visible; }
    void OnBecameInvisible() override { ++invisible; }
};

struct VisibilityTest : test::EngineFixture {
    VisibilityTest() {
        GameObject* camObj = Make("Main Camera");
        camObj->SetTag("MainCamera");
        cam = camObj->AddComponent<Camera>();
        box = Make("Box");
        box->transform().SetPosition({0, 0, 10});
        box->AddComponent<MeshFilter>()->kind = MeshKind::Box;
        renderer = box->AddComponent<MeshRenderer>();
        probe = box->AddComponent<VisibilityProbe>();
    }
    Camera* cam;
    GameObject* box;
    MeshRenderer* renderer;
    VisibilityProbe* probe;
};

TEST_F(VisibilityTest, CallbacksFollowTheCameraAsItTurns) {
    Frames(1);
    EXPECT_TRUE(renderer->isVisible());
    EXPECT_EQ(probe->visible, 1);
    Frames(3);
    EXPECT_EQ(probe->visible, 1) << "no repeat while it stays in view";

    cam->transform().SetEulerAngles({0, 180, 0}); // looking away
    Frames(1);
    EXPECT_FALSE(renderer->isVisible());
    EXPECT_EQ(probe->invisible, 1);

    // Turning so the box is just outside the side edge, then just inside it.
    const float halfFovX =
        glm::degrees(std::atan(std::tan(glm::radians(30.0f)) * 1280.0f / 720.0f));
    cam->transform().SetEulerAngles({0, halfFovX + 8, 0});
    Frames(1);
    EXPECT_FALSE(renderer->isVisible());
    cam->transform().SetEulerAngles({0, halfFovX, 0}); // the box's half lies inside
    Frames(1);
    EXPECT_TRUE(renderer->isVisible());
    EXPECT_EQ(probe->visible, 2);
    EXPECT_EQ(probe->invisible, 1);
}

TEST_F(VisibilityTest, RendererLeavingTheFrustumBecomesInvisible) {
    Frames(1);
    ASSERT_TRUE(renderer->isVisible());
    // Beyond the far plane, then behind the camera, then back.
    cam->farClipPlane = 5;
    Frames(1);
    EXPECT_FALSE(renderer->isVisible());
    cam->farClipPlane = 1000;
    box->transform().SetPosition({0, 0, -10});
    Frames(1);
    EXPECT_FALSE(renderer->isVisible());
    box->transform().SetPosition({0, 0, 10});
    Frames(1);
    EXPECT_TRUE(renderer->isVisible());
    EXPECT_EQ(probe->visible, 2);
    EXPECT_EQ(probe->invisible, 1);
}

TEST_F(VisibilityTest, DisabledOrInactiveRendererIsInvisible) {
    Frames(1);
    ASSERT_TRUE(renderer->isVisible());
    renderer->SetEnabled(false);
    Frames(1);
    EXPECT_FALSE(renderer->isVisible());
    EXPECT_EQ(probe->invisible, 1);
    renderer->SetEnabled(true);
    Frames(1);
    EXPECT_TRUE(renderer->isVisible());

    // Deactivating the object tells its (inactive) components too: a spawner hides its
    // animals this way and their bodies must learn they are gone from view.
    box->SetActive(false);
    Frames(1);
    EXPECT_FALSE(renderer->isVisible());
    EXPECT_EQ(probe->invisible, 2);
}

TEST_F(VisibilityTest, AnyCameraKeepsItVisible) {
    GameObject* second = Make("Second");
    Camera* cam2 = second->AddComponent<Camera>();
    second->transform().SetEulerAngles({0, 180, 0});
    Frames(1);
    cam->transform().SetEulerAngles({0, 180, 0});  // first camera looks away
    second->transform().SetEulerAngles({0, 0, 0}); // second one takes over
    Frames(1);
    EXPECT_TRUE(renderer->isVisible());
    EXPECT_EQ(probe->invisible, 0);
    cam2->SetEnabled(false);
    Frames(1);
    EXPECT_FALSE(renderer->isVisible());
    EXPECT_EQ(probe->invisible, 1);
    // With no camera at all nothing is visible.
    cam->SetEnabled(false);
    cam->transform().SetEulerAngles({0, 0, 0});
    Frames(1);
    EXPECT_FALSE(renderer->isVisible());
}

TEST_F(VisibilityTest, CallbacksMayDestroyAndCreateObjects) {
    // A component that reacts to being seen by spawning a renderer and destroying itself.
    struct Spawner : Component {
        void OnBecameVisible() override {
            GameObject* go = gameObject().engine().CreateObject("Spawned");
            go->transform().SetPosition({0, 0, 12});
            go->AddComponent<MeshFilter>()->kind = MeshKind::Sphere;
            go->AddComponent<MeshRenderer>();
            spawned = go;
            Destroy(&gameObject());
        }
        Ref<GameObject> spawned;
    };
    auto* s = box->AddComponent<Spawner>();
    Ref<GameObject> boxRef(box);
    Frames(1);
    ASSERT_FALSE(boxRef);
    Frames(1);
    EXPECT_EQ(engine.GetSystem<VisibilitySystem>()->visibleCount(), 1);
    (void)s;
}

TEST_F(VisibilityTest, BoundsFollowTheTransform) {
    box->transform().SetLocalScale({2, 4, 6});
    box->transform().SetEulerAngles({0, 90, 0});
    const BoundingBox b = renderer->bounds();
    EXPECT_NEAR(b.center.z, 10, 1e-4f);
    EXPECT_NEAR(b.extents.x, 3, 1e-4f); // z extent turned onto x
    EXPECT_NEAR(b.extents.y, 2, 1e-4f);
    EXPECT_NEAR(b.extents.z, 1, 1e-4f);
}

} // namespace
} // namespace qb

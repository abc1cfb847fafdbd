// Point lights: which few the renderer draws for a camera — lit ones that can reach what it
// sees, the nearest first, never more than asked.
#include "TestEngine.h"
#include "engine/view/Camera.h"
#include "engine/view/Light.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

struct PointLightTest : test::EngineFixture {
    PointLight* MakeLight(Vec3 at, float range = 5) {
        GameObject* go = Make("Lamp " + std::to_string(++count));
        go->transform().SetPosition(at);
        auto* l = go->AddComponent<PointLight>();
        l->range = range;
        return l;
    }
    int count = 0;
};

TEST_F(PointLightTest, NearestLitLightsFirstAndNoMoreThanAsked) {
    // A row of lamps along +x, every 10 m.
    std::vector<PointLight*> row;
    for (int i = 0; i < 12; ++i)
        row.push_back(MakeLight({10.0f * float(i), 3, 0}));
    row[1]->SetEnabled(false);             // switched off by day
    row[2]->gameObject().SetActive(false); // its post hidden
    row[3]->intensity = 0;                 // dark: costs a slot for nothing
    const auto near = PointLight::Nearest(engine, {0, 0, 0}, 4);
    ASSERT_EQ(near.size(), 4u);
    EXPECT_EQ(near[0], row[0]);
    EXPECT_EQ(near[1], row[4]);
    EXPECT_EQ(near[2], row[5]);
    EXPECT_EQ(near[3], row[6]);
    EXPECT_TRUE(PointLight::Nearest(engine, {0, 0, 0}, 0).empty());
    EXPECT_EQ(PointLight::Nearest(engine, {0, 0, 0}, 100).size(), 9u);
}

TEST_F(PointLightTest, AWideLampReachingTheViewerWinsOverACloserSmallOne) {
    PointLight* small = MakeLight({4, 0, 0}, 1);  // reach ends 3 m away
    PointLight* wide = MakeLight({-8, 0, 0}, 10); // the viewer stands in its light
    const auto near = PointLight::Nearest(engine, {0, 0, 0}, 2);
    ASSERT_EQ(near.size(), 2u);
    EXPECT_EQ(near[0], wide);
    EXPECT_EQ(near[1], small);
}

TEST_F(PointLightTest, LightsOutsideTheViewAreLeftOut) {
    GameObject* cam = Make("Camera");
    cam->transform().SetPosition({0, 2, 0}); // looking along +z
    auto* camera = cam->AddComponent<Camera>();
    camera->farClipPlane = 100;
    PointLight* ahead = MakeLight({0, 2, 20});
    MakeLight({0, 2, -30});                        // behind, out of reach of anything seen
    PointLight* beside = MakeLight({3, 2, -2}, 6); // behind the eye, but it lights the view
    const Frustum f = camera->frustum();
    const auto seen = PointLight::Nearest(engine, {0, 2, 0}, 8, &f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], beside);
    EXPECT_EQ(seen[1], ahead);
}

} // namespace
} // namespace qb

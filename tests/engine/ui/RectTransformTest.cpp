// Rectangle math: anchors, pivots, stretched sizes, canvas scaling at several screen sizes.
#include "UiFixture.h"

namespace qb::test {
namespace {

struct RectTransformTest : UiFixture {
    RectTransform* corner = nullptr;  // top-right, pivot at its own top-right
    RectTransform* stretch = nullptr; // fills the canvas less a margin
    RectTransform* inner = nullptr;   // bottom-left of `stretch`

    RectTransformTest() {
        canvas->uiScaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
        canvas->referenceResolution = {1280, 720};
        canvas->matchWidthOrHeight = 0.5f;
        corner = Element("Corner", root, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1, 1});
        stretch = Element("Stretch", root, {0, 0}, {1, 1}, {0, 0}, {-40, -20});
        inner = Element("Inner", &stretch->gameObject(), {0, 0}, {0, 0}, {5, 5}, {10, 10}, {0, 0});
    }
    void Resize(int w, int h) {
        engine.screen().width = w;
        engine.screen().height = h;
        ui.UpdateLayout();
    }
};

TEST_F(RectTransformTest, AnchorsAndPivotsPlaceRectsAtEveryScreenSize) {
    struct Case {
        int w, h;
        float scale;
    } cases[] = {{1280, 720, 1}, {2560, 1440, 2}, {640, 360, 0.5f}, {1920, 720, std::sqrt(1.5f)}};
    for (const Case& c : cases) {
        Resize(c.w, c.h);
        const float s = c.scale, W = float(c.w), H = float(c.h);
        EXPECT_NEAR(canvas->scale(), s, 1e-4f) << c.w << "x" << c.h;
        EXPECT_TRUE(RectNear(corner->screenRect(), {W - 110 * s, H - 60 * s, 100 * s, 50 * s}))
            << c.w;
        EXPECT_TRUE(RectNear(stretch->screenRect(), {20 * s, 10 * s, W - 40 * s, H - 20 * s}))
            << c.w;
        EXPECT_TRUE(RectNear(inner->screenRect(), {25 * s, 15 * s, 10 * s, 10 * s})) << c.w;
        EXPECT_NEAR(stretch->size().x, W / s - 40, 1e-3f) << "stretched size is in canvas units";
    }
}

TEST_F(RectTransformTest, SettersApplyAtOnceAndDirectTransformWritesAreAdopted) {
    inner->SetAnchoredPosition({30, 40});
    EXPECT_TRUE(RectNear(inner->screenRect(), {50, 50, 10, 10})) << "no layout pass needed";
    // Code that moves a container by its local position (relative to the parent's pivot).
    const Vec3 lp = inner->transform().localPosition();
    inner->transform().SetLocalPosition({lp.x + 100, lp.y, 7});
    ui.UpdateLayout();
    EXPECT_EQ(inner->anchoredPosition, Vec2(130, 40));
    EXPECT_FLOAT_EQ(inner->transform().localPosition().z, 7) << "z is left alone";
    // Parent size changes move anchored children with it.
    Resize(1280, 720);
    stretch->SetSizeDelta({-240, -20});
    EXPECT_TRUE(RectNear(inner->screenRect(), {120 + 130, 10 + 40, 10, 10}));
    // Edge insets anchor to the parent's top or left edge.
    inner->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 8, 20);
    EXPECT_TRUE(RectNear(inner->screenRect(), {250, 720 - 10 - 8 - 20, 10, 20}));
}

TEST_F(RectTransformTest, ScreenPointsMapIntoLocalSpace) {
    Resize(2560, 1440);
    const Vec2 local = inner->ScreenToLocal({50 + 2 * 5, 30 + 2 * 3});
    EXPECT_NEAR(local.x, 5, 1e-3f);
    EXPECT_NEAR(local.y, 3, 1e-3f);
    EXPECT_TRUE(inner->ContainsScreenPoint({55, 35}));
    EXPECT_FALSE(inner->ContainsScreenPoint({49, 35}));
}

} // namespace
} // namespace qb::test

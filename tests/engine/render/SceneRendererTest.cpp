// The GPU renderer draws a small scene into an offscreen window (SDL's offscreen driver:
// no display needed) and the picture is checked, not just the absence of errors.
#include "engine/render/SceneRenderer.h"
#include "TestEngine.h"
#include "engine/render/GlUtil.h"
#include "engine/render/OffscreenGlWindow.h"
#include "engine/view/Camera.h"
#include "engine/view/Light.h"
#include "engine/view/ParticleSystem.h"
#include "engine/view/Renderer.h"

#include <SDL.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace qb {
namespace {

constexpr int kW = 320, kH = 180;

struct SceneRendererTest : test::EngineFixture {
    SceneRendererTest() : test::EngineFixture(EngineDef{.screenWidth = kW, .screenHeight = kH}) {}
    void SetUp() override {
        if (!win.ok())
            GTEST_SKIP() << "no GL ES 3 context here: " << SDL_GetError();
        std::string error;
        ASSERT_TRUE(renderer.Init(error)) << error;
        GameObject* cam = Make("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 3, -8});
        cam->transform().LookAt({0, 0.5f, 0});
        cam->AddComponent<Camera>();
        GameObject* sun = Make("Sun");
        sun->transform().SetEulerAngles({50, 30, 0});
        sun->AddComponent<Light>();
        GameObject* ground = Make("Ground");
        ground->AddComponent<MeshFilter>()->kind = MeshKind::Plane;
        ground->GetComponent<MeshFilter>()->size = {30, 0, 30};
        ground->AddComponent<MeshRenderer>()->material = MakeMaterial({0.45f, 0.7f, 0.35f, 1});
    }
    GameObject* AddBox(Vec3 pos, MaterialRef mat) {
        GameObject* box = Make("Box");
        box->transform().SetPosition(pos);
        box->AddComponent<MeshFilter>()->kind = MeshKind::Box;
        box->AddComponent<MeshRenderer>()->material = std::move(mat);
        return box;
    }
    std::vector<uint8_t> Pixels() {
        std::vector<uint8_t> px(size_t(kW) * kH * 4);
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }
    /// Colour at a world point as drawn (screen y from the bottom, as GL reads).
    Vec3 ColourAt(const std::vector<uint8_t>& px, Vec3 world) {
        const Vec3 s = Camera::main()->WorldToScreenPoint(world);
        return PixelAt(px, int(s.x), int(s.y));
    }
    /// Colour of a pixel (y from the bottom); a point off the frame is a test error.
    Vec3 PixelAt(const std::vector<uint8_t>& px, int x, int y) {
        if (x < 0 || y < 0 || x >= kW || y >= kH) {
            ADD_FAILURE() << "point off the frame at " << x << ", " << y;
            return Vec3(-1);
        }
        const size_t i = (size_t(y) * kW + size_t(x)) * 4;
        return Vec3(px[i], px[i + 1], px[i + 2]) / 255.0f;
    }
    render::OffscreenGlWindow win{kW, kH, "test"};
    render::SceneRenderer renderer;
};

TEST_F(SceneRendererTest, DrawsSkyGroundAndABoxInTheirColours) {
    AddBox({0, 0.5f, 0}, MakeMaterial({0.9f, 0.2f, 0.15f, 1}));
    Frames(1);
    renderer.Render(engine, kW, kH);
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_GT(render::FramebufferDetail(kW, kH), 0.2f) << "a blank or one-colour frame";
    const auto px = Pixels();
    const Vec3 box = ColourAt(px, {0, 0.5f, -0.5f});
    EXPECT_GT(box.r, box.g + 0.2f) << "the red box is red";
    const Vec3 ground = ColourAt(px, {4, 0, -2});
    EXPECT_GT(ground.g, ground.r) << "the grass is green";
    const Vec3 sky = PixelAt(px, kW / 2, kH - 2); // the top edge of the frame is sky
    EXPECT_GT(sky.b, sky.r) << "the sky is blue";
}

TEST_F(SceneRendererTest, BatchesEqualMeshAndMaterialIntoOneDraw) {
    MaterialRef shared = MakeMaterial({0.8f, 0.7f, 0.5f, 1});
    for (int i = 0; i < 50; ++i)
        AddBox({float(i % 10) - 5, 0.5f, float(i / 10) * 2}, shared);
    Frames(1);
    renderer.Render(engine, kW, kH);
    const render::FrameStats& s = renderer.stats();
    EXPECT_EQ(s.batches, 2) << "ground + one batch of boxes";
    EXPECT_GE(s.instances, 40);
    // sky + two camera batches + at most two shadow batches
    EXPECT_LE(s.drawCalls, 5);
}

// Materials that differ only in colour and glossiness share one draw per mesh, each
// instance still in its own colour; a textured or unlit material keeps its own batch.
TEST_F(SceneRendererTest, MaterialsThatDifferOnlyInColourShareADraw) {
    const Color colours[] = {
        {0.9f, 0.15f, 0.1f, 1}, {0.1f, 0.8f, 0.15f, 1}, {0.15f, 0.2f, 0.9f, 1}};
    for (int i = 0; i < 3; ++i) {
        MaterialRef m = MakeMaterial(colours[i]);
        m->glossiness = 0.3f * float(i);
        AddBox({float(i) * 2 - 2, 0.5f, 0}, m);
    }
    MaterialRef unlit = MakeMaterial({0.95f, 0.9f, 0.1f, 1}, false);
    AddBox({0, 0.5f, -3}, unlit)->transform().SetLocalScale(Vec3(0.5f));
    Frames(1);
    renderer.Render(engine, kW, kH);
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const render::FrameStats& s = renderer.stats();
    EXPECT_EQ(s.batches, 3) << "the lit ground and boxes share their meshes' draws; the unlit "
                               "box has its own";
    EXPECT_EQ(s.instances, 5);
    const auto px = Pixels();
    for (int i = 0; i < 3; ++i) {
        const Vec3 c = ColourAt(px, {float(i) * 2 - 2, 0.5f, -0.5f});
        const float rgb[] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k) {
            if (k != i) {
                EXPECT_GT(rgb[i], rgb[k] + 0.15f)
                    << "box " << i << " drawn in its own colour: " << c.r << "," << c.g << ","
                    << c.b;
            }
        }
    }
    const Vec3 flat = ColourAt(px, {0, 0.5f, -3.25f});
    EXPECT_NEAR(flat.r, 0.95f, 0.03f) << "the unlit box is its colour as is";
    EXPECT_NEAR(flat.b, 0.1f, 0.03f);
}

TEST_F(SceneRendererTest, ShadowDarkensTheGroundBehindABox) {
    // The sun straight down: the box's shadow falls right under it, beside sunlit grass.
    engine.FindByPath("Sun")->transform().SetEulerAngles({90, 0, 0});
    AddBox({0, 1.5f, 0}, MakeMaterial({1, 1, 1, 1}))->transform().SetLocalScale({2, 0.2f, 2});
    Frames(1);
    renderer.Render(engine, kW, kH);
    const auto px = Pixels();
    const Vec3 shaded = ColourAt(px, {0, 0, -0.3f});
    const Vec3 lit = ColourAt(px, {3, 0, -0.3f});
    EXPECT_LT(shaded.g, lit.g * 0.8f) << "shaded " << shaded.g << " lit " << lit.g;
}

// The shadow map is drawn again only when it would come out different: a still scene keeps
// it, and each kind of change redraws it, so the picture is always the one a renderer
// drawing its map afresh would show.
TEST_F(SceneRendererTest, ShadowMapIsKeptUntilACasterOrTheSunChanges) {
    engine.FindByPath("Sun")->transform().SetEulerAngles({90, 0, 0});
    GameObject* slab = AddBox({0, 1.5f, 0}, MakeMaterial({1, 1, 1, 1}));
    slab->transform().SetLocalScale({2, 0.2f, 2});
    GameObject* post = AddBox({-3, 0.5f, 1}, MakeMaterial({0.6f, 0.5f, 0.4f, 1}));
    Frames(1);
    renderer.Render(engine, kW, kH);
    EXPECT_TRUE(renderer.stats().shadowMapDrawn) << "the first frame";
    const auto first = Pixels();
    renderer.Render(engine, kW, kH);
    EXPECT_FALSE(renderer.stats().shadowMapDrawn) << "nothing changed";
    EXPECT_EQ(Pixels(), first) << "the kept map draws the same picture";

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"a caster moved",
         [&] {
             slab->transform().SetPosition({3, 1.5f, 0});
         }},
        {"a caster turned",
         [&] {
             slab->transform().SetEulerAngles({0, 40, 0});
         }},
        {"a caster disabled", [&] { post->GetComponent<MeshRenderer>()->SetEnabled(false); }},
        {"a caster back", [&] { post->GetComponent<MeshRenderer>()->SetEnabled(true); }},
        {"a caster deactivated", [&] { slab->SetActive(false); }},
        {"a caster stops casting",
         [&] {
             slab->SetActive(true);
             post->GetComponent<MeshRenderer>()->castShadows = false;
         }},
        {"a new caster",
         [&] {
             AddBox({2, 0.5f, 2}, MakeMaterial({1, 1, 1, 1}));
         }},
        {"the sun turned",
         [&] {
             engine.FindByPath("Sun")->transform().SetEulerAngles({60, 20, 0});
         }},
        {"the camera moved",
         [&] {
             engine.FindByPath("Main Camera")->transform().SetPosition({1, 4, -9});
         }},
    };
    for (const Change& c : changes) {
        c.apply();
        Frames(1);
        renderer.Render(engine, kW, kH);
        EXPECT_TRUE(renderer.stats().shadowMapDrawn) << c.what;
        const auto kept = Pixels();
        render::SceneRenderer fresh;
        std::string error;
        ASSERT_TRUE(fresh.Init(error)) << error;
        fresh.Render(engine, kW, kH);
        EXPECT_EQ(kept, Pixels()) << c.what << ": the picture of a freshly drawn map";
        renderer.Render(engine, kW, kH);
        EXPECT_FALSE(renderer.stats().shadowMapDrawn) << c.what << ", then still";
    }
}

// With shadowRefresh 2 a moving caster's shadow is drawn every other frame: one frame
// behind at most, then where the caster is.
TEST_F(SceneRendererTest, SlowerShadowRefreshCatchesUpTheNextFrame) {
    engine.FindByPath("Sun")->transform().SetEulerAngles({90, 0, 0});
    GameObject* slab = AddBox({0, 1.5f, 0}, MakeMaterial({1, 1, 1, 1}));
    slab->transform().SetLocalScale({2, 0.2f, 2});
    render::SceneRenderer slow;
    std::string error;
    ASSERT_TRUE(slow.Init(error, {.shadowRefresh = 2})) << error;
    Frames(1);
    slow.Render(engine, kW, kH);
    EXPECT_TRUE(slow.stats().shadowMapDrawn);
    const Vec3 lit = ColourAt(Pixels(), {3, 0, -0.3f});
    slab->transform().SetPosition({3, 1.5f, 0});
    Frames(1);
    slow.Render(engine, kW, kH);
    EXPECT_FALSE(slow.stats().shadowMapDrawn) << "kept one frame while the slab moves";
    EXPECT_GT(ColourAt(Pixels(), {3, 0, -0.3f}).g, lit.g * 0.9f) << "the shadow a frame behind";
    Frames(1);
    slow.Render(engine, kW, kH);
    EXPECT_TRUE(slow.stats().shadowMapDrawn);
    const auto px = Pixels();
    EXPECT_LT(ColourAt(px, {3, 0, -0.3f}).g, lit.g * 0.8f) << "the shadow under the slab again";
    EXPECT_GT(ColourAt(px, {0, 0, -0.3f}).g, lit.g * 0.9f) << "and gone from where it was";
}

TEST_F(SceneRendererTest, DisabledRendererIsNotDrawnAndParticlesAre) {
    GameObject* box = AddBox({0, 0.5f, 0}, MakeMaterial({0.9f, 0.2f, 0.15f, 1}));
    box->GetComponent<MeshRenderer>()->SetEnabled(false);
    GameObject* fx = Make("Sparks");
    fx->transform().SetPosition({-3, 1, 0});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->burstCount = 20;
    Frames(2);
    renderer.Render(engine, kW, kH);
    const auto px = Pixels();
    const Vec3 where = ColourAt(px, {0, 0.5f, -0.5f});
    EXPECT_LT(where.r, where.g + 0.1f) << "no red box";
    EXPECT_GT(renderer.stats().particles, 0);
}

TEST_F(SceneRendererTest, ScreenshotIsAReadablePng) {
    AddBox({0, 0.5f, 0}, MakeMaterial({0.2f, 0.4f, 0.9f, 1}));
    Frames(1);
    renderer.Render(engine, kW, kH);
    const std::string file =
        (std::filesystem::temp_directory_path() / "qb_render_test.png").string();
    std::string error;
    ASSERT_TRUE(render::WriteFramebufferPng(file, kW, kH, error)) << error;
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
    std::filesystem::remove(file);
    EXPECT_FALSE(render::WriteFramebufferPng("/nonexistent-dir/x.png", kW, kH, error));
    EXPECT_FALSE(error.empty());
}

// A gradual start puts frames on screen before any program is built: the first ones are
// the sky's horizon colour, the scene is drawn once out of sight, then shown.
TEST_F(SceneRendererTest, GradualStartShowsTheSkyColourUntilTheSceneIsReady) {
    AddBox({0, 0.5f, 0}, MakeMaterial({0.9f, 0.2f, 0.15f, 1}));
    GameObject* envObj = Make("Environment");
    auto* env = envObj->AddComponent<Environment>();
    env->skyHorizonColor = {0.2f, 0.4f, 0.8f, 1};
    Frames(1);
    // Straight into the window and through the multisampled framebuffer (made on the way).
    for (int samples : {0, 4}) {
        SCOPED_TRACE("samples " + std::to_string(samples));
        render::SceneRenderer gradual;
        std::string error;
        ASSERT_TRUE(gradual.Init(error, {.gradualStart = true, .samples = samples})) << error;
        for (int frame = 0; frame < 5; ++frame) {
            EXPECT_FALSE(gradual.ready()) << "frame " << frame;
            gradual.Render(engine, kW, kH);
            ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "frame " << frame;
            EXPECT_LT(render::FramebufferDetail(kW, kH), 0.01f) << "frame " << frame;
            const Vec3 c = PixelAt(Pixels(), kW / 2, kH / 2);
            EXPECT_NEAR(c.b, 0.8f, 0.02f) << "frame " << frame;
            EXPECT_NEAR(c.r, 0.2f, 0.02f) << "frame " << frame;
        }
        EXPECT_TRUE(gradual.ready());
        gradual.Render(engine, kW, kH);
        EXPECT_GT(render::FramebufferDetail(kW, kH), 0.2f) << "the scene itself";
        const Vec3 box = ColourAt(Pixels(), {0, 0.5f, -0.5f});
        EXPECT_GT(box.r, box.g + 0.2f) << "the red box is red";
    }
}

// Multisampling draws the scene into the renderer's own framebuffer and copies it into the
// window's: the window shows the same picture (the same colours away from the edges), only
// with the edges blended, where one sample a pixel leaves hard steps.
TEST_F(SceneRendererTest, MultisampledSceneReachesTheWindowWithSmoothEdges) {
    AddBox({0, 0.5f, 0}, MakeMaterial({0.9f, 0.2f, 0.15f, 1}))
        ->transform()
        .SetEulerAngles({0, 25, 0});
    Frames(1);
    renderer.Render(engine, kW, kH);
    const auto hard = Pixels();
    render::SceneRenderer smooth;
    std::string error;
    ASSERT_TRUE(smooth.Init(error, {.samples = 4})) << error;
    LogCapture log(engine.log());
    for (int frame = 0; frame < 2; ++frame) {
        smooth.Render(engine, kW, kH);
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "frame " << frame;
        const auto soft = Pixels();
        for (Vec3 at : {Vec3(0, 0.5f, -0.5f), Vec3(4, 0, -2), Vec3(0, 6, 10)}) {
            const Vec3 a = ColourAt(hard, at), b = ColourAt(soft, at);
            EXPECT_LT(glm::length(a - b), 0.03f)
                << "frame " << frame << " at " << at.x << "," << at.y << "," << at.z;
        }
        int differing = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                differing += glm::length(PixelAt(hard, x, y) - PixelAt(soft, x, y)) > 0.03f;
        EXPECT_GT(differing, 20) << "frame " << frame << ": no edge was smoothed";
        EXPECT_LT(differing, kW * kH / 10) << "frame " << frame << ": more than the edges changed";
    }
    EXPECT_FALSE(log.Contains("without multisampling"));
}

// The cheaper tiers for slow GL draw the same picture, only coarser: the same colours where
// they are, the shadow still under the slab, the sky still above, and the drawing done at
// the smaller size (stretched to the whole frame, nothing left blank).
TEST_F(SceneRendererTest, CheaperTiersDrawTheSamePicture) {
    engine.FindByPath("Sun")->transform().SetEulerAngles({90, 0, 0});
    AddBox({0, 1.5f, 0}, MakeMaterial({1, 1, 1, 1}))->transform().SetLocalScale({2, 0.2f, 2});
    AddBox({-3, 0.5f, 0}, MakeMaterial({0.9f, 0.2f, 0.15f, 1}));
    Frames(1);
    renderer.Render(engine, kW, kH);
    const auto full = Pixels();
    struct Tier {
        int taps;
        float scale;
        bool cheap;
    };
    for (const Tier t :
         {Tier{4, 1, false}, Tier{1, 1, true}, Tier{4, 0.5f, true}, Tier{16, 0.25f, false}}) {
        const std::string what = std::to_string(t.taps) + " taps, scale " +
                                 std::to_string(t.scale) + (t.cheap ? ", cheap" : "");
        render::RenderSettings rs;
        rs.shadowTaps = t.taps;
        rs.renderScale = t.scale;
        rs.cheapFragments = t.cheap;
        rs.shadowMapSize = 1024;
        render::SceneRenderer low;
        std::string error;
        ASSERT_TRUE(low.Init(error, rs)) << what << ": " << error;
        glClearColor(1, 0, 1, 1); // magenta shows any part the tier leaves undrawn
        glClear(GL_COLOR_BUFFER_BIT);
        low.Render(engine, kW, kH);
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << what;
        const auto px = Pixels();
        double diff = 0;
        for (size_t i = 0; i < px.size(); i += 4)
            for (size_t c = 0; c < 3; ++c)
                diff += std::abs(int(px[i + c]) - int(full[i + c])) / 255.0;
        diff /= double(px.size() / 4 * 3);
        EXPECT_LT(diff, 0.06) << what << ": mean colour difference from the full tier";
        const Vec3 shaded = ColourAt(px, {0, 0, -0.3f});
        const Vec3 lit = ColourAt(px, {3, 0, -0.3f});
        EXPECT_LT(shaded.g, lit.g * 0.8f) << what << ": the slab's shadow";
        const Vec3 red = ColourAt(px, {-3, 0.5f, -0.5f});
        EXPECT_GT(red.r, red.g + 0.2f) << what << ": the red box";
        const Vec3 sky = PixelAt(px, kW / 2, kH - 2);
        EXPECT_GT(sky.b, sky.r) << what << ": the sky";
        for (const auto& [x, y] : {std::pair{0, 0}, {kW - 1, kH - 1}, {kW - 1, 0}, {0, kH - 1}}) {
            const Vec3 corner = PixelAt(px, x, y);
            EXPECT_FALSE(corner.r > 0.9f && corner.g < 0.1f && corner.b > 0.9f)
                << what << ": corner " << x << "," << y << " left undrawn";
        }
    }
}

} // namespace
} // namespace qb

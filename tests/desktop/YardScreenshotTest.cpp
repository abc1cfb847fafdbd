// The desktop game draws the yard with the dog in frame: a real frame through the offscreen
// driver, read back from the written PNG.
#include "TestEngine.h"

#include "app/desktop/Desktop.h"
#include "engine/view/Camera.h"
#include "player/PlayerMoveController.h"

#include <cstdlib>
#include <filesystem>
#include <stb_image.h>

namespace qb::test {
namespace {

// Pixels are four bytes each, top row first: with w 640, the pixel at x 2 in row 1 starts at byte
// (640 + 2) * 4 = 2568. At does no range check, so callers must clamp.
struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    Vec3 At(int x, int yFromTop) const {
        const size_t i = (size_t(yFromTop) * w + x) * 4;
        return Vec3(px[i], px[i + 1], px[i + 2]) / 255.0f;
    }
};

Image Load(const std::string& file) {
    Image img;
    int n = 0;
    // Asking for 4 channels makes stb expand the file to RGBA, the stride At relies on; n only
    // receives the file's own channel count.
    unsigned char* data = stbi_load(file.c_str(), &img.w, &img.h, &n, 4);
    if (data) {
        img.px.assign(data, data + size_t(img.w) * img.h * 4);
        stbi_image_free(data);
    }
    return img;
}

TEST(YardScreenshot, TheYardIsDrawnWithTheDogInFrame) {
    // The final 0 keeps a driver already set in the environment. Both variables must be in place
    // before SDL starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!desktop::Available())
        GTEST_SKIP() << "no GL here";
    const std::string file = (std::filesystem::temp_directory_path() / "qb-yard-test.png").string();
    // A picture left by an earlier run could otherwise pass the checks below even if this run
    // wrote none.
    std::filesystem::remove(file);
    Engine engine(EngineDef{.contentRoot = QB_TEST_CONTENT,
                            .headless = false,
                            .screenWidth = 640,
                            .screenHeight = 360});
    LogCapture log(engine.log());
    ASSERT_TRUE(engine.scenes().LoadSceneNow("Yard"));
    desktop::DesktopOptions options{
        .width = 640, .height = 360, .screenshotPath = file, .frames = 20};
    ASSERT_EQ(desktop::Run(engine, options), 0);
    const Image img = Load(file);
    ASSERT_EQ(img.w, 640);
    ASSERT_EQ(img.h, 360);

    // Not blank: many distinct colours.
    std::set<uint32_t> colours;
    // Every 37th pixel is taken, about 6,200 of 230,400, and cut to 5 bits a channel so that tiny
    // shade differences mostly merge.
    for (size_t i = 0; i < img.px.size(); i += 4 * 37)
        colours.insert(uint32_t(img.px[i] >> 3) << 10 | uint32_t(img.px[i + 1] >> 3) << 5 |
                       (img.px[i + 2] >> 3));
    EXPECT_GT(colours.size(), 200u) << "a blank or flat frame";

    // The dog: its position projects inside the frame, and the pixels there are not grass.
    auto* dog = engine.FindObjectOfType<PlayerMoveController>();
    ASSERT_NE(dog, nullptr) << "the yard's loader made the dog";
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const Vec3 p = cam->WorldToScreenPoint(dog->transform().position() + Vec3(0, 0.35f, 0));
    ASSERT_GT(p.z, 0) << "in front of the camera";
    ASSERT_TRUE(p.x >= 0 && p.x < img.w && p.y >= 0 && p.y < img.h) << p.x << ", " << p.y;
    int furLike = 0, samples = 0;
    // Five by five points around the dog; more than 25 / 3 = 8 must be fur-like, so 9 is the least
    // that passes.
    for (int dy = -6; dy <= 6; dy += 3)
        for (int dx = -10; dx <= 10; dx += 5) {
            const int x = std::clamp(int(p.x) + dx, 0, img.w - 1);
            // Screen y counts up from the bottom but image rows count down: p.y 100 gives row 259
            // before dy is added.
            const int y = std::clamp(img.h - 1 - int(p.y) + dy, 0, img.h - 1);
            const Vec3 c = img.At(x, y);
            ++samples;
            // The margin 0.08 is about 20 of 255 levels: (100, 130, 60) is grass, (120, 130, 60)
            // counts as fur.
            if (!(c.g > c.r + 0.08f && c.g > c.b)) // grass is clearly green
                ++furLike;
        }
    EXPECT_GT(furLike, samples / 3) << "the dog's pixels are there, not bare grass";
}

} // namespace
} // namespace qb::test

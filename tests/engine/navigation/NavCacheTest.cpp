/*
 * Checks that a navigation mesh saved to disk is reused when it fits the scene and baked anew when
 * it does not. The first tests work on plain values: packed bytes and file names. The fixture then
 * builds a yard in an engine with its own cache folder and bakes it repeatedly under the key
 * "Test", telling a load from a bake by counting log lines. Those counts add up until the capture
 * is cleared. The last test skips the cache file and hands saved bytes straight to a second world.
 */
#include "engine/navigation/NavCache.h"
#include "TestEngine.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <unistd.h>

namespace qb::test {

namespace fs = std::filesystem;

TEST(NavCachePacking, RoundTripsRunsAndLiteralsOfEveryLength) {
    std::mt19937 rng(3);
    std::vector<std::vector<uint8_t>> cases = {{}, {7}, {1, 2}, {5, 5}, {5, 5, 5}};
    // The lengths straddle the longest repeat: control byte 255 stands for 130 bytes, so 131 does
    // not fit one run and 260 equals two.
    for (size_t n : {127, 128, 129, 130, 131, 260, 1000})
        cases.push_back(std::vector<uint8_t>(n, 9));
    std::vector<uint8_t> noisy(5000);
    // Extra zeros, about one byte in four, scatter short repeats among the literals; the fixed
    // seed gives the same bytes on every run.
    for (uint8_t& b : noisy)
        b = uint8_t(rng() % 4 == 0 ? 0 : rng());
    cases.push_back(noisy);
    for (const auto& in : cases) {
        std::vector<uint8_t> out;
        ASSERT_TRUE(nav::Unpack(nav::Pack(in), in.size(), out)) << in.size() << " bytes";
        EXPECT_EQ(out, in);
    }
    // At 130 zeros per two-byte run, 10000 zeros need 77 runs, or 154 bytes.
    EXPECT_LT(nav::Pack(std::vector<uint8_t>(10000, 0)).size(), 200u) << "flat ground packs";
}

TEST(NavCachePacking, MalformedInputIsRefused) {
    std::vector<uint8_t> out;
    // The leading 4 announces more literal bytes than the two that follow.
    EXPECT_FALSE(nav::Unpack({4, 1, 2}, 100, out)) << "a literal run cut short";
    EXPECT_FALSE(nav::Unpack({200}, 100, out)) << "a repeat without its byte";
    EXPECT_FALSE(nav::Unpack({255, 1}, 100, out)) << "130 bytes exceed the limit of 100";
}

TEST(NavCacheFileName, NoKeyLeavesTheCacheFolder) {
    // The explicit length 3 keeps the zero byte inside the key; without it the string would end
    // after the x.
    for (std::string key :
         std::vector<std::string>{"../../etc/passwd", "/abs", "a\\b", std::string("x\0y", 3), ""}) {
        std::string name = nav::CacheFileName(key);
        EXPECT_EQ(name.find('/'), std::string::npos) << key;
        EXPECT_EQ(name.find(".."), std::string::npos) << key;
        EXPECT_EQ(name.find('\0'), std::string::npos) << key;
    }
    EXPECT_EQ(nav::CacheFileName("Park"), "Park.navmesh");
}

/// A 30 × 30 m ground with a wall across it that leaves a gap at one end, baked with the
/// cache folder in a fresh temporary folder.
struct NavCacheTest : EngineFixture {
    // Static because it runs before the base class is constructed. Process id and test name keep
    // tests running in parallel out of each other's folders.
    static EngineDef Def() {
        EngineDef d;
        d.cacheFolder = (fs::temp_directory_path() /
                         (std::string("qb-navcache-") + std::to_string(::getpid()) + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                            .string();
        // A file left by an earlier process with the same id would turn a test's first bake into a
        // load.
        fs::remove_all(d.cacheFolder);
        return d;
    }
    NavCacheTest() : EngineFixture(Def()) {
        Box("Ground", {0, -0.5f, 0}, {30, 1, 30});
        wall = Box("Wall", {-3, 1.5f, 0}, {24, 3, 1});
    }
    // The engine belongs to the base class, so it still exists here and can name the folder.
    ~NavCacheTest() override { fs::remove_all(engine.def().cacheFolder); }
    GameObject* Box(const std::string& name, Vec3 pos, Vec3 size) {
        GameObject* go = Make(name);
        go->transform().SetPosition(pos);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
    NavigationSystem& nav() { return *engine.GetSystem<NavigationSystem>(); }
    std::string CacheFile() const { return engine.def().cacheFolder + "/navmesh/Test.navmesh"; }
    // The straight line is 16 m, but the wall spans x = -15 to 9, so the way round its end is
    // about 2 * sqrt(14² + 8²) = 32 m.
    float Around() {
        float length = 0;
        EXPECT_TRUE(nav().world().PathLength({-5, 0, -8}, {-5, 0, 8}, length));
        return length;
    }
    GameObject* wall = nullptr;
};

TEST_F(NavCacheTest, ASecondLoadOfTheSameGeometryReadsTheSavedMeshAndMatchesTheBake) {
    ASSERT_TRUE(nav().Bake("Test"));
    EXPECT_EQ(capture.Count("Navigation mesh built"), 1);
    ASSERT_TRUE(fs::exists(CacheFile()));
    const int polygons = nav().world().PolygonCount();
    const float baked = Around();
    EXPECT_GT(baked, 30.0f) << "round the wall's end";

    ASSERT_TRUE(nav().Bake("Test"));
    EXPECT_EQ(capture.Count("Navigation mesh loaded"), 1);
    // Still the one from the first bake, as the capture was not cleared.
    EXPECT_EQ(capture.Count("Navigation mesh built"), 1);
    EXPECT_EQ(nav().world().PolygonCount(), polygons);
    EXPECT_FLOAT_EQ(Around(), baked) << "the loaded mesh is the baked one";
}

TEST_F(NavCacheTest, ChangedGeometryOrSettingsBakeAfresh) {
    ASSERT_TRUE(nav().Bake("Test"));
    const float before = Around();
    // Shorten the wall so the gap widens: the old file no longer describes the scene.
    wall->transform().SetPosition({-9, 1.5f, 0});
    // Centre and width change together: the left end stays at x = -15 while the right end moves
    // from 9 to -3, which cuts the way round to about 16.5 m.
    wall->GetComponent<BoxCollider>()->size = {12, 3, 1};
    ASSERT_TRUE(nav().Bake("Test"));
    EXPECT_EQ(capture.Count("Navigation mesh built"), 2);
    EXPECT_EQ(capture.Count("is out of date"), 1);
    EXPECT_LT(Around(), before) << "the new bake sees the shorter wall";

    // The wall stays as the previous bake saw it, so the settings alone differ.
    nav::BakeSettings finer;
    finer.cellSize = 0.25f;
    finer.cellHeight = 0.125f;
    ASSERT_TRUE(nav().Bake(finer, 0xFFFFFFFFu, "Test"));
    EXPECT_EQ(capture.Count("Navigation mesh built"), 3) << "other settings: another bake";
}

TEST_F(NavCacheTest, ADamagedFileIsIgnoredWithALogLineAndReplaced) {
    ASSERT_TRUE(nav().Bake("Test"));
    const float baked = Around();
    std::vector<char> bytes;
    {
        std::ifstream f(CacheFile(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(bytes.size(), 200u);
    const std::vector<std::pair<const char*, std::vector<char>>> damages = {
        {"a flipped byte",
         [&] {
             auto b = bytes;
             // XOR with a non-zero value is sure to change the byte.
             b[b.size() / 2] = char(b[b.size() / 2] ^ 0x5a);
             return b;
         }()},
        {"cut short", std::vector<char>(bytes.begin(), bytes.begin() + long(bytes.size() / 3))},
        {"not a cache file", std::vector<char>{'h', 'e', 'l', 'l', 'o'}},
    };
    for (const auto& [what, damaged] : damages) {
        {
            // The inner block closes the stream, so the damaged bytes are on disk before the bake
            // reads them.
            std::ofstream f(CacheFile(), std::ios::binary | std::ios::trunc);
            f.write(damaged.data(), std::streamsize(damaged.size()));
        }
        // Clearing here makes the counts below belong to this damage alone.
        capture.Clear();
        ASSERT_TRUE(nav().Bake("Test")) << what;
        EXPECT_EQ(capture.Count("ignored"), 1) << what;
        EXPECT_EQ(capture.Count("Navigation mesh built"), 1) << what;
        EXPECT_FLOAT_EQ(Around(), baked) << what;
    }
    capture.Clear();
    ASSERT_TRUE(nav().Bake("Test"));
    EXPECT_EQ(capture.Count("Navigation mesh loaded"), 1) << "the fresh bake replaced the file";
}

TEST_F(NavCacheTest, SavedBytesAreCheckedBeforeDetourSeesThem) {
    ASSERT_TRUE(nav().Bake());
    const nav::BakeSettings settings = nav().world().settings();
    const std::vector<uint8_t> saved = nav().world().SaveBaked();
    ASSERT_FALSE(saved.empty());
    nav::NavWorld world;
    std::string error;
    // The intact bytes must load first, so that the refusals below come from the damage. It also
    // gives the world a mesh that the first refusal has to drop.
    ASSERT_TRUE(world.LoadBaked(saved, settings, error)) << error;
    // Every truncation is refused; flipped bytes anywhere are refused or give a mesh, and
    // never read outside the data (the sanitizer build checks that).
    for (size_t cut = 0; cut < saved.size(); cut += std::max<size_t>(1, saved.size() / 97)) {
        // Starts with no bytes at all and grows in steps of about 1/97 of the size; the minimum
        // step of 1 keeps the loop moving for tiny data.
        std::vector<uint8_t> shorter(saved.begin(), saved.begin() + long(cut));
        EXPECT_FALSE(world.LoadBaked(shorter, settings, error)) << cut;
        EXPECT_FALSE(world.HasMesh());
    }
    std::mt19937 rng(11);
    for (int i = 0; i < 200; ++i) {
        std::vector<uint8_t> flipped = saved;
        flipped[rng() % flipped.size()] ^= uint8_t(1u << (rng() % 8));
        world.LoadBaked(flipped, settings, error);
    }
    nav::BakeSettings other = settings;
    // The bytes are undamaged here, so the refusal must come from the cell size.
    other.cellSize *= 2;
    EXPECT_FALSE(world.LoadBaked(saved, other, error)) << "baked with other settings";
}

} // namespace qb::test

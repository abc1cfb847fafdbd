// Every content file the game ships loads without an error: each scene of content/scenes,
// each scene of the build list, and each template under content/resources.
#include "TestEngine.h"

#include "engine/core/Content.h"

#include <filesystem>

namespace qb::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Errors(const LogCapture& log) {
    std::vector<std::string> out;
    for (auto& e : log.Entries())
        if (e.level == LogLevel::Error)
            out.push_back(e.text);
    return out;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (auto& l : lines)
        s += "\n  " + l;
    return s;
}

TEST(ShippedContent, EverySceneLoadsCleanly) {
    const fs::path root = QB_TEST_CONTENT;
    int scenes = 0;
    for (auto& entry : fs::directory_iterator(root / "scenes")) {
        if (entry.path().extension() != ".json")
            continue;
        const std::string name = entry.path().stem().string();
        Engine engine(EngineDef{.contentRoot = root.string()});
        LogCapture log(engine.log());
        EXPECT_TRUE(engine.scenes().LoadSceneNow(name)) << name << Joined(Errors(log));
        // A few frames: Awake, Start and the first updates of every component run.
        for (int i = 0; i < 5; ++i)
            engine.StepFrame();
        EXPECT_TRUE(Errors(log).empty()) << name << Joined(Errors(log));
        ++scenes;
    }
    EXPECT_GT(scenes, 0);
}

TEST(ShippedContent, TheBuildListNamesExistingScenesAndStartsAtTheStartUpScreen) {
    Engine engine(EngineDef{.contentRoot = QB_TEST_CONTENT});
    const auto& list = engine.scenes().buildList();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front(), "StartScene");
    for (auto& name : list)
        EXPECT_TRUE(engine.scenes().Exists(name)) << name;
}

TEST(ShippedContent, EveryTemplateInstantiatesCleanly) {
    const fs::path root = fs::path(QB_TEST_CONTENT) / "resources";
    int templates = 0;
    for (auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".json")
            continue;
        auto parsed = ParseContentFile(entry.path().string());
        ASSERT_TRUE(parsed->error.empty()) << parsed->error;
        if (!parsed->json.is_object() || !parsed->json.contains("object"))
            continue; // controllers, clips, mixers and materials have their own loaders and tests
        std::string path = fs::relative(entry.path(), root).replace_extension("").generic_string();
        Engine engine(EngineDef{.contentRoot = QB_TEST_CONTENT});
        engine.scenes().CreateScene("Check");
        LogCapture log(engine.log());
        EXPECT_NE(engine.resources().Instantiate(path), nullptr) << path << Joined(Errors(log));
        engine.StepFrame();
        EXPECT_TRUE(Errors(log).empty()) << path << Joined(Errors(log));
        ++templates;
    }
    EXPECT_GT(templates, 0);
}

} // namespace
} // namespace qb::test

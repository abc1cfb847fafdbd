// Recordings: any stored string survives a recording and its replay byte for byte, and the
// script's quoting reads back what it wrote.
#include "TestEngine.h"

#include "app/Recording.h"
#include "app/Scenario.h"
#include "engine/core/Script.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace qb::test {
namespace {

// Strings a profile may hold: quotes, backslashes, line breaks, control bytes, a '#' that
// would start a comment, brackets, blanks at the ends, UTF-8, nothing at all.
const std::vector<std::string> kAwkward = {
    "",
    "plain",
    "say \"woof\"",
    "\"",
    "\\",
    "ends with a backslash \\",
    "C:\\dogs\\new",
    "a \\\" b",
    "line\nbreak\r\nand\ttab",
    std::string("nul\0byte", 8),
    "\x01\x1f\x7f bytes",
    "# not a comment",
    "(1, 2, 3) [4]",
    "  blanks around  ",
    "{\"quests\":[\"bone\",\"ball\"],\"done\":true}",
    "Ümlaut, 犬, 🐕",
};

TEST(ScriptQuoting, EveryStringReadsBackAsOneTokenByteForByte) {
    for (const std::string& s : kAwkward) {
        const std::string line = "set prefs string " + ScriptQuote(s) + " " + ScriptQuote(s);
        ScriptArgs a;
        ASSERT_TRUE(ScriptCommands::Tokenize(line, a)) << line;
        ASSERT_EQ(a.size(), 5u) << line;
        EXPECT_EQ(ScriptUnquote(a[3]), s) << line;
        EXPECT_EQ(ScriptUnquote(a[4]), s) << line;
        EXPECT_EQ(ScriptQuote(s).find('\n'), std::string::npos) << "one line: " << line;
    }
    // What scripts already hold reads as before: no escapes, unknown escapes kept.
    EXPECT_EQ(ScriptUnquote("\"Wolf Den\""), "Wolf Den");
    EXPECT_EQ(ScriptUnquote("\"C:\\dir\""), "C:\\dir");
    EXPECT_EQ(ScriptUnquote("word"), "word");
    ScriptArgs a;
    EXPECT_FALSE(ScriptCommands::Tokenize("set prefs string k \"open \\\"", a));
}

struct RecordingRoundTrip : EngineFixture {
    std::string file = (std::filesystem::temp_directory_path() /
                        ("qb-recording-" + std::to_string(::getpid()) + ".scn"))
                           .string();
    ~RecordingRoundTrip() override { std::remove(file.c_str()); }
};

TEST_F(RecordingRoundTrip, StoredStringsSurviveTheRecordingAndItsReplay) {
    int n = 0;
    for (const std::string& s : kAwkward) {
        engine.settings().SetString("key " + std::to_string(n++) + " " + s, s);
        engine.settings().SetString("value " + std::to_string(n++), s);
    }
    engine.settings().SetFloat("Music", 0.1f);
    engine.settings().SetInt("GameCoins", -7);
    const auto before = engine.settings().Entries();

    SessionRecorder rec(engine, file, 3);
    rec.OnGameStart("");
    Frames(2);
    rec.Stop();
    std::string error;
    ASSERT_TRUE(rec.Write(error)) << error;

    // The replay starts from an empty throw-away store and must rebuild the same one.
    engine.settings().DeleteAll();
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    ScenarioRunner runner(engine, nullptr);
    runner.LoadText(file, text.str());
    ASSERT_TRUE(runner.RunToEnd()) << runner.error();
    const auto after = engine.settings().Entries();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].key, before[i].key);
        EXPECT_EQ(after[i].kind, before[i].kind);
        EXPECT_EQ(after[i].value, before[i].value) << before[i].key;
    }
}

TEST_F(RecordingRoundTrip, ExpectPrefsStringReadsTheEscapes) {
    engine.settings().SetString("Name", "Rex \"the\" dog\n");
    ScenarioRunner runner(engine, nullptr);
    runner.LoadText("t.scn", "expect prefs string Name == " + ScriptQuote("Rex \"the\" dog\n") +
                                 "\nexpect not prefs string Name == \"Rex \\\"the\\\" dog\"\n");
    EXPECT_TRUE(runner.RunToEnd()) << runner.error();
}

} // namespace
} // namespace qb::test

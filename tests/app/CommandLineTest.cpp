/*
 * Runs ParseCommandLine on made-up argument lists and checks its exit code, the options it fills
 * in and the text it writes to two string streams. Parse wraps each call and hands all of that
 * back in a Parsed. The tests tell three results apart: -1 to go on and run the game, 0 after
 * --help, 2 for a bad value.
 */
#include "app/CommandLine.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace qb {
namespace {

struct Parsed {
    int rc;
    CommandLine options;
    std::string out, err;
};

Parsed Parse(std::vector<std::string> args) {
    // The program name goes in front as argv[0]. This insert has to come before the pointers are
    // gathered: growing the vector afterwards could move the strings and leave argv dangling.
    args.insert(args.begin(), "quillbark");
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    Parsed p;
    std::ostringstream out, err;
    p.rc = ParseCommandLine(int(argv.size()), argv.data(), p.options, out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}

TEST(CommandLine, GoodValuesRunTheGame) {
    const std::string dir = testing::TempDir();
    const Parsed p = Parse({"--headless", "--frames", "1", "--width", "64", "--height", "720",
                            "--prefs", dir + "/q.db", "--screenshot", dir + "/shot.png",
                            "--audio-out", dir + "/out.wav", "--verbose", "--scene", "Park"});
    EXPECT_EQ(p.rc, -1) << p.err;
    EXPECT_TRUE(p.options.headless);
    EXPECT_EQ(p.options.frames, 1);
    EXPECT_EQ(p.options.width, 64);
    EXPECT_TRUE(p.options.verbose);
    EXPECT_EQ(p.options.audioOut, dir + "/out.wav");
    EXPECT_EQ(p.options.scene, "Park");
    EXPECT_EQ(Parse({"--prefs", "memory"}).rc, -1);
    // A bare file name has no folder part to look up, and it must still be accepted.
    EXPECT_EQ(Parse({"--prefs", "plain-file-here.db"}).rc, -1);
    const Parsed none = Parse({});
    EXPECT_EQ(none.rc, -1);
    EXPECT_EQ(none.options.frames, -1) << "no count: run until closed";
    EXPECT_FALSE(none.options.verbose);
}

TEST(CommandLine, BadValuesAreClearErrorsWithExitCodeTwo) {
    const std::string missing = testing::TempDir() + "/no-such-folder-qb/q.db";
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    // Width 64 passes in the test above, so 63 here pins the lower limit from the other side.
    const Case cases[] = {
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "-5"}, "--frames"},
        {{"--frames", "many"}, "--frames"},
        {{"--width", "63"}, "--width"},
        {{"--height", "10"}, "--height"},
        {{"--width", "-1280"}, "--width"},
        {{"--prefs", missing}, "does not exist"},
        {{"--prefs", testing::TempDir()}, "is a folder"},
        {{"--screenshot", missing}, "does not exist"},
        {{"--audio-out", missing}, "does not exist"},
        {{"--scenario", "no-such-script.scn"}, "no-such-script.scn"},
        {{"--no-such-option"}, "no-such-option"},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.args);
        // The first argument labels a failure, so a case needs at least one.
        EXPECT_EQ(p.rc, 2) << c.args[0];
        EXPECT_NE(p.err.find(c.mentions), std::string::npos) << p.err;
    }
    // Nothing was made for the missing folder.
    EXPECT_FALSE(std::filesystem::exists(testing::TempDir() + "/no-such-folder-qb"));
}

TEST(CommandLine, HelpListsTheOptionsAndExitsCleanly) {
    const Parsed p = Parse({"--help"});
    EXPECT_EQ(p.rc, 0);
    for (const char* option : {"--frames", "--verbose", "--audio-out", "--prefs", "--screenshot"})
        EXPECT_NE(p.out.find(option), std::string::npos) << option;
}

} // namespace
} // namespace qb

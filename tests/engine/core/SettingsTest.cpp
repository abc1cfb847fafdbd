// Stored settings: typed round trip, persistence, kill-safety and corrupt files kept aside.
#include "TestEngine.h"
#include "engine/core/StrCat.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace qb::test {
namespace {

namespace fs = std::filesystem;

// Runs SettingsStore in memory and over files in a temporary directory, comparing what one store
// writes with what a later store on the same path reads. Most file tests close or abandon the
// first store, then open a second, so the values must come from the file and not from memory. The
// kill test writes from a forked child, which reports its progress through a pipe to the parent.
// Each TempDir is declared ahead of the stores that use it, so reverse destruction closes them
// before the directory is removed.
struct TempDir {
    fs::path path;
    TempDir() {
        char tmpl[] = "/tmp/qb-settings-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string File(const char* name) const { return (path / name).string(); }
};

TEST(SettingsStore, TypedValuesRoundTripAndDefaultsApply) {
    SettingsStore s;
    EXPECT_EQ(s.GetInt("GameCoins", 200), 200);
    s.SetInt("GameCoins", 60);
    s.SetFloat("MusicValue", 0.25f);
    s.SetString("StrengthTime", "7-1336742");
    EXPECT_EQ(s.GetInt("GameCoins", 200), 60);
    EXPECT_FLOAT_EQ(s.GetFloat("MusicValue", 1), 0.25f);
    EXPECT_EQ(s.GetString("StrengthTime", "0"), "7-1336742");
    // GameCoins holds the int 60 here, so the float read must give 9.5, not a converted 60.
    EXPECT_EQ(s.GetFloat("GameCoins", 9.5f), 9.5f)
        << "a key read as another type gives the default";
    EXPECT_TRUE(s.HasKey("GameCoins"));
    s.DeleteKey("GameCoins");
    EXPECT_FALSE(s.HasKey("GameCoins"));
    s.DeleteAll();
    EXPECT_EQ(s.size(), 0u);
}

TEST(SettingsStore, ValuesSurviveReopeningAndKeysAreNeverSql) {
    TempDir dir;
    const std::string file = dir.File("s.db");
    // Pasted into a statement unescaped, this text would close the quoted value and start a second
    // command. It serves as a key and as a value, so both paths are covered.
    const std::string nasty = "x'); DROP TABLE settings; --";
    {
        SettingsStore s(file);
        ASSERT_TRUE(s.isPersistent());
        s.SetInt(nasty, 7);
        s.SetString("name", nasty);
        s.SetFloat("f", -1.5f);
        s.SetInt("gone", 1);
        s.DeleteKey("gone");
    }
    SettingsStore s(file);
    EXPECT_EQ(s.GetInt(nasty, 0), 7);
    EXPECT_EQ(s.GetString("name", ""), nasty);
    EXPECT_FLOAT_EQ(s.GetFloat("f", 0), -1.5f);
    EXPECT_FALSE(s.HasKey("gone"));
}

TEST(SettingsStore, AProcessKilledMidWriteLosesNothingItCommitted) {
    TempDir dir;
    const std::string file = dir.File("kill.db");
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipefd[0]);
        SettingsStore s(file);
        for (int i = 0;; ++i) {
            s.SetInt(StrCat("k", std::to_string(i % 500)), i);
            s.SetString("last", std::to_string(i));
            // Report only after both writes have returned: they are committed.
            if (write(pipefd[1], &i, sizeof i) != sizeof i)
                _exit(1);
        }
    }
    // The parent must drop its copy of the write end. While it stays open, the draining loop after
    // the kill would wait for more data instead of seeing the end of the pipe.
    close(pipefd[1]);
    int last = -1, got;
    while (last < 3000 && read(pipefd[0], &got, sizeof got) == sizeof got)
        last = got;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    while (read(pipefd[0], &got, sizeof got) == sizeof got)
        last = got; // anything reported before the kill is committed too
    close(pipefd[0]);
    ASSERT_GE(last, 3000);

    SettingsStore s(file);
    EXPECT_TRUE(s.quarantinedTo().empty()) << "the file stays readable";
    const int stored = std::stoi(s.GetString("last", "-1"));
    // The stored value may be ahead of the last report, because the child can die after committing
    // a write but before sending its number.
    EXPECT_GE(stored, last);
    // The last 500 numbers map to 500 different keys: for last = 3000, i runs from 2501 (k1) to
    // 3000 (k0). A key may hold more than i, since an unreported 3001 would already have
    // overwritten k1.
    for (int i = std::max(0, last - 499); i <= last; ++i)
        EXPECT_GE(s.GetInt(StrCat("k", std::to_string(i % 500)), -1), i) << i;
}

TEST(SettingsStore, ACorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
    TempDir dir;
    const std::string file = dir.File("bad.db");
    {
        std::ofstream out(file, std::ios::binary);
        // A database's first bytes, then garbage where its pages should be.
        out << std::string("SQLite format 3\0", 16) << std::string(8192, '\xee');
    }
    Engine engine;
    // The capture has to be listening before the store opens the file, or the damage message would
    // be missed.
    LogCapture log(engine.log());
    SettingsStore s(file);
    EXPECT_TRUE(s.isPersistent());
    EXPECT_FALSE(s.quarantinedTo().empty());
    EXPECT_TRUE(fs::exists(s.quarantinedTo())) << "the old file is kept, not deleted";
    EXPECT_EQ(log.Count("are damaged; kept aside"), 1);
    EXPECT_EQ(s.GetInt("GameCoins", 200), 200);
    s.SetInt("GameCoins", 5);
    SettingsStore again(file);
    EXPECT_EQ(again.GetInt("GameCoins", 0), 5) << "the fresh file works";
}

TEST(SettingsStore, TheCommitListenerHearsEveryCommittedWriteOfTheFile) {
    TempDir dir;
    SettingsStore s(dir.File("s.db"));
    std::vector<int> coinsAtCommit;
    s.SetCommitListener([&] {
        // Called after the commit: a reopened store sees the value already.
        SettingsStore other(dir.File("s.db"));
        coinsAtCommit.push_back(other.GetInt("GameCoins", -1));
    });
    s.SetInt("GameCoins", 60);
    s.SetFloat("MusicValue", 0.5f);
    s.SetString("StrengthTime", "7-1");
    s.DeleteKey("GameCoins");
    s.DeleteAll();
    // One entry for each of the five writes: three see 60, and the two deletions see the default
    // -1.
    EXPECT_EQ(coinsAtCommit, (std::vector<int>{60, 60, 60, -1, -1}));

    SettingsStore memory;
    int calls = 0;
    memory.SetCommitListener([&] { ++calls; });
    memory.SetInt("GameCoins", 1);
    memory.DeleteAll();
    EXPECT_EQ(calls, 0) << "nothing is committed anywhere for the in-memory store";
}

} // namespace
} // namespace qb::test

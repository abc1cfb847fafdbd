// Stored settings under a hostile disk: a locked, full or read-only store keeps the profile
// and the file; a path that is not our profile is refused untouched; a damaged profile is
// salvaged row by row; values of the wrong type fall back to their defaults.
#include "TestEngine.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qb::test {
namespace {

namespace fs = std::filesystem;

// A folder for one test, removed with everything in it when the test ends, even after a failed
// ASSERT.
struct TempDir {
    fs::path path;
    TempDir() {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a literal.
        char tmpl[] = "/tmp/qb-settings-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() {
        std::error_code ec;
        // The owner's rights are restored first, since a folder without write permission could not
        // be emptied. The error code keeps both calls from throwing out of a destructor.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
    std::string File(const char* name) const { return (path / name).string(); }
};

// A small file system of its own (root only), to fill up or make read-only.
struct Tmpfs {
    std::string dir;
    // Stays false when the mount is refused, and the tests then skip instead of filling the real
    // disk.
    bool mounted = false;
    explicit Tmpfs(const char* size) {
        char tmpl[] = "/tmp/qb-tmpfs-XXXXXX";
        dir = mkdtemp(tmpl);
        // The size goes to the kernel as a mount option, for example "size=512k".
        mounted =
            mount("tmpfs", dir.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
    }
    ~Tmpfs() {
        if (mounted)
            umount2(dir.c_str(), MNT_DETACH);
        rmdir(dir.c_str());
    }
    bool ReadOnly(bool on) {
        // A remount changes the flags and keeps the files. Going read-only fails while a file is
        // open for writing, so the profile has to be closed first.
        return mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | (on ? MS_RDONLY : 0), nullptr) ==
               0;
    }
    std::string File(const char* name) const { return dir + "/" + name; }
    // Writes a filler file until the disk is full.
    void Fill() {
        const int fd = open(File("filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        const std::string block(4096, 'f');
        // A full disk makes write return -1, which ends the loop. A partly written block counts as
        // progress and is followed by another try.
        while (write(fd, block.data(), block.size()) > 0) {
        }
        for (int i = 0; i < 64; ++i) // the last partial block
            if (write(fd, block.data(), 1) <= 0)
                break;
        close(fd);
    }
    // Deleting the filler gives the room back at once, as Fill has closed it.
    void Free() { fs::remove(File("filler")); }
};

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // The empty braces make the end iterator. A file that cannot be opened reads as an empty
    // string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file in a folder with its bytes (the shared-memory index excepted: SQLite may make
// one to read a file, and it holds no data).
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    // Names and bytes are compared together, so a renamed, added, removed or changed file each
    // makes two snapshots differ. The write-ahead log is included, so a write that got only that
    // far shows too.
    std::map<std::string, std::string> files;
    for (auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // Subfolders are passed over, so a test that cares about one takes a snapshot of it
        // separately. The filler is the test's own file and not part of the result.
        if (e.is_regular_file() && !name.ends_with("-shm") && name != "filler")
            files[name] = Bytes(e.path());
    }
    return files;
}

// A profile of ours with a few keys, closed cleanly.
void MakeProfile(const std::string& file, int coins = 5000) {
    // The store closes when this function returns, so the caller finds a finished file that nobody
    // holds open.
    SettingsStore s(file);
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(s.isPersistent()) << s.problem();
    s.SetInt("GameCoins", coins);
    s.SetInt("PlayerLevel", 12);
    s.SetString("StrengthTime", "7-1336742");
}

sqlite3* Connect(const std::string& file) {
    sqlite3* db = nullptr;
    // SQLite does not read the file until the first statement, so this succeeds for a damaged file
    // too. The caller has to close the connection.
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    return db;
}

void Sql(sqlite3* db, const char* sql) {
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "") << sql;
    // The message is SQLite's own allocation. It stays null on success, and freeing null does
    // nothing.
    sqlite3_free(err);
}

TEST(SettingsStoreFaults, ALockedStoreKeepsTheProfileInMemoryAndWritesThroughOnceFree) {
    TempDir dir;
    const std::string file = dir.File("p.db");
    MakeProfile(file);
    Engine engine;
    LogCapture log(engine.log());

    // Another program holds the write lock: our reads still see the profile (WAL).
    sqlite3* other = Connect(file);
    // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
    // write.
    Sql(other, "BEGIN IMMEDIATE");
    // Taken once the lock is held, so that whatever the other program did to the files is already
    // in it.
    const auto before = Snapshot(dir.path);
    {
        SettingsStore s(file);
        EXPECT_EQ(s.GetInt("GameCoins", 200), 5000) << "the profile is read, not replaced";
        for (int i = 1; i <= 50; ++i)
            s.SetInt("GameCoins", 5000 + i);
        // The failed flush must drop nothing: the last of the fifty writes, 5000 + 50, is still
        // the value read from memory.
        EXPECT_FALSE(s.Flush()) << "still locked";
        EXPECT_EQ(s.GetInt("GameCoins", 0), 5050);
        EXPECT_NE(s.problem().find("progress cannot be saved: the profile is in use"),
                  std::string::npos)
            << s.problem();
        EXPECT_EQ(Snapshot(dir.path), before) << "nothing renamed, nothing written";
        EXPECT_TRUE(s.quarantinedTo().empty());

        Sql(other, "ROLLBACK");
        // The same store object recovers, with no reopening, and its problem text is cleared
        // again.
        EXPECT_TRUE(s.Flush());
        EXPECT_TRUE(s.problem().empty());
        EXPECT_TRUE(s.isPersistent());
    }
    sqlite3_close(other);
    // A second store has nothing in memory to answer from, so 5050 can only have come from the
    // file.
    SettingsStore again(file);
    EXPECT_EQ(again.GetInt("GameCoins", 0), 5050) << "everything was written through";
    // Fifty writes and a flush met the lock, yet the player is told a single time.
    EXPECT_EQ(log.Count("progress cannot be saved"), 1) << "said once";
}

TEST(SettingsStoreFaults, AStoreLockedPastEveryWaitIsNeverRenamedNorOverwritten) {
    TempDir dir;
    const std::string file = dir.File("p.db");
    MakeProfile(file);
    Engine engine;
    LogCapture log(engine.log());

    // An exclusive lock (a backup tool, a second copy in exclusive mode): nothing can read.
    sqlite3* other = Connect(file);
    // In WAL mode BEGIN EXCLUSIVE alone still lets others read. The exclusive locking mode is what
    // shuts them out, and it has to be set before this connection first touches the file.
    Sql(other, "PRAGMA locking_mode=EXCLUSIVE");
    Sql(other, "BEGIN EXCLUSIVE");
    // Sets the value to itself, so the transaction writes without changing what the profile says.
    Sql(other, "UPDATE settings SET ivalue=ivalue WHERE key='GameCoins'");
    const auto before = Snapshot(dir.path);
    {
        SettingsStore s(file);
        EXPECT_TRUE(s.isDetached());
        // The stored 5000 cannot be read, so the caller's fallback of 200 is returned.
        EXPECT_EQ(s.GetInt("GameCoins", 200), 200) << "plays on defaults in memory";
        s.SetInt("GameCoins", 210);
        EXPECT_NE(s.problem().find("in use by another program"), std::string::npos);
        EXPECT_TRUE(s.quarantinedTo().empty());
    }
    // Compared after the store is gone, so that a late write of 210 on closing would be caught as
    // well.
    EXPECT_EQ(Snapshot(dir.path), before) << "the healthy profile is byte-identical";
    // The other program must let go before the profile can be opened normally again.
    Sql(other, "ROLLBACK");
    sqlite3_close(other);
    SettingsStore again(file);
    EXPECT_EQ(again.GetInt("GameCoins", 0), 5000) << "the defaults never overwrote it";
    EXPECT_EQ(log.Count("kept aside"), 0);
}

TEST(SettingsStoreFaults, AFullDiskAtStartKeepsTheProfileAndWritesOnceThereIsRoom) {
    Tmpfs disk("512k");
    if (!disk.mounted)
        GTEST_SKIP() << "needs root to mount a small file system";
    const std::string file = disk.File("p.db");
    MakeProfile(file);
    disk.Fill();
    Engine engine;
    LogCapture log(engine.log());
    const std::string before = Bytes(file);
    // Three starts in a row, because a store that set the file aside would leave one more copy
    // each time. Each start reads 5000 again, since the 5001 of the start before never reached the
    // disk.
    for (int start = 0; start < 3; ++start) {
        SettingsStore s(file);
        EXPECT_EQ(s.GetInt("GameCoins", 200), 5000) << "start " << start;
        s.SetInt("GameCoins", 5001 + start);
        EXPECT_TRUE(s.quarantinedTo().empty());
        EXPECT_NE(s.problem().find("the disk is full"), std::string::npos) << s.problem();
    }
    EXPECT_EQ(Bytes(file), before);
    int aside = 0;
    // Looks for any name with "corrupt" in it, which a profile set aside as damaged would carry.
    for (auto& e : fs::directory_iterator(disk.dir))
        aside += e.path().filename().string().find("corrupt") != std::string::npos;
    EXPECT_EQ(aside, 0) << "nothing renamed, nothing piles up";
    EXPECT_EQ(log.Count("kept aside"), 0);
    {
        SettingsStore s(file);
        s.SetInt("GameCoins", 5100);
        // The failed write stays queued, and the flush after Free sends that same 5100 to the
        // disk.
        EXPECT_FALSE(s.Flush());
        disk.Free();
        EXPECT_TRUE(s.Flush());
    }
    SettingsStore again(file);
    EXPECT_EQ(again.GetInt("GameCoins", 0), 5100);
}

TEST(SettingsStoreFaults, ADiskThatFillsDuringPlayLosesNoneOfTheWrites) {
    Tmpfs disk("8m");
    if (!disk.mounted)
        GTEST_SKIP() << "needs root to mount a small file system";
    const std::string file = disk.File("p.db");
    MakeProfile(file, 0);
    Engine engine;
    LogCapture log(engine.log());
    {
        SettingsStore s(file);
        ASSERT_TRUE(s.isPersistent());
        // The disk fills at write 100, so nearly all the progress of this run exists only in
        // memory until there is room again.
        for (int i = 1; i <= 16000; ++i) {
            if (i == 100)
                disk.Fill();
            s.SetInt("GameCoins", i);
            // Only 300 different names are used, so each one is overwritten many times and just
            // its last value matters.
            s.SetInt("Coin" + std::to_string(i % 300), i);
        }
        EXPECT_EQ(s.GetInt("GameCoins", 0), 16000);
        // Writes are known to be waiting, so the successful flush below has real work to do.
        EXPECT_GT(s.pendingWrites(), 0u);
        EXPECT_NE(s.problem().find("the disk is full"), std::string::npos) << s.problem();
        EXPECT_FALSE(s.Flush());
        disk.Free();
        EXPECT_TRUE(s.Flush()) << s.problem();
        EXPECT_TRUE(s.problem().empty());
    }
    SettingsStore again(file);
    EXPECT_EQ(again.GetInt("GameCoins", 0), 16000);
    // The last 300 rounds hit each name once: 15701 leaves 101 and 16000 leaves 100, so Coin101
    // must hold 15701 and Coin100 must hold 16000. An older value would mean the queue was written
    // in the wrong order or lost its end.
    for (int i = 15701; i <= 16000; ++i)
        EXPECT_EQ(again.GetInt("Coin" + std::to_string(i % 300), 0), i);
    // One line when saving stops and one when it works again, however many writes fell in between.
    EXPECT_EQ(log.Count("progress cannot be saved"), 1);
    EXPECT_EQ(log.Count("saved again"), 1);
}

TEST(SettingsStoreFaults, AReadOnlyFolderKeepsTheProfileAndSaysSoWithoutClaimingARename) {
    Tmpfs disk("1m");
    if (!disk.mounted)
        GTEST_SKIP() << "needs root to mount a small file system";
    const std::string file = disk.File("p.db");
    MakeProfile(file);
    // A read-only mount stops root as well, which permission bits would not. MakeProfile has
    // already closed the file, as the remount needs.
    ASSERT_TRUE(disk.ReadOnly(true));
    Engine engine;
    LogCapture log(engine.log());
    const auto before = Snapshot(disk.dir);
    {
        SettingsStore s(file);
        EXPECT_EQ(s.GetInt("GameCoins", 200), 5000);
        EXPECT_NE(s.problem().find("read-only"), std::string::npos) << s.problem();
        s.SetInt("GameCoins", 4000);
        // Pump gets a chance to write and cannot. The new value must remain readable and the disk
        // unchanged.
        s.Pump();
        EXPECT_EQ(s.GetInt("GameCoins", 0), 4000);
        EXPECT_EQ(Snapshot(disk.dir), before);
        // The mount becomes writable under the open store, which then has to save without being
        // made anew.
        ASSERT_TRUE(disk.ReadOnly(false));
        EXPECT_TRUE(s.Flush()) << s.problem();
    }
    EXPECT_EQ(log.Count("kept aside"), 0);
    SettingsStore again(file);
    EXPECT_EQ(again.GetInt("GameCoins", 0), 4000);
}

TEST(SettingsStoreFaults, AReadOnlyFileKeepsTheProfileAndWritesOnceWritable) {
    TempDir dir;
    const std::string file = dir.File("p.db");
    MakeProfile(file);
    // Root writes through file permissions, so the player's side runs as somebody else.
    const bool root = geteuid() == 0;
    if (root) {
        // The other user has to own both: the folder, to create SQLite's side files in it, and the
        // file, to change its mode later.
        ASSERT_EQ(chown(dir.path.c_str(), 65534, 65534), 0);
        ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    }
    // Giving up root cannot be undone, so it is done in a child process and the test program keeps
    // its rights.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (root && setuid(65534) != 0)
            _exit(2);
        // Done after the switch of user, and allowed because the child now owns the file.
        chmod(file.c_str(), 0444);
        const std::string before = Bytes(file);
        int failures = 0;
        // A failed EXPECT in the child would never reach the parent's results. Failures are
        // therefore printed and counted, and the count becomes the exit status.
        auto check = [&](bool ok, const char* what) {
            if (!ok) {
                std::fprintf(stderr, "read-only run: %s\n", what);
                ++failures;
            }
        };
        {
            Engine engine;
            LogCapture log(engine.log());
            SettingsStore s(file);
            check(s.GetInt("GameCoins", 200) == 5000, "the profile is read");
            check(s.problem().find("the profile file is read-only") != std::string::npos,
                  "the problem is shown");
            for (int i = 0; i < 10; ++i)
                s.SetInt("GameCoins", 6000 + i);
            check(!s.Flush(), "still read-only");
            // Ten writes and a flush have been tried by now, and the main file must still equal
            // the bytes read before the store opened.
            check(Bytes(file) == before, "the file is untouched");
            check(log.Count("progress cannot be saved") == 1, "said once");
            // The store is still open here, so the flush must notice the new permission by itself.
            chmod(file.c_str(), 0644);
            check(s.Flush(), "written once writable");
        }
        SettingsStore again(file);
        // 6009 is the last of the ten values, 6000 to 6009.
        check(again.GetInt("GameCoins", 0) == 6009, "everything was written");
        _exit(failures);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // False if the child was killed by a signal, in which case there is no exit status to read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks in the read-only run";
}

// Paths that are not a profile of ours: refused with a clear error, left exactly as found.
TEST(SettingsStoreFaults, APathThatIsNotOurProfileIsRefusedAndLeftUntouched) {
    struct Case {
        const char* name;
        // Builds the unwelcome path inside a fresh folder, so no case sees another's files.
        std::function<std::string(const TempDir&)> make; // returns the path to open
        const char* says;
    };
    const Case cases[] = {
        {"a folder",
         [](const TempDir& d) {
             fs::create_directories(d.path / "saves");
             // The temporary stream closes at the end of the statement, so the text is on disk
             // before the snapshot.
             std::ofstream(d.path / "saves" / "notes.txt") << "mine";
             return (d.path / "saves").string();
         },
         "is a folder"},
        {"a text file",
         [](const TempDir& d) {
             std::ofstream(d.File("notes.txt")) << "a shopping list, not a profile\n"
                                                << std::string(5000, 'x');
             return d.File("notes.txt");
         },
         "is not a profile file"},
        {"another program's database",
         [](const TempDir& d) {
             sqlite3* db = Connect(d.File("photos.db"));
             Sql(db, "CREATE TABLE photos(id INTEGER PRIMARY KEY, name TEXT)");
             Sql(db, "INSERT INTO photos(name) VALUES('beach')");
             sqlite3_close(db);
             return d.File("photos.db");
         },
         "another program's database"},
        {"a database marked by another program",
         [](const TempDir& d) {
             sqlite3* db = Connect(d.File("other.db"));
             // The table made next has the columns of a real profile, so the application id is the
             // only sign that the file belongs to somebody else. A check of the table alone would
             // accept it.
             Sql(db, "PRAGMA application_id=1234");
             Sql(db, "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT "
                     "NULL, ivalue INTEGER, fvalue REAL, svalue TEXT)");
             sqlite3_close(db);
             return d.File("other.db");
         },
         "another program's database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = c.make(dir);
        const auto before = Snapshot(dir.path);
        // The snapshot of the outer folder skips subfolders, so the folder case needs one of its
        // own. The other cases get an empty map that is not used.
        const auto inside = fs::is_directory(path) ? Snapshot(path) : decltype(before){};
        Engine engine;
        LogCapture log(engine.log());
        {
            SettingsStore s(path);
            EXPECT_TRUE(s.isDetached());
            EXPECT_NE(s.problem().find(c.says), std::string::npos) << s.problem();
            s.SetInt("GameCoins", 5);
            EXPECT_EQ(s.GetInt("GameCoins", 0), 5) << "the run goes on in memory";
        }
        EXPECT_EQ(log.Count(c.says), 1);
        // The store has closed by now, so nothing was written on the way out either.
        EXPECT_EQ(Snapshot(dir.path), before);
        if (fs::is_directory(path)) {
            EXPECT_EQ(Snapshot(path), inside);
        }
    }
}

TEST(SettingsStoreFaults, AnOrphanLogIsNeverDeletedAndANewerLogIsNotAppliedSilently) {
    TempDir dir;
    const std::string file = dir.File("p.db");
    fs::create_directories(dir.path / "copy");
    const std::string older = (dir.path / "copy" / "p.db").string();
    const std::string orphan = (dir.path / "orphan").string();
    fs::create_directories(orphan);
    {
        SettingsStore s(file);
        s.SetInt("GameCoins", 100);
        // Folds the log into the main file, so the copy taken next holds 100 without needing a
        // log.
        s.Checkpoint();
        fs::copy_file(file, older); // a backup of the profile as it is now
        // The values 101 to 120 go to the log and are not in the backup, which makes the log newer
        // than the copied file.
        for (int i = 0; i < 20; ++i)
            s.SetInt("GameCoins", 101 + i);
        // The game dies here: its log holds the last writes.
        fs::copy_file(file + "-wal", orphan + "/p.db-wal");
        // The logs are copied while the store is still open, because SQLite folds in and removes
        // the log when the last connection closes normally.
        fs::copy_file(file + "-wal", older + "-wal");
    }
    Engine engine;
    LogCapture log(engine.log());
    {
        const auto before = Snapshot(orphan);
        // Only a log lies here, with no profile beside it. Making a new p.db could cost the player
        // that log, so the store stays in memory.
        SettingsStore s(orphan + "/p.db");
        EXPECT_TRUE(s.isDetached());
        EXPECT_NE(s.problem().find("p.db-wal' holds saved progress"), std::string::npos)
            << s.problem();
        EXPECT_EQ(Snapshot(orphan), before) << "the log is kept byte for byte, no file made";
    }
    {
        // Both files are read before the store opens, since opening applies the log and changes
        // them.
        const std::string logBytes = Bytes(older + "-wal");
        const std::string dbBytes = Bytes(older);
        SettingsStore s(older);
        // The backup alone says 100, so 120 shows that the log was replayed.
        EXPECT_EQ(s.GetInt("GameCoins", 0), 120) << "the log's writes are applied";
        EXPECT_EQ(log.Count("holds writes not yet folded into the profile"), 1);
        // The old file and its log are kept together, as either one alone would not give back the
        // state before recovery.
        EXPECT_EQ(Bytes(older + ".before-recovery"), dbBytes) << "and the pair is kept";
        EXPECT_EQ(Bytes(older + ".before-recovery-wal"), logBytes);
    }
}

TEST(SettingsStoreFaults, ADamagedPageKeepsTheFileAsideAndSalvagesEveryReadableRow) {
    TempDir dir;
    const std::string file = dir.File("p.db");
    {
        SettingsStore s(file);
        // The long names spread the key index over more space, and each value equals its number,
        // so a mixed-up row would show.
        for (int i = 0; i < 306; ++i)
            s.SetInt("Quest" + std::to_string(i) + "index_" + std::string(40, 'q'), i);
    }
    // 200 flipped bytes in one page of the key index: every row is still in the table.
    int page = 0, pageSize = 0;
    {
        sqlite3* db = Connect(file);
        sqlite3_stmt* st = nullptr;
        // The page is looked up instead of assumed. A text primary key has an index of its own,
        // separate from the table that holds the rows.
        sqlite3_prepare_v2(db,
                           "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM "
                           "sqlite_master WHERE name='sqlite_autoindex_settings_1'",
                           -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        page = sqlite3_column_int(st, 0);
        pageSize = sqlite3_column_int(st, 1);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    // Page 1 holds the file header and the schema, and damage there would test something else.
    ASSERT_GT(page, 1);
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        // Pages count from 1, so page 3 of 4096 bytes begins at 8192, and the writing would start
        // at 8200. The first eight bytes of the page are left as they are.
        f.seekp(std::streamoff(page - 1) * pageSize + 8);
        for (int i = 0; i < 200; ++i)
            f.put(char(0xA5 ^ i));
    }
    // Read after the damage, so the file set aside can be compared with what the store was given.
    const std::string damaged = Bytes(file);
    Engine engine;
    LogCapture log(engine.log());
    {
        SettingsStore s(file);
        ASSERT_FALSE(s.quarantinedTo().empty());
        EXPECT_EQ(Bytes(s.quarantinedTo()), damaged) << "kept aside byte for byte";
        EXPECT_EQ(s.size(), 306u) << "every row was salvaged";
        // The fallback of -1 is not a stored value, so a lost row could not pass for a salvaged
        // one.
        EXPECT_EQ(s.GetInt("Quest305index_" + std::string(40, 'q'), -1), 305);
        EXPECT_TRUE(s.isPersistent());
        EXPECT_EQ(log.Count("306 keys salvaged"), 1);
    }
    // The second start must find a sound file, or the salvage would be repeated on each run.
    SettingsStore again(file);
    EXPECT_TRUE(again.quarantinedTo().empty()) << "the fresh profile is healthy";
    EXPECT_EQ(again.size(), 306u);
}

TEST(SettingsStoreFaults, AValueOfTheWrongTypeIsRejectedForItsKeyOnly) {
    TempDir dir;
    const std::string file = dir.File("p.db");
    MakeProfile(file);
    {
        sqlite3* db = Connect(file);
        // SQLite does not enforce column types: text that is not a number is stored as text even
        // in an INTEGER column.
        Sql(db, "UPDATE settings SET ivalue='lots' WHERE key='GameCoins'");
        // Too large for 32 bits. Cut down to them it would be 99999999999 - 23 * 4294967296 =
        // 1215752191, a believable but false level.
        Sql(db, "UPDATE settings SET ivalue=99999999999 WHERE key='PlayerLevel'");
        Sql(db, "INSERT INTO settings VALUES('MusicValue', 1, NULL, 'loud', NULL)");
        // The values fit their columns here, and it is the type number that is not accepted, so
        // the key counts as absent.
        Sql(db, "INSERT INTO settings VALUES('Odd', 7, 1, 1.0, 'x')");
        sqlite3_close(db);
    }
    Engine engine;
    LogCapture log(engine.log());
    SettingsStore s(file);
    EXPECT_EQ(s.GetInt("GameCoins", 200), 200);
    EXPECT_EQ(s.GetInt("PlayerLevel", 1), 1) << "not 1215752191";
    EXPECT_FLOAT_EQ(s.GetFloat("MusicValue", 1.0f), 1.0f);
    EXPECT_FALSE(s.HasKey("Odd"));
    EXPECT_EQ(s.GetString("StrengthTime", "0"), "7-1336742") << "the other keys are read";
    // One line for each of the four bad rows. The two good ones, of which StrengthTime is read
    // above, add none.
    EXPECT_EQ(log.Count("holds a value of the wrong type"), 4);
    // A wrong value is not a damaged file, so the profile stays in place and goes on being saved.
    EXPECT_TRUE(s.quarantinedTo().empty());
    EXPECT_TRUE(s.isPersistent());
}

} // namespace
} // namespace qb::test

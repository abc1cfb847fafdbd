#pragma once
// Stored settings: the persistent key-value store of the player's profile.
//
// Typed 32-bit ints, 32-bit floats and strings under string keys; every read passes the
// default returned when the key is absent (or holds another type). Reads come from a cache
// in memory. The file is SQLite in WAL mode.
//
// The rules, in the order they protect the player:
// - A healthy store commits every write before the write returns, so a crash of the game
//   loses nothing written; a power cut never corrupts the file (see Settings.cpp for what
//   it can lose). Writes never wait for a lock and never checkpoint the log: checkpoints
//   run in Checkpoint() (scene loads, close), which also restarts the log there, so the
//   first write after a load costs what any other write costs.
// - A store that cannot be written right now (busy, read-only, full, an I/O error) keeps
//   the profile in memory, says so once (problem(), shown on screen, and one log line),
//   retries about once a second from Pump() and writes everything through as soon as it
//   can. It never renames, deletes or rewrites the file on such conditions.
// - A path that is not a profile of ours (a folder, a file of another kind, another
//   program's database, a write-ahead log without its database) is refused with a clear
//   error and never touched; the run plays on an in-memory profile.
// - Only a profile with damaged pages is kept aside, byte for byte as it was, after every
//   row that can still be read has been salvaged into a fresh file.
// - A stored value of the wrong type (text in the integer column, a 64-bit number) is
//   rejected for its key: the default is used and one log line says so.
// Keys and values go through bound parameters only. Main thread only.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qb {

class SettingsStore {
public:
    /// In-memory store (tests); nothing touches the disk.
    SettingsStore();
    /// File store at `path` (created if missing; refused if not a profile of ours).
    explicit SettingsStore(const std::string& path);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    /// Every write is already committed; kept for callers that ask for a save.
    void Save() {}
    /// Folds the write-ahead log into the file and restarts the log. Call at scene loads,
    /// outside the frame's hot path (a few milliseconds).
    void Checkpoint();
    /// Called after every write the file has committed (the browser build then copies the
    /// file to the browser's lasting storage). Never called for the in-memory store.
    void SetCommitListener(std::function<void()> fn) { onCommit_ = std::move(fn); }

    // --- When the store cannot write ----------------------------------------------------
    /// Once a frame: retries waiting writes about once a second. Never blocks.
    void Pump();
    /// Tries to write every waiting change now; true when nothing is left waiting.
    bool Flush();
    /// "" while progress is being saved; otherwise the player's words for why it is not
    /// ("progress cannot be saved: the disk is full"), shown on screen.
    const std::string& problem() const { return problem_; }
    /// Changes kept in memory that wait to be written.
    size_t pendingWrites() const { return backlog_.size() + (clearPending_ ? 1 : 0); }

    /// Path of the file ("" for memory); path the damaged file was moved to, if any.
    const std::string& path() const { return path_; }
    const std::string& quarantinedTo() const { return quarantined_; }
    /// True while writes go straight to the file.
    bool isPersistent() const { return db_ != nullptr && pendingWrites() == 0; }
    /// True when this run never writes to the file (refused, or never read).
    bool isDetached() const { return mode_ == Mode::Detached; }
    size_t size() const { return values_.size(); }
    /// One stored value in text form: kind "int", "float" or "string"; floats written so
    /// that they read back exactly.
    struct Entry {
        std::string key, kind, value;
    };
    /// Every stored value, sorted by key (for recordings and diagnostics).
    std::vector<Entry> Entries() const;

    // --- Watching writes ---------------------------------------------------------------
    /// Told of each change of a file store: `saved` true once the change is in the file (at
    /// once, or when a waiting change is written through later), false when it could not be
    /// written and waits. The in-memory store tells nobody: nothing of it is saved.
    using WriteWatcher = std::function<void(const std::string& key, bool saved)>;
    int WatchWrites(WriteWatcher fn);
    void UnwatchWrites(int id);
    /// For tests of the failure path: while on, every write fails as on a full disk.
    void SimulateFullDisk(bool on) { simulateFull_ = on; }

    // --- Profiles kept aside -------------------------------------------------------------
    /// A profile file kept beside this one: set aside at a start that found it damaged
    /// ("<profile>.corrupt-STAMP"), or replaced by a restore ("<profile>.replaced-STAMP").
    struct KeptAside {
        std::string name; ///< the file's name in the profile's folder (never a path)
        bool damaged = false;
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0; ///< local time
    };
    /// The kept-aside profiles beside this one's file, newest first. Only plain files in
    /// the profile's own folder count (no links, nothing below or above it).
    std::vector<KeptAside> KeptAsideProfiles() const;
    /// Every row that can be read from kept-aside profile `name` (one KeptAsideProfiles
    /// lists), the file left as it is; empty with `error` when there is none to read.
    std::vector<Entry> ReadKeptAside(const std::string& name, std::string& error) const;
    /// Makes kept-aside profile `name` (one KeptAsideProfiles lists) the profile: every row
    /// that can be read from it replaces what is stored, in one transaction, after the
    /// current profile has been kept aside as "<profile>.replaced-STAMP" (`keptAs`). The
    /// kept-aside file itself stays as it is. False with `error`, and nothing changed, when
    /// the name is not listed, nothing can be read from it, or the current profile cannot
    /// be kept aside.
    bool RestoreKeptAside(const std::string& name, std::string& error,
                          std::string* keptAs = nullptr);

    /// The user's data folder for the game ($XDG_DATA_HOME/quillbark or ~/.local/share/quillbark).
    static std::string DefaultPath();

private:
    using Value = std::variant<int, float, std::string>;
    enum class Mode { Memory, File, Detached };

    void OpenFile();
    bool ReadFile(bool create);
    bool ReadImmutable();
    bool SetUpWriting(int busyMs);
    void CloseDb();
    void Refuse(const std::string& why);
    void Detach(const std::string& reason);
    void KeepAsideAndSalvage();
    void KeepCopyBeforeRecovery();
    void Trouble(int rc, int sysErrno = -1);
    void Write(std::string_view key, std::optional<Value> v);
    int Step(std::string_view key, const std::optional<Value>& v);
    void Committed();

    std::string path_;
    std::string quarantined_;
    Mode mode_ = Mode::Memory;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    int appId_ = 0;
    int readRc_ = 0;
    int readErrno_ = 0;
    std::unordered_map<std::string, Value> values_;
    /// Changes not yet on disk, in key order; an empty optional deletes the key.
    std::map<std::string, std::optional<Value>> backlog_;
    bool clearPending_ = false;
    std::string problem_;
    bool problemLogged_ = false;
    std::chrono::steady_clock::time_point lastTry_{};
    std::function<void()> onCommit_;
    void Tell(const std::string& key, bool saved);
    std::vector<std::pair<int, WriteWatcher>> watchers_;
    int nextWatcher_ = 1;
    bool simulateFull_ = false;
};

/// Static facade over the current engine's store.
struct Settings {
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static void Save();
};

} // namespace qb

#pragma once
// Stored settings: the persistent key-value store of the player's profile.
//
// Typed 32-bit ints, 32-bit floats and strings under string keys; every read passes the
// default returned when the key is absent (or holds another type). Every write is
// committed before it returns, so a crash loses nothing written; the file is SQLite in
// WAL mode and a power cut never corrupts it. Reads come from a cache in memory.
// Checkpoints of the write-ahead log run only in Checkpoint() (called at scene loads and on
// close), never inside a write, so a write never stalls a frame.
// An unreadable or corrupt file is kept aside under a new name, reported once in the log,
// and the store starts empty.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace qb {

class SettingsStore {
public:
    /// In-memory store (tests); nothing touches the disk.
    SettingsStore();
    /// File store at `path` (created if missing).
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
    /// Folds the write-ahead log into the file. Call outside the frame's hot path.
    void Checkpoint();

    /// Path of the file ("" for memory); path the corrupt file was moved to, if any.
    const std::string& path() const { return path_; }
    const std::string& quarantinedTo() const { return quarantined_; }
    bool isPersistent() const { return db_ != nullptr; }
    size_t size() const { return values_.size(); }

    /// The user's data folder for the game ($XDG_DATA_HOME/quillbark or ~/.local/share/quillbark).
    static std::string DefaultPath();

private:
    using Value = std::variant<int, float, std::string>;
    bool Open();
    void Quarantine(const std::string& why);
    void Write(std::string_view key, const Value& v);
    void Exec(const char* sql);

    std::string path_;
    std::string quarantined_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    std::unordered_map<std::string, Value> values_;
    bool writeErrorLogged_ = false;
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

#pragma once
// The stored settings' file on disk, for SettingsStore only: what a path holds, reading a
// profile out of an open connection, salvaging the rows a damaged file still holds, and the
// words the player sees when progress cannot be saved. SQLite stays behind this seam.
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace qb::settingsfile {

using Value = std::variant<int, float, std::string>;

struct Row {
    std::string key;
    Value value;
};

/// Marks a database as a profile of this game (PRAGMA application_id).
constexpr int kApplicationId = 0x51424B31;

/// What a path holds, judged from the file system and the first bytes only.
enum class PathKind {
    Missing,   ///< nothing there (a new profile may be made)
    Empty,     ///< a zero-byte file (nothing to lose)
    Database,  ///< starts like an SQLite database
    Folder,    ///< a directory
    NotAFile,  ///< a device, a socket, a pipe
    NotSqlite, ///< a file of some other kind
    OrphanLog, ///< no database (or an empty one) but a write-ahead log holding writes
};
PathKind Inspect(const std::string& path);

enum class Verdict {
    Ours,    ///< a readable profile
    Fresh,   ///< an empty database with no tables: a new profile
    Foreign, ///< somebody else's database
    Corrupt, ///< damaged pages, or our marker without our table
    Busy,    ///< locked by another connection past the wait
    Failed,  ///< could not be read for another reason (I/O, permissions)
};

struct Profile {
    Verdict verdict = Verdict::Failed;
    int rc = 0;       ///< SQLite result code of the failure
    int sysErrno = 0; ///< the operating system's error behind it, if any
    int appId = 0;    ///< the file's application id (0 in profiles older than the marker)
    std::vector<Row> rows;
    std::vector<std::string> rejected; ///< keys whose stored value has the wrong type
};

/// Reads the whole profile from an open connection: the schema marker, every row with its
/// type checked, then a quick check of the file's structure. Writes nothing.
Profile Read(sqlite3* db);

/// Every row that can still be read from a damaged database at `path` (a scratch copy:
/// SQLite may write to it). Bounded work, whatever the file holds.
std::vector<Row> Salvage(const std::string& path, std::vector<std::string>& rejected);

/// Why progress cannot be saved, in the player's words, from a SQLite result code.
std::string Reason(int rc, int sysErrno, const std::string& path);

/// `path` as an SQLite "file:" URI with `query` (for read-only fallbacks).
std::string FileUri(const std::string& path, const std::string& query);

} // namespace qb::settingsfile

/*
 * Judges whether a path holds a settings profile and gets its rows out, intact or damaged. Inspect
 * looks at the path through the file system alone; Read then queries an open connection and
 * returns a verdict with the decoded rows. Salvage opens its own connection to a damaged file and
 * collects what still decodes, through the same DecodeRow that Read uses. Reason turns an error
 * code and errno, such as those Fail stores in a Profile, into words for the player, and FileUri
 * builds a name for SQLite's URI form. No state is kept between calls; the caller owns the
 * connection given to Read.
 */
#include "engine/core/SettingsFile.h"

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sqlite3.h>
#include <unistd.h>

namespace qb::settingsfile {

namespace fs = std::filesystem;

namespace {

// A missing file or a failed size query counts as having no bytes, so callers need no separate
// error path.
bool HasBytes(const std::string& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    return !ec && size > 0;
}

// Owns one prepared statement and finalizes it at scope end; finalizing null after a failed
// prepare is harmless. Copying is disabled because two owners would finalize the same statement
// twice. `rc` keeps the prepare result for Fail.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    int rc = SQLITE_OK;
    Stmt(sqlite3* db, const char* sql) { rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Stmt() { sqlite3_finalize(s); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    bool ok() const { return rc == SQLITE_OK; }
};

// Copies the text, since SQLite's pointer lasts only until the next step, reset or finalize. The
// text call must come before the byte count: it may convert the value, and the count then matches
// the converted form. NULL becomes an empty string.
std::string ColumnText(sqlite3_stmt* s, int col) {
    auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    return t ? std::string(t, size_t(sqlite3_column_bytes(s, col))) : std::string();
}

// One row of (key, type, ivalue, fvalue, svalue) starting at column `first`. A value whose
// storage class does not match its type (text in the integer column, a 64-bit integer, a
// float beyond 32 bits) is rejected rather than read as 0 or as garbage.
enum class Decoded { Ok, Rejected, Skip };
// The key is filled in before any check on the value, so a Rejected row can still be named by its
// key. A NULL key gives Skip, as there is nothing to name.
Decoded DecodeRow(sqlite3_stmt* s, int first, Row& out) {
    if (sqlite3_column_type(s, first) == SQLITE_NULL)
        return Decoded::Skip;
    out.key = ColumnText(s, first);
    if (sqlite3_column_type(s, first + 1) != SQLITE_INTEGER)
        return Decoded::Rejected;
    switch (sqlite3_column_int64(s, first + 1)) {
    case 0: {
        if (sqlite3_column_type(s, first + 2) != SQLITE_INTEGER)
            return Decoded::Rejected;
        const sqlite3_int64 v = sqlite3_column_int64(s, first + 2);
        // The range is checked before narrowing: 2147483648 is rejected, not wrapped to a negative
        // int.
        if (v < INT32_MIN || v > INT32_MAX)
            return Decoded::Rejected;
        out.value = int(v);
        return Decoded::Ok;
    }
    case 1: {
        const int t = sqlite3_column_type(s, first + 3);
        // An integer is accepted here because it converts to a number; text, blobs and NULL are
        // not. A value such as 1e39 passes this test but fails the FLT_MAX check below, which must
        // precede the cast since an out-of-range conversion is undefined.
        if (t != SQLITE_FLOAT && t != SQLITE_INTEGER)
            return Decoded::Rejected;
        const double v = sqlite3_column_double(s, first + 3);
        if (!std::isfinite(v) || std::fabs(v) > double(FLT_MAX))
            return Decoded::Rejected;
        out.value = float(v);
        return Decoded::Ok;
    }
    case 2:
        if (sqlite3_column_type(s, first + 4) != SQLITE_TEXT)
            return Decoded::Rejected;
        out.value = ColumnText(s, first + 4);
        return Decoded::Ok;
    default:
        return Decoded::Rejected;
    }
}

// Call this while the connection is open and before another call on it, because the system errno
// is read from it. Rows gathered before the error are dropped so that a partial read cannot pass
// for a whole profile; appId and the rejected keys stay.
Profile Fail(Profile p, sqlite3* db, int rc) {
    p.rc = rc;
    p.sysErrno = sqlite3_system_errno(db);
    // The low byte is the primary code, so extended codes fall into the same class:
    // SQLITE_BUSY_SNAPSHOT, 517, masks to 5, SQLITE_BUSY.
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        p.verdict = Verdict::Busy;
    else if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
        p.verdict = Verdict::Corrupt;
    else
        p.verdict = Verdict::Failed;
    p.rows.clear();
    return p;
}

} // namespace

PathKind Inspect(const std::string& path) {
    std::error_code ec;
    const auto st = fs::status(path, ec);
    // Checked up front because a log with bytes changes the answer for both a missing and an empty
    // database file: either one becomes OrphanLog instead of a place where a new profile could
    // start.
    const bool logHasBytes = HasBytes(path + "-wal");
    if (st.type() == fs::file_type::not_found)
        return logHasBytes ? PathKind::OrphanLog : PathKind::Missing;
    if (st.type() == fs::file_type::directory)
        return PathKind::Folder;
    if (st.type() != fs::file_type::regular)
        return PathKind::NotAFile;
    const auto size = fs::file_size(path, ec);
    if (ec)
        return PathKind::Database; // let SQLite say what is wrong
    if (size == 0)
        return logHasBytes ? PathKind::OrphanLog : PathKind::Empty;
    static const char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                    'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    char head[16] = {};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return PathKind::Database; // unreadable: SQLite reports why
    in.read(head, sizeof head);
    // A file shorter than 16 bytes fails on the count, before its partly filled buffer is
    // compared. The terminating zero is part of the header and is compared too.
    if (in.gcount() != sizeof head || std::memcmp(head, kMagic, sizeof head) != 0)
        return PathKind::NotSqlite;
    return PathKind::Database;
}

// Identity is settled before content: application id, table names, columns, then rows, and last
// the page check. Each statement sits in its own block, so it is finalized before the next one is
// prepared.
Profile Read(sqlite3* db) {
    Profile p;
    {
        Stmt id(db, "PRAGMA application_id");
        if (!id.ok())
            return Fail(std::move(p), db, id.rc);
        const int rc = sqlite3_step(id.s);
        if (rc != SQLITE_ROW)
            return Fail(std::move(p), db, rc);
        p.appId = sqlite3_column_int(id.s, 0);
    }
    std::set<std::string> tables;
    {
        Stmt names(db, "SELECT name FROM sqlite_master WHERE type='table'");
        if (!names.ok())
            return Fail(std::move(p), db, names.rc);
        int rc;
        while ((rc = sqlite3_step(names.s)) == SQLITE_ROW)
            tables.insert(ColumnText(names.s, 0));
        if (rc != SQLITE_DONE)
            return Fail(std::move(p), db, rc);
    }
    const bool marked = p.appId == kApplicationId;
    if (p.appId != 0 && !marked) {
        p.verdict = Verdict::Foreign;
        return p;
    }
    if (!tables.contains("settings")) {
        // Without the settings table, a file carrying our id has lost it and is Corrupt. With id
        // 0, no tables at all means Fresh, while other tables mean the database belongs to
        // something else.
        p.verdict = marked ? Verdict::Corrupt : tables.empty() ? Verdict::Fresh : Verdict::Foreign;
        return p;
    }
    // A profile from before the marker holds our one table and nothing else.
    if (!marked && tables.size() != 1) {
        p.verdict = Verdict::Foreign;
        return p;
    }
    {
        std::set<std::string> columns;
        Stmt info(db, "PRAGMA table_info(settings)");
        if (!info.ok())
            return Fail(std::move(p), db, info.rc);
        int rc;
        while ((rc = sqlite3_step(info.s)) == SQLITE_ROW)
            columns.insert(ColumnText(info.s, 1));
        if (rc != SQLITE_DONE)
            return Fail(std::move(p), db, rc);
        for (const char* c : {"key", "type", "ivalue", "fvalue", "svalue"})
            if (!columns.contains(c)) {
                // The same missing column reads differently by marker: damage in a marked file,
                // another program's table in an unmarked one.
                p.verdict = marked ? Verdict::Corrupt : Verdict::Foreign;
                return p;
            }
    }
    {
        Stmt all(db, "SELECT key, type, ivalue, fvalue, svalue FROM settings");
        if (!all.ok())
            return Fail(std::move(p), db, all.rc);
        int rc;
        while ((rc = sqlite3_step(all.s)) == SQLITE_ROW) {
            Row row;
            switch (DecodeRow(all.s, 0, row)) {
            case Decoded::Ok:
                p.rows.push_back(std::move(row));
                break;
            case Decoded::Rejected:
                p.rejected.push_back(std::move(row.key));
                break;
            case Decoded::Skip:
                break;
            }
        }
        if (rc != SQLITE_DONE)
            return Fail(std::move(p), db, rc);
    }
    {
        Stmt check(db, "PRAGMA quick_check");
        if (!check.ok())
            return Fail(std::move(p), db, check.rc);
        const int rc = sqlite3_step(check.s);
        if (rc != SQLITE_ROW)
            return Fail(std::move(p), db, rc);
        // quick_check reports a sound database as a single row "ok"; any other first row describes
        // a problem. This return bypasses Fail, so the rows already decoded stay in the result
        // beside the Corrupt verdict.
        if (ColumnText(check.s, 0) != "ok") {
            p.verdict = Verdict::Corrupt;
            p.rc = SQLITE_CORRUPT;
            return p;
        }
    }
    p.verdict = Verdict::Ours;
    return p;
}

// Makes two passes, by rowid and then by key, sharing `seen` so that the first decodable or
// rejected row for a key decides it. An unopenable file gives an empty result. The open flags omit
// CREATE, so a missing file is not created.
std::vector<Row> Salvage(const std::string& path, std::vector<std::string>& rejected) {
    std::vector<Row> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    std::set<std::string> seen;
    auto take = [&](sqlite3_stmt* s, int first) {
        Row row;
        switch (DecodeRow(s, first, row)) {
        case Decoded::Ok:
            if (seen.insert(row.key).second)
                rows.push_back(std::move(row));
            break;
        case Decoded::Rejected:
            if (seen.insert(row.key).second)
                rejected.push_back(std::move(row.key));
            break;
        case Decoded::Skip:
            break;
        }
    };
    // The table in row order; past a damaged page, seek ever further ahead for the next
    // readable row. The work is bounded whatever the file claims.
    {
        Stmt walk(db, "SELECT rowid, key, type, ivalue, fvalue, svalue FROM settings "
                      "WHERE rowid > ?1 ORDER BY rowid");
        sqlite3_int64 after = INT64_MIN;
        sqlite3_int64 jump = 1;
        // Rows and retries both draw on the budget, which bounds the loop even if damaged pages
        // lead in circles.
        for (int budget = 1 << 20; walk.ok() && budget > 0; --budget) {
            sqlite3_reset(walk.s);
            sqlite3_bind_int64(walk.s, 1, after);
            int rc;
            bool any = false;
            while ((rc = sqlite3_step(walk.s)) == SQLITE_ROW && --budget > 0) {
                after = sqlite3_column_int64(walk.s, 0);
                take(walk.s, 1);
                any = true;
                jump = 1;
            }
            // Stops at a clean end, when no row was ever read and so no rowid exists to seek from,
            // or once the jumps have grown past 2^40.
            if (rc == SQLITE_DONE || after == INT64_MIN || jump > (sqlite3_int64(1) << 40))
                break;
            if (!any)
                jump *= 2;
            // Suppose reading fails after rowid 100: the bound moves to 101, then 103, 107 and 115
            // while nothing is found, and the first row read sets the jump back to 1. The clamp
            // prevents signed overflow near INT64_MAX.
            after = after > INT64_MAX - jump ? INT64_MAX : after + jump;
        }
    }
    // The key index, which may still lead to rows the table walk could not reach.
    {
        Stmt keys(db, "SELECT key FROM settings WHERE key > ?1 ORDER BY key");
        Stmt one(db, "SELECT key, type, ivalue, fvalue, svalue FROM settings WHERE key = ?1");
        std::string after;
        for (int budget = 1 << 16; keys.ok() && one.ok() && budget > 0; --budget) {
            sqlite3_reset(keys.s);
            // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because `after` is
            // overwritten below while still bound. Moving the bound before the row lookup also
            // means an unreadable row is passed over, not retried.
            sqlite3_bind_text(keys.s, 1, after.data(), int(after.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(keys.s) != SQLITE_ROW)
                break;
            after = ColumnText(keys.s, 0);
            if (seen.contains(after))
                continue;
            sqlite3_reset(one.s);
            sqlite3_bind_text(one.s, 1, after.data(), int(after.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(one.s) == SQLITE_ROW)
                take(one.s, 0);
        }
    }
    // Both blocks above must have ended by now: sqlite3_close refuses to close a connection that
    // still has unfinalized statements.
    sqlite3_close(db);
    return rows;
}

// The order matters. A full disk can arrive as a general I/O error with ENOSPC, so it is tested
// before the broader I/O answer. If no case fits, SQLite's own text for the code is returned.
std::string Reason(int rc, int sysErrno, const std::string& path) {
    const int primary = rc & 0xff;
    if (primary == SQLITE_FULL || rc == SQLITE_IOERR_SHMSIZE || sysErrno == ENOSPC ||
        sysErrno == EDQUOT)
        return "the disk is full";
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return "the profile is in use by another program";
    if (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || sysErrno == EROFS ||
        sysErrno == EACCES || sysErrno == EPERM) {
        const std::string dir = fs::path(path).parent_path().string();
        // The folder is probed first, since SQLite also creates its log files there. A bare file
        // name has no parent, so "." is used.
        if (access(dir.empty() ? "." : dir.c_str(), W_OK) != 0)
            return "its folder is read-only";
        // Existence is tested first, because a missing file would fail the write probe too and be
        // called read-only.
        if (access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0)
            return "the profile file is read-only";
        if (primary == SQLITE_READONLY)
            return "the profile file is read-only";
    }
    if (primary == SQLITE_CANTOPEN)
        return "the profile cannot be opened";
    if (primary == SQLITE_IOERR)
        return "the disk reported an error";
    return sqlite3_errstr(rc);
}

// Escapes each byte outside the plain set, so a "?" or "#" in a folder name cannot end the path
// early: a space becomes %20 and "?" becomes %3F. `query` is appended as given and must already be
// valid. The connection must be opened with URI names enabled.
std::string FileUri(const std::string& path, const std::string& query) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    // The unsigned type keeps bytes above 127 valid for isalnum and as table indexes: 0xC3 gives
    // "%C3", where a signed char would index below zero.
    for (unsigned char c : fs::absolute(path).string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~')
            uri += char(c);
        else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?" + query;
}

} // namespace qb::settingsfile

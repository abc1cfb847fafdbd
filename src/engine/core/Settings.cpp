// Stored settings. How a power cut is survived: the log runs with synchronous=NORMAL, so a
// commit is in the operating system's cache when the write returns (a killed game loses
// nothing) and reaches the disk at the next checkpoint (every scene load, and close). A
// power cut can therefore lose the writes made since the last scene load, never the file.
#include "engine/core/Settings.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

namespace qb {

namespace fs = std::filesystem;
using namespace settingsfile;

namespace {

// How long opening waits for another program's lock, and how often it tries.
constexpr int kOpenBusyMs = 1500;
constexpr int kOpenTries = 2;
// Waiting writes are retried this often from Pump().
constexpr auto kRetryEvery = std::chrono::seconds(1);

const char* const kCreateTable = "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT "
                                 "NULL, type INTEGER NOT NULL, ivalue INTEGER, fvalue REAL, "
                                 "svalue TEXT)";

std::string Stamp() {
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    return stamp;
}

int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

void RemoveFileSet(const std::string& base) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        fs::remove(base + suffix, ec);
}

} // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::SettingsStore(const std::string& path) : path_(path), mode_(Mode::File) {
    OpenFile();
}

SettingsStore::~SettingsStore() {
    if (mode_ == Mode::File) {
        if (db_)
            sqlite3_busy_timeout(db_, 500);
        if (!Flush())
            Log::Error("Stored settings: " + std::to_string(pendingWrites()) +
                       " changes could not be saved (" + problem_ + ")");
    }
    if (db_ && mode_ == Mode::File && pendingWrites() == 0) {
        // A clean close folds the log in and lets SQLite remove the log and index files.
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    }
    CloseDb();
}

// ---- Opening ----------------------------------------------------------------------------

void SettingsStore::OpenFile() {
    const PathKind kind = Inspect(path_);
    switch (kind) {
    case PathKind::Folder:
        return Refuse("'" + path_ + "' is a folder, not a profile");
    case PathKind::NotAFile:
        return Refuse("'" + path_ + "' is not a regular file");
    case PathKind::NotSqlite:
        return Refuse("'" + path_ + "' is not a profile file");
    case PathKind::OrphanLog:
        return Refuse("'" + path_ + "-wal' holds saved progress but its profile '" + path_ +
                      "' is missing (restore the profile beside it; the log is left as it is)");
    case PathKind::Missing: {
        std::error_code ec;
        const fs::path dir = fs::path(path_).parent_path();
        if (!dir.empty())
            fs::create_directories(dir, ec);
        break;
    }
    case PathKind::Empty:
    case PathKind::Database:
        break;
    }
    if (kind == PathKind::Database)
        KeepCopyBeforeRecovery();

    // A profile we may not write is read as it stands, so that no log or index file is
    // made beside it with its read-only permissions.
    std::error_code ec;
    if (kind == PathKind::Database && access(path_.c_str(), W_OK) != 0 &&
        fs::file_size(path_ + "-wal", ec) == 0) {
        readRc_ = SQLITE_READONLY;
        readErrno_ = errno;
        if (ReadImmutable())
            return;
    }
    Profile p;
    bool opened = false;
    for (int attempt = 0; attempt < kOpenTries; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        CloseDb();
        opened = ReadFile(kind == PathKind::Missing);
        if (!opened)
            break;
        p = Read(db_);
        if (p.verdict != Verdict::Busy)
            break;
    }
    if (!opened) {
        // Not even opened: a folder we may not write, a file we may not read.
        if (kind == PathKind::Missing) {
            Trouble(readRc_); // nothing to lose: a profile is made as soon as we can
            return;
        }
        if (!ReadImmutable())
            Detach(Reason(readRc_, readErrno_, path_));
        return;
    }

    switch (p.verdict) {
    case Verdict::Ours:
    case Verdict::Fresh:
        break;
    case Verdict::Foreign:
        CloseDb();
        return Refuse("'" + path_ + "' is another program's database, not a profile");
    case Verdict::Corrupt:
        CloseDb();
        return KeepAsideAndSalvage();
    case Verdict::Busy:
        // Locked past every wait and we could not even read: play on defaults and leave
        // the file alone, so this run's progress never overwrites the real profile.
        CloseDb();
        return Detach(Reason(p.rc, p.sysErrno, path_));
    case Verdict::Failed:
        readRc_ = p.rc;
        readErrno_ = p.sysErrno;
        CloseDb();
        if (!ReadImmutable())
            Detach(Reason(p.rc, p.sysErrno, path_));
        return;
    }
    appId_ = p.appId;
    for (auto& row : p.rows)
        values_[row.key] = std::move(row.value);
    for (auto& key : p.rejected)
        Log::Warning("Stored settings: '" + key +
                     "' holds a value of the wrong type; its default is used");
    SetUpWriting(100);
}

bool SettingsStore::ReadFile(bool create) {
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    readRc_ = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
    if (readRc_ != SQLITE_OK) {
        readErrno_ = db_ ? sqlite3_system_errno(db_) : 0;
        CloseDb();
        return false;
    }
    // Closing a connection must never fold a log into a file we have not judged yet.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db_, kOpenBusyMs);
    return true;
}

// Read-only fallback for a profile in a folder we may not write (SQLite cannot make its
// shared-memory file there): read the main file as it stands.
bool SettingsStore::ReadImmutable() {
    sqlite3* db = nullptr;
    const std::string uri = FileUri(path_, "immutable=1");
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    Profile p = Read(db);
    sqlite3_close(db);
    if (p.verdict != Verdict::Ours)
        return false;
    appId_ = p.appId;
    for (auto& row : p.rows)
        values_[row.key] = std::move(row.value);
    Trouble(readRc_ ? readRc_ : SQLITE_READONLY, readErrno_);
    return true;
}

bool SettingsStore::SetUpWriting(int busyMs) {
    if (!db_) {
        // SQLite makes its log and index files with the profile's permissions: once the
        // profile is writable again, so are they.
        std::error_code ec;
        const auto perms = fs::status(path_, ec).permissions();
        if (!ec && access(path_.c_str(), W_OK) == 0)
            for (const char* suffix : {"-wal", "-shm"})
                if (fs::exists(path_ + suffix) && access((path_ + suffix).c_str(), W_OK) != 0)
                    fs::permissions(path_ + suffix, perms, ec);
        readRc_ = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                  nullptr);
        if (readRc_ != SQLITE_OK) {
            Trouble(readRc_);
            CloseDb();
            return false;
        }
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    sqlite3_busy_timeout(db_, busyMs);
    auto fail = [this](int rc) {
        Trouble(rc);
        CloseDb();
        return false;
    };
    if (sqlite3_db_readonly(db_, "main") == 1)
        return fail(SQLITE_READONLY);
    int rc = Exec(db_, "PRAGMA journal_mode=WAL");
    if (rc != SQLITE_OK)
        return fail(rc);
    if ((rc = Exec(db_, "PRAGMA synchronous=NORMAL")) != SQLITE_OK ||
        (rc = Exec(db_, "PRAGMA wal_autocheckpoint=0")) != SQLITE_OK)
        return fail(rc);
    if ((rc = Exec(db_, kCreateTable)) != SQLITE_OK)
        return fail(rc);
    if (appId_ != kApplicationId) {
        const std::string mark = "PRAGMA application_id=" + std::to_string(kApplicationId);
        if ((rc = Exec(db_, mark.c_str())) != SQLITE_OK)
            return fail(rc);
        appId_ = kApplicationId;
    }
    if ((rc = sqlite3_prepare_v2(db_,
                                 "INSERT INTO settings(key, type, ivalue, fvalue, svalue) "
                                 "VALUES(?1, ?2, ?3, ?4, ?5) ON CONFLICT(key) DO UPDATE SET "
                                 "type=?2, ivalue=?3, fvalue=?4, svalue=?5",
                                 -1, &upsert_, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v2(db_, "DELETE FROM settings WHERE key=?1", -1, &remove_,
                                 nullptr)) != SQLITE_OK)
        return fail(rc);
    // A write on the frame path never waits for another program's lock: it is kept and
    // retried instead.
    sqlite3_busy_timeout(db_, 0);
    return true;
}

void SettingsStore::CloseDb() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    upsert_ = remove_ = nullptr;
    if (db_)
        sqlite3_close(db_);
    db_ = nullptr;
}

void SettingsStore::Refuse(const std::string& why) {
    Log::Error("Stored settings: " + why +
               "; it is left untouched and this run's progress "
               "is not saved");
    mode_ = Mode::Detached;
    problem_ = "progress cannot be saved: " + why;
    problemLogged_ = true;
}

void SettingsStore::Detach(const std::string& reason) {
    mode_ = Mode::Detached;
    problem_ = "progress cannot be saved: " + reason;
    problemLogged_ = true;
    Log::Warning("Stored settings: '" + path_ + "' could not be read (" + reason +
                 "); it is left untouched and this run plays on a profile in memory");
}

// Before SQLite folds a left-over log into the profile, the pair is copied as it was: if
// the log did not belong with this file (an older profile restored beside it), both are
// still there. One copy, replaced at the next recovery.
void SettingsStore::KeepCopyBeforeRecovery() {
    const std::string log = path_ + "-wal";
    std::error_code ec;
    const auto logSize = fs::file_size(log, ec);
    if (ec || logSize == 0)
        return;
    const std::string copy = path_ + ".before-recovery";
    const auto opts = fs::copy_options::overwrite_existing;
    if (!fs::copy_file(path_, copy, opts, ec) || !fs::copy_file(log, copy + "-wal", opts, ec)) {
        fs::remove(copy, ec);
        fs::remove(copy + "-wal", ec);
        Log::Warning("Stored settings: '" + log +
                     "' holds writes not yet folded into the profile; applying them (no "
                     "copy could be kept)");
        return;
    }
    Log::Info("Stored settings: '" + log +
              "' holds writes not yet folded into the profile; applying them (the profile and "
              "the log as they were are kept as '" +
              copy + "')");
}

void SettingsStore::KeepAsideAndSalvage() {
    std::string target = path_ + ".corrupt-" + Stamp();
    for (int n = 1; fs::exists(target); ++n)
        target = path_ + ".corrupt-" + Stamp() + "-" + std::to_string(n);
    // Salvage from a scratch copy, so the file kept aside stays exactly as it was.
    char scratchTmpl[] = "/tmp/qb-salvage-XXXXXX";
    std::vector<Row> rows;
    std::vector<std::string> rejected;
    if (const char* dir = mkdtemp(scratchTmpl)) {
        const std::string scratch = std::string(dir) + "/profile.db";
        std::error_code ec;
        if (fs::copy_file(path_, scratch, ec)) {
            if (fs::exists(path_ + "-wal"))
                fs::copy_file(path_ + "-wal", scratch + "-wal", ec);
            rows = Salvage(scratch, rejected);
        }
        RemoveFileSet(scratch);
        fs::remove_all(dir, ec);
    }
    std::error_code ec;
    fs::rename(path_, target, ec);
    if (ec) {
        // The folder does not let us move it: keep what was salvaged for this run only.
        for (auto& row : rows)
            values_[row.key] = std::move(row.value);
        Detach("the profile is damaged and cannot be replaced (" + ec.message() + ")");
        return;
    }
    for (const char* suffix : {"-wal", "-shm"})
        if (fs::exists(path_ + suffix))
            fs::rename(path_ + suffix, target + suffix, ec);
    quarantined_ = target;
    Log::Warning("Stored settings at '" + path_ + "' are damaged; kept aside as '" + target +
                 "', " + std::to_string(rows.size()) + " keys salvaged into a fresh profile");
    for (auto& key : rejected)
        Log::Warning("Stored settings: '" + key +
                     "' holds a value of the wrong type; its default is used");
    for (auto& row : rows) {
        backlog_[row.key] = row.value;
        values_[row.key] = std::move(row.value);
    }
    if (SetUpWriting(100))
        Flush();
}

// ---- Writing ----------------------------------------------------------------------------

void SettingsStore::Trouble(int rc, int sysErrno) {
    if (sysErrno < 0)
        sysErrno = db_ ? sqlite3_system_errno(db_) : 0;
    problem_ = "progress cannot be saved: " + Reason(rc, sysErrno, path_);
    if (!problemLogged_) {
        problemLogged_ = true;
        Log::Warning("Stored settings: " + problem_ +
                     "; the game keeps it in memory and tries again");
    }
}

int SettingsStore::Step(std::string_view key, const std::optional<Value>& v) {
    if (simulateFull_)
        return SQLITE_FULL;
    sqlite3_stmt* s = v ? upsert_ : remove_;
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    if (v) {
        sqlite3_bind_int(s, 2, int(v->index()));
        sqlite3_bind_null(s, 3);
        sqlite3_bind_null(s, 4);
        sqlite3_bind_null(s, 5);
        if (auto* i = std::get_if<int>(&*v))
            sqlite3_bind_int(s, 3, *i);
        else if (auto* f = std::get_if<float>(&*v))
            sqlite3_bind_double(s, 4, *f);
        else {
            auto& str = std::get<std::string>(*v);
            sqlite3_bind_text(s, 5, str.data(), int(str.size()), SQLITE_TRANSIENT);
        }
    }
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc;
}

void SettingsStore::Write(std::string_view key, std::optional<Value> v) {
    if (mode_ != Mode::File)
        return;
    FrameStats::Span span("settings write");
    // While older changes wait, a new one waits behind them, so the file never holds a
    // later change without an earlier one.
    if (db_ && pendingWrites() == 0) {
        const int rc = Step(key, v);
        if (rc == SQLITE_DONE) {
            Committed();
            Tell(std::string(key), true);
            return;
        }
        Trouble(rc);
        if ((rc & 0xff) == SQLITE_READONLY || (rc & 0xff) == SQLITE_IOERR ||
            (rc & 0xff) == SQLITE_CANTOPEN)
            CloseDb(); // reopened at the next try, once the file may be writable again
    }
    backlog_[std::string(key)] = std::move(v);
    lastTry_ = std::chrono::steady_clock::now();
    Tell(std::string(key), false);
}

bool SettingsStore::Flush() {
    if (mode_ != Mode::File)
        return mode_ == Mode::Memory;
    if (pendingWrites() == 0)
        return true;
    if (!db_ && !SetUpWriting(0))
        return false;
    int rc = Exec(db_, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK && clearPending_)
        rc = Exec(db_, "DELETE FROM settings");
    for (auto it = backlog_.begin(); rc == SQLITE_OK && it != backlog_.end(); ++it)
        if (const int s = Step(it->first, it->second); s != SQLITE_DONE)
            rc = s;
    if (rc == SQLITE_OK)
        rc = Exec(db_, "COMMIT");
    if (rc != SQLITE_OK) {
        const int sysErrno = sqlite3_system_errno(db_);
        Exec(db_, "ROLLBACK");
        Trouble(rc, sysErrno);
        const int primary = rc & 0xff;
        if (primary == SQLITE_READONLY || primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN)
            CloseDb();
        return false;
    }
    const size_t written = backlog_.size();
    std::vector<std::string> keys;
    if (!watchers_.empty())
        for (const auto& [key, value] : backlog_)
            keys.push_back(key);
    backlog_.clear();
    clearPending_ = false;
    Committed();
    for (const std::string& key : keys)
        Tell(key, true);
    if (!problem_.empty()) {
        Log::Info("Stored settings: progress is saved again (" + std::to_string(written) +
                  " waiting changes written)");
        problem_.clear();
        problemLogged_ = false;
    }
    return true;
}

void SettingsStore::Pump() {
    if (mode_ != Mode::File || pendingWrites() == 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastTry_ < kRetryEvery)
        return;
    lastTry_ = now;
    Flush();
}

void SettingsStore::Checkpoint() {
    if (mode_ != Mode::File)
        return;
    if (pendingWrites() > 0)
        Flush();
    if (!db_ || pendingWrites() > 0)
        return;
    int logFrames = 0, folded = 0;
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &folded) !=
        SQLITE_OK)
        return;
    // The first commit after a complete checkpoint restarts the log, and a restart syncs
    // it (milliseconds). Make that commit here, inside the load, with a write that changes
    // nothing: it rewrites the file's marker.
    if (logFrames > 0 && folded == logFrames) {
        const std::string mark = "PRAGMA application_id=" + std::to_string(kApplicationId);
        Exec(db_, mark.c_str());
    }
}

// ---- Reading ----------------------------------------------------------------------------

int SettingsStore::GetInt(std::string_view key, int d) const {
    auto it = values_.find(std::string(key));
    if (it == values_.end())
        return d;
    auto* v = std::get_if<int>(&it->second);
    return v ? *v : d;
}

float SettingsStore::GetFloat(std::string_view key, float d) const {
    auto it = values_.find(std::string(key));
    if (it == values_.end())
        return d;
    auto* v = std::get_if<float>(&it->second);
    return v ? *v : d;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view d) const {
    auto it = values_.find(std::string(key));
    if (it == values_.end())
        return std::string(d);
    auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(d);
}

void SettingsStore::SetInt(std::string_view key, int value) {
    values_[std::string(key)] = value;
    Write(key, Value(value));
}
void SettingsStore::SetFloat(std::string_view key, float value) {
    values_[std::string(key)] = value;
    Write(key, Value(value));
}
void SettingsStore::SetString(std::string_view key, std::string_view value) {
    Value v = std::string(value);
    values_[std::string(key)] = v;
    Write(key, std::move(v));
}

bool SettingsStore::HasKey(std::string_view key) const {
    return values_.contains(std::string(key));
}

void SettingsStore::DeleteKey(std::string_view key) {
    values_.erase(std::string(key));
    Write(key, std::nullopt);
}

void SettingsStore::DeleteAll() {
    values_.clear();
    if (mode_ != Mode::File)
        return;
    if (db_ && pendingWrites() == 0) {
        const int rc = Exec(db_, "DELETE FROM settings");
        if (rc == SQLITE_OK) {
            Committed();
            return;
        }
        Trouble(rc);
    }
    backlog_.clear();
    clearPending_ = true;
}

std::vector<SettingsStore::Entry> SettingsStore::Entries() const {
    std::vector<Entry> out;
    out.reserve(values_.size());
    for (const auto& [key, v] : values_) {
        if (auto* i = std::get_if<int>(&v)) {
            out.push_back({key, "int", std::to_string(*i)});
        } else if (auto* f = std::get_if<float>(&v)) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.9g", double(*f));
            out.push_back({key, "float", buf});
        } else {
            out.push_back({key, "string", std::get<std::string>(v)});
        }
    }
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return out;
}

void SettingsStore::Committed() {
    if (onCommit_)
        onCommit_();
}

std::string SettingsStore::DefaultPath() {
    std::string base;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        base = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        base = std::string(h) + "/.local/share";
    else
        base = ".";
    return base + "/quillbark/settings.db";
}

static SettingsStore& Cur() {
    return Engine::Current()->settings();
}
int Settings::GetInt(std::string_view k, int d) {
    return Cur().GetInt(k, d);
}
float Settings::GetFloat(std::string_view k, float d) {
    return Cur().GetFloat(k, d);
}
std::string Settings::GetString(std::string_view k, std::string_view d) {
    return Cur().GetString(k, d);
}
void Settings::SetInt(std::string_view k, int v) {
    Cur().SetInt(k, v);
}
void Settings::SetFloat(std::string_view k, float v) {
    Cur().SetFloat(k, v);
}
void Settings::SetString(std::string_view k, std::string_view v) {
    Cur().SetString(k, v);
}
bool Settings::HasKey(std::string_view k) {
    return Cur().HasKey(k);
}
void Settings::DeleteKey(std::string_view k) {
    Cur().DeleteKey(k);
}
void Settings::DeleteAll() {
    Cur().DeleteAll();
}
void Settings::Save() {
    Cur().Save();
}

} // namespace qb

#include "engine/core/Settings.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sqlite3.h>

namespace qb {

namespace fs = std::filesystem;

SettingsStore::SettingsStore() = default;

SettingsStore::SettingsStore(const std::string& path) : path_(path) {
    if (!Open()) {
        if (fs::exists(path_))
            Quarantine(sqlite3_errmsg(db_) ? sqlite3_errmsg(db_) : "unreadable");
        if (!Open()) {
            Log::Error("Stored settings: cannot open '" + path_ +
                       "'; settings will not be kept this run");
            if (db_)
                sqlite3_close(db_);
            db_ = nullptr;
            values_.clear();
        }
    }
}

SettingsStore::~SettingsStore() {
    if (db_) {
        sqlite3_finalize(upsert_);
        sqlite3_finalize(remove_);
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        sqlite3_close(db_);
    }
}

void SettingsStore::Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "error";
        sqlite3_free(err);
        throw std::runtime_error(msg);
    }
}

bool SettingsStore::Open() {
    values_.clear();
    if (!path_.empty()) {
        std::error_code ec;
        fs::path dir = fs::path(path_).parent_path();
        if (!dir.empty())
            fs::create_directories(dir, ec);
    }
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        return false;
    sqlite3_busy_timeout(db_, 2000);
    try {
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
        Exec("PRAGMA wal_autocheckpoint=0");
        Exec("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, "
             "type INTEGER NOT NULL, ivalue INTEGER, fvalue REAL, svalue TEXT)");
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK)
            return false;
        bool ok = sqlite3_step(check) == SQLITE_ROW &&
                  std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
        sqlite3_finalize(check);
        if (!ok)
            return false;
        sqlite3_stmt* all = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT key, type, ivalue, fvalue, svalue FROM settings", -1,
                               &all, nullptr) != SQLITE_OK)
            return false;
        int rc;
        while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
            std::string key = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
            switch (sqlite3_column_int(all, 1)) {
            case 0:
                values_[key] = int(sqlite3_column_int(all, 2));
                break;
            case 1:
                values_[key] = float(sqlite3_column_double(all, 3));
                break;
            default: {
                auto* t = reinterpret_cast<const char*>(sqlite3_column_text(all, 4));
                values_[key] = std::string(t ? t : "");
            }
            }
        }
        sqlite3_finalize(all);
        if (rc != SQLITE_DONE)
            return false;
        if (sqlite3_prepare_v2(
                db_,
                "INSERT INTO settings(key, type, ivalue, fvalue, svalue) VALUES(?1, ?2, ?3, ?4, "
                "?5) "
                "ON CONFLICT(key) DO UPDATE SET type=?2, ivalue=?3, fvalue=?4, svalue=?5",
                -1, &upsert_, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db_, "DELETE FROM settings WHERE key=?1", -1, &remove_, nullptr) !=
                SQLITE_OK)
            return false;
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void SettingsStore::Quarantine(const std::string& why) {
    if (db_) {
        sqlite3_finalize(upsert_);
        sqlite3_finalize(remove_);
        upsert_ = remove_ = nullptr;
        sqlite3_close(db_);
        db_ = nullptr;
    }
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string target = path_ + ".corrupt-" + stamp;
    for (int n = 1; fs::exists(target); ++n)
        target = path_ + ".corrupt-" + stamp + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path_, target, ec);
    for (const char* suffix : {"-wal", "-shm"})
        if (fs::exists(path_ + suffix))
            fs::rename(path_ + suffix, target + suffix, ec);
    quarantined_ = target;
    Log::Warning("Stored settings at '" + path_ + "' could not be read (" + why +
                 "); kept aside as '" + target + "' and starting with defaults");
}

void SettingsStore::Write(std::string_view key, const Value& v) {
    if (!db_)
        return;
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_, 2, int(v.index()));
    sqlite3_bind_null(upsert_, 3);
    sqlite3_bind_null(upsert_, 4);
    sqlite3_bind_null(upsert_, 5);
    if (auto* i = std::get_if<int>(&v))
        sqlite3_bind_int(upsert_, 3, *i);
    else if (auto* f = std::get_if<float>(&v))
        sqlite3_bind_double(upsert_, 4, *f);
    else {
        auto& s = std::get<std::string>(v);
        sqlite3_bind_text(upsert_, 5, s.data(), int(s.size()), SQLITE_TRANSIENT);
    }
    if (sqlite3_step(upsert_) != SQLITE_DONE && !writeErrorLogged_) {
        writeErrorLogged_ = true;
        Log::Error(std::string("Stored settings: write failed: ") + sqlite3_errmsg(db_));
    }
    sqlite3_reset(upsert_);
}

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
    Write(key, value);
}
void SettingsStore::SetFloat(std::string_view key, float value) {
    values_[std::string(key)] = value;
    Write(key, value);
}
void SettingsStore::SetString(std::string_view key, std::string_view value) {
    Value v = std::string(value);
    values_[std::string(key)] = v;
    Write(key, v);
}

bool SettingsStore::HasKey(std::string_view key) const {
    return values_.contains(std::string(key));
}

void SettingsStore::DeleteKey(std::string_view key) {
    values_.erase(std::string(key));
    if (!db_)
        return;
    sqlite3_reset(remove_);
    sqlite3_bind_text(remove_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_step(remove_);
    sqlite3_reset(remove_);
}

void SettingsStore::DeleteAll() {
    values_.clear();
    if (db_)
        sqlite3_exec(db_, "DELETE FROM settings", nullptr, nullptr, nullptr);
}

void SettingsStore::Checkpoint() {
    if (db_)
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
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

// The stored settings' kept-aside profiles: listing them and restoring one, and the
// watchers told of every write. (Settings.cpp holds the rest of the store.)
//
// A kept-aside file is found by reading the profile's own folder; its name is checked
// against the pattern the store writes and looked up again in that listing before it is
// used, so a name on disk (or one a caller passes) never reaches a path outside the folder,
// and a link is never followed.
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/SettingsFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sqlite3.h>
#include <stdlib.h>
#include <tuple>
#include <unordered_map>

namespace qb {

namespace fs = std::filesystem;
using namespace settingsfile;

namespace {

constexpr const char* kDamaged = ".corrupt-";
constexpr const char* kReplaced = ".replaced-";

std::string NowStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    return stamp;
}

/// "YYYYMMDD-HHMMSS" or "YYYYMMDD-HHMMSS-N" (a second file of the same second).
bool ParseStamp(std::string_view s, SettingsStore::KeptAside& k) {
    if (s.size() < 15 || s[8] != '-')
        return false;
    for (size_t i = 0; i < 15; ++i)
        if (i != 8 && (s[i] < '0' || s[i] > '9'))
            return false;
    if (s.size() > 15) {
        if (s[15] != '-' || s.size() == 16)
            return false;
        for (size_t i = 16; i < s.size(); ++i)
            if (s[i] < '0' || s[i] > '9')
                return false;
    }
    auto num = [&](size_t at, size_t n) {
        int v = 0;
        for (size_t i = at; i < at + n; ++i)
            v = v * 10 + (s[i] - '0');
        return v;
    };
    k.year = num(0, 4);
    k.month = num(4, 2);
    k.day = num(6, 2);
    k.hour = num(9, 2);
    k.minute = num(11, 2);
    k.second = num(13, 2);
    return k.month >= 1 && k.month <= 12 && k.day >= 1 && k.day <= 31 && k.hour <= 23 &&
           k.minute <= 59 && k.second <= 60;
}

/// Rows of kept-aside file `name` in `folder`, read from a scratch copy (SQLite may write
/// beside a file it opens; a damaged one is read row by row), so the file stays byte for
/// byte as it is.
std::vector<Row> ReadRows(const fs::path& folder, const std::string& name,
                          std::vector<std::string>& rejected) {
    std::vector<Row> rows;
    const fs::path source = folder / name;
    char scratchTmpl[] = "/tmp/qb-restore-XXXXXX";
    if (const char* dir = mkdtemp(scratchTmpl)) {
        const std::string scratch = std::string(dir) + "/profile.db";
        std::error_code ec;
        if (fs::copy_file(source, scratch, ec)) {
            if (fs::symlink_status(source.string() + "-wal", ec).type() == fs::file_type::regular)
                fs::copy_file(source.string() + "-wal", scratch + "-wal", ec);
            rows = Salvage(scratch, rejected);
        }
        fs::remove_all(dir, ec);
    }
    return rows;
}

bool Listed(const std::vector<SettingsStore::KeptAside>& list, const std::string& name) {
    return std::any_of(list.begin(), list.end(),
                       [&](const SettingsStore::KeptAside& k) { return k.name == name; });
}

fs::path FolderOf(const std::string& profile) {
    fs::path folder = fs::path(profile).parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

} // namespace

// ---- Watchers ------------------------------------------------------------------------------

int SettingsStore::WatchWrites(WriteWatcher fn) {
    const int id = nextWatcher_++;
    watchers_.emplace_back(id, std::move(fn));
    return id;
}

void SettingsStore::UnwatchWrites(int id) {
    std::erase_if(watchers_, [id](const auto& w) { return w.first == id; });
}

void SettingsStore::Tell(const std::string& key, bool saved) {
    // A watcher may stop watching (or start another) while it is told.
    const auto list = watchers_;
    for (const auto& [id, fn] : list)
        if (fn)
            fn(key, saved);
}

// ---- Kept-aside profiles ---------------------------------------------------------------------

std::vector<SettingsStore::KeptAside> SettingsStore::KeptAsideProfiles() const {
    std::vector<KeptAside> out;
    if (path_.empty())
        return out;
    const fs::path profile(path_);
    const std::string base = profile.filename().string();
    const fs::path folder = FolderOf(path_);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        KeptAside k;
        std::string_view rest;
        if (name.starts_with(base + kDamaged)) {
            k.damaged = true;
            rest = std::string_view(name).substr(base.size() + std::string_view(kDamaged).size());
        } else if (name.starts_with(base + kReplaced)) {
            rest = std::string_view(name).substr(base.size() + std::string_view(kReplaced).size());
        } else {
            continue;
        }
        // The pattern leaves no room for a separator, "..", or a log beside the file.
        if (!ParseStamp(rest, k))
            continue;
        std::error_code sec;
        if (fs::symlink_status(it->path(), sec).type() != fs::file_type::regular || sec)
            continue;
        k.name = name;
        out.push_back(std::move(k));
    }
    std::sort(out.begin(), out.end(), [](const KeptAside& a, const KeptAside& b) {
        const auto key = [](const KeptAside& k) {
            return std::tuple(k.year, k.month, k.day, k.hour, k.minute, k.second);
        };
        if (key(a) != key(b))
            return key(a) > key(b);
        return a.name > b.name;
    });
    return out;
}

std::vector<SettingsStore::Entry> SettingsStore::ReadKeptAside(const std::string& name,
                                                               std::string& error) const {
    std::vector<Entry> out;
    if (!Listed(KeptAsideProfiles(), name)) {
        error = "no kept-aside profile '" + name + "'";
        return out;
    }
    std::vector<std::string> rejected;
    for (Row& r : ReadRows(FolderOf(path_), name, rejected)) {
        if (auto* i = std::get_if<int>(&r.value)) {
            out.push_back({r.key, "int", std::to_string(*i)});
        } else if (auto* f = std::get_if<float>(&r.value)) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.9g", double(*f));
            out.push_back({r.key, "float", buf});
        } else {
            out.push_back({r.key, "string", std::get<std::string>(r.value)});
        }
    }
    if (out.empty())
        error = "nothing could be read from '" + name + "'";
    return out;
}

bool SettingsStore::RestoreKeptAside(const std::string& name, std::string& error,
                                     std::string* keptAs) {
    if (mode_ != Mode::File || !db_) {
        error = mode_ == Mode::File ? "the profile cannot be written right now"
                                    : "this run keeps its settings in memory";
        return false;
    }
    // Only a name the folder itself lists: never a path a caller or a file name made up.
    if (!Listed(KeptAsideProfiles(), name)) {
        error = "no kept-aside profile '" + name + "'";
        return false;
    }
    if (!Flush()) {
        error = "progress cannot be saved right now, so the current profile cannot be kept";
        return false;
    }
    std::vector<std::string> rejected;
    std::vector<Row> rows = ReadRows(FolderOf(path_), name, rejected);
    if (rows.empty()) {
        error = "nothing could be read from '" + name + "'";
        return false;
    }

    // Keep the current profile aside first, as one consistent copy (the log folded in).
    std::string target = path_ + kReplaced + NowStamp();
    for (int n = 1; fs::exists(target); ++n)
        target = path_ + kReplaced + NowStamp() + "-" + std::to_string(n);
    sqlite3_stmt* copy = nullptr;
    int rc = sqlite3_prepare_v2(db_, "VACUUM INTO ?", -1, &copy, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(copy, 1, target.c_str(), int(target.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(copy);
    }
    sqlite3_finalize(copy);
    if (rc != SQLITE_DONE) {
        std::error_code ec;
        fs::remove(target, ec);
        error = "the current profile could not be kept aside (" + std::string(sqlite3_errstr(rc)) +
                "); nothing was restored";
        return false;
    }

    // Then everything at once: the file holds either the old rows or the restored ones.
    std::unordered_map<std::string, Value> restored;
    backlog_.clear();
    for (Row& r : rows) {
        backlog_[r.key] = r.value;
        restored[r.key] = std::move(r.value);
    }
    clearPending_ = true;
    values_ = std::move(restored);
    lastTry_ = std::chrono::steady_clock::now();
    const bool written = Flush(); // if not now, the retries write it; memory holds it already
    Log::Warning("Stored settings: restored '" + name + "' (" + std::to_string(values_.size()) +
                 " keys" + (written ? "" : ", waiting to be written") +
                 "); the profile it replaced is kept as '" + target + "'");
    for (const std::string& key : rejected)
        Log::Warning("Stored settings: '" + key +
                     "' holds a value of the wrong type; its default is used");
    if (keptAs)
        *keptAs = fs::path(target).filename().string();
    return true;
}

} // namespace qb

// PrebakeJob: cache lookup, then a bake in steps, on a worker thread or in frame slices.
#include "engine/navigation/NavPrebake.h"

#include "engine/navigation/NavCache.h"

namespace qb::nav {

PrebakeJob::PrebakeJob(Def def, bool threaded)
    : def_(std::move(def)), world_(std::make_unique<NavWorld>()) {
    // The thread starts in the constructor body, once the members exist, because Work uses the
    // world, the log and the flags at once.
    if (threaded)
        thread_ = std::thread([this] {
            // A slice per tile, so progress moves and a cancel is heard between tiles.
            while (!Work(0.001)) {
            }
        });
}

PrebakeJob::~PrebakeJob() {
    // Work reads cancel_ on entry, so the flag must be set before the join; the wait then lasts
    // for the slice in progress.
    cancel_ = true;
    if (thread_.joinable())
        thread_.join();
}

void PrebakeJob::Step(double budgetMs) {
    // A job with a thread is left alone: world_ and log_ have no lock, so only one thread may run
    // Work.
    if (thread_.joinable() || done_)
        return;
    Work(budgetMs);
}

void PrebakeJob::Wait() {
    if (thread_.joinable()) {
        thread_.join();
        return;
    }
    while (!done_)
        Work(0);
}

std::unique_ptr<NavWorld> PrebakeJob::TakeWorld() {
    // Work sets done_ last on each path that ends the job, so once it reads true the world and the
    // log are complete and no longer written.
    if (!done_)
        return nullptr;
    return std::move(world_);
}

std::vector<LogEntry> PrebakeJob::TakeLog() {
    if (!done_)
        return {};
    std::vector<LogEntry> out = std::move(log_);
    log_.clear();
    return out;
}

bool PrebakeJob::Work(double budgetMs) {
    if (done_)
        return true;
    std::string error;
    if (cancel_) {
        world_.reset();
        done_ = true;
        return true;
    }
    if (!started_) {
        started_ = true;
        for (const std::string& path : def_.cachePaths) {
            std::vector<uint8_t> payload;
            std::string why;
            // Each continue moves on to the next cache path; the break for a hit leaves only the
            // switch and goes on to LoadBaked.
            switch (ReadCacheFile(path, def_.fingerprint, payload, why)) {
            case CacheRead::Missing:
                continue;
            case CacheRead::Stale:
                Say(LogLevel::Info, "Navigation cache " + path + " is out of date (" + why + ")");
                continue;
            case CacheRead::Damaged:
                Say(LogLevel::Warning, "Navigation cache " + path + " ignored: " + why);
                continue;
            case CacheRead::Hit:
                break;
            }
            if (world_->LoadBaked(payload, def_.settings, why)) {
                fromCache_ = true;
                Say(LogLevel::Info,
                    "Navigation mesh loaded: " + std::to_string(world_->PolygonCount()) +
                        " polygons from " + path);
                progress_ = 1;
                done_ = true;
                return true;
            }
            Say(LogLevel::Warning, "Navigation cache " + path + " ignored: " + why);
        }
        if (!world_->BeginBake(def_.soup, def_.settings, error)) {
            Say(LogLevel::Warning, "Navigation mesh not built: " + error);
            world_.reset();
            progress_ = 1;
            done_ = true;
            return true;
        }
        // The first slice covers only the cache lookup and the bake's setup; tiles start with the
        // next call, which is why Wait loops even with budget 0.
        return false;
    }
    if (!world_->BakeSome(budgetMs, error)) {
        progress_ = world_->BakeProgress();
        return false;
    }
    // BakeSome returns true for a failed bake as well, so the error text tells the two endings
    // apart.
    if (!error.empty()) {
        Say(LogLevel::Warning, "Navigation mesh not built: " + error);
        world_.reset();
    } else {
        Say(LogLevel::Info, "Navigation mesh built in the background: " +
                                std::to_string(world_->PolygonCount()) + " polygons");
        // A failed save costs only a warning; the mesh is still handed over.
        if (!def_.savePath.empty() &&
            !WriteCacheFile(def_.savePath, def_.fingerprint, world_->SaveBaked(), error))
            Say(LogLevel::Warning, "Navigation cache " + def_.savePath + " not saved: " + error);
    }
    progress_ = 1;
    done_ = true;
    return true;
}

} // namespace qb::nav

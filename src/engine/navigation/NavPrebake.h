#pragma once
// PrebakeJob: a scene's navigation mesh made while the scene is still loading behind the
// loading screen, so that no frame waits for a bake.
//
// The job first tries the cache files (NavCache) for the geometry's fingerprint; without a
// fitting one it bakes (NavWorld::BeginBake / BakeSome) and saves the bake for the next
// load. Where there are threads it runs on a worker thread of its own; elsewhere (the
// browser build) the owner calls Step once a frame with a time budget. Either way the
// progress goes from 0 to 1 as tiles are done, and the finished mesh is handed over on the
// main thread with TakeWorld. Log lines are kept and handed over too (TakeLog), so that
// they are printed on the main thread in order.
#include "engine/core/Log.h"
#include "engine/navigation/NavWorld.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qb::nav {

class PrebakeJob {
public:
    struct Def {
        TriangleSoup soup;
        BakeSettings settings;
        uint64_t fingerprint = 0;
        std::vector<std::string> cachePaths; ///< read in order; the first fitting one is used
        std::string savePath;                ///< where a fresh bake is written ("" = nowhere)
    };

    /// Starts the job; `threaded` runs it on a worker thread, else Step does the work.
    PrebakeJob(Def def, bool threaded);
    /// Stops a job still running (between two tiles) and waits for its thread.
    ~PrebakeJob();
    PrebakeJob(const PrebakeJob&) = delete;
    PrebakeJob& operator=(const PrebakeJob&) = delete;

    /// Main thread, a job without a thread: works for about `budgetMs` (0: to the end).
    void Step(double budgetMs);
    /// Main thread: returns once the job has ended (a threaded one is waited for).
    void Wait();
    /// 0..1; 1 once the job has ended.
    float progress() const { return progress_.load(); }
    bool done() const { return done_.load(); }
    uint64_t fingerprint() const { return def_.fingerprint; }
    const BakeSettings& settings() const { return def_.settings; }

    /// Once done: the mesh (nullptr when nothing could be baked), and whether it came from
    /// a cache file. The job keeps nothing of it afterwards.
    std::unique_ptr<NavWorld> TakeWorld();
    bool fromCache() const { return fromCache_; }
    /// Once done: what the job has to say, oldest first.
    std::vector<LogEntry> TakeLog();

private:
    /// One slice of work; true when the job has ended.
    bool Work(double budgetMs);
    void Say(LogLevel level, std::string text) { log_.push_back({level, std::move(text)}); }

    Def def_;
    std::unique_ptr<NavWorld> world_;
    std::vector<LogEntry> log_;
    bool started_ = false;
    bool fromCache_ = false;
    std::atomic<float> progress_{0};
    std::atomic<bool> done_{false};
    std::atomic<bool> cancel_{false};
    std::thread thread_;
};

} // namespace qb::nav

// Engine core costs: one frame with many trivial components, one stored-settings write,
// and loading a large scene file.
#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Settings.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace {

struct Spinner : qb::Component {
    float angle = 0;
    void Update() override { angle += 0.01f; }
};
QB_REFLECT(Spinner, qb::Component, QB_FIELD(angle));

// ns per component per frame: 10,000 components each doing trivial per-frame work.
void BM_FrameWith10kComponents(benchmark::State& state) {
    qb::Engine engine;
    engine.log().SetEcho(false);
    engine.scenes().CreateScene("Bench");
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i)
        engine.CreateObject("o")->AddComponent<Spinner>();
    engine.StepFrame();
    for (auto _ : state)
        engine.StepFrame();
    state.counters["ns_per_component"] = benchmark::Counter(
        double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWith10kComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One committed write to the file store (WAL, checkpoints off the write path).
void BM_SettingsWrite(benchmark::State& state) {
    char dir[] = "/tmp/qb-bench-XXXXXX";
    const std::string path = std::string(mkdtemp(dir)) + "/s.db";
    {
        qb::SettingsStore store(path);
        int i = 0;
        for (auto _ : state)
            store.SetInt("GameCoins", i++);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SettingsWrite)->Unit(benchmark::kMicrosecond);

// Settings writes inside a scene-switching run: each iteration loads a small scene (the load
// checkpoints the log and restarts it) and then makes 20 writes, each timed on its own. The
// counters give the distribution of single writes; `first_max_us` is the worst first write
// after a load, the one that used to sync the restarted log on the frame path.
void BM_SettingsWritesAcrossSceneLoads(benchmark::State& state) {
    char dir[] = "/tmp/qb-bench-XXXXXX";
    const std::string root = mkdtemp(dir);
    std::filesystem::create_directories(root + "/scenes");
    std::ofstream(root + "/scenes/Small.json")
        << "{\"objects\": [{\"name\": \"o\", \"components\": [{\"type\": \"Spinner\"}]}]}";
    qb::EngineDef def;
    def.contentRoot = root;
    def.settingsPath = root + "/s.db";
    std::vector<double> all, first;
    {
        qb::Engine engine(def);
        engine.log().SetEcho(false);
        int coins = 0;
        for (auto _ : state) {
            if (!engine.scenes().LoadSceneNow("Small"))
                state.SkipWithError("load failed");
            for (int i = 0; i < 20; ++i) {
                const auto t0 = std::chrono::steady_clock::now();
                engine.settings().SetInt(i % 2 ? "GameCoins" : "PlayerCurrentExp", ++coins);
                const double us =
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                        .count();
                all.push_back(us);
                if (i == 0)
                    first.push_back(us);
            }
        }
    }
    std::filesystem::remove_all(root);
    std::sort(all.begin(), all.end());
    auto at = [&](double q) { return all.empty() ? 0.0 : all[size_t(q * double(all.size() - 1))]; };
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = all.empty() ? 0.0 : all.back();
    state.counters["first_max_us"] =
        first.empty() ? 0.0 : *std::max_element(first.begin(), first.end());
    state.counters["writes"] = double(all.size());
}
BENCHMARK(BM_SettingsWritesAcrossSceneLoads)->Unit(benchmark::kMillisecond)->Iterations(200);

// The same pattern on raw SQLite with no restart inside the load: the first commit after a
// complete checkpoint restarts the log and syncs it. Arg: 1 = synchronous NORMAL, 2 = FULL.
void BM_RawSqliteWritesAfterCheckpoint(benchmark::State& state) {
    char dir[] = "/tmp/qb-bench-XXXXXX";
    const std::string root = mkdtemp(dir);
    sqlite3* db = nullptr;
    sqlite3_open((root + "/raw.db").c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, state.range(0) == 2 ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE t(k TEXT PRIMARY KEY, v INTEGER)", nullptr, nullptr, nullptr);
    sqlite3_stmt* up = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES('c', ?1) ON CONFLICT(k) DO UPDATE SET v=?1", -1,
                       &up, nullptr);
    std::vector<double> all, first;
    int v = 0;
    for (auto _ : state) {
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        for (int i = 0; i < 20; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            sqlite3_bind_int(up, 1, ++v);
            sqlite3_step(up);
            sqlite3_reset(up);
            const double us =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                    .count();
            all.push_back(us);
            if (i == 0)
                first.push_back(us);
        }
    }
    sqlite3_finalize(up);
    sqlite3_close(db);
    std::filesystem::remove_all(root);
    std::sort(all.begin(), all.end());
    auto at = [&](double q) { return all.empty() ? 0.0 : all[size_t(q * double(all.size() - 1))]; };
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = all.empty() ? 0.0 : all.back();
    state.counters["first_max_us"] =
        first.empty() ? 0.0 : *std::max_element(first.begin(), first.end());
}
BENCHMARK(BM_RawSqliteWritesAfterCheckpoint)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

// Parse and build a 5,000-object scene file (each object with one component and a pose).
void BM_LoadSceneFile(benchmark::State& state) {
    char dir[] = "/tmp/qb-bench-XXXXXX";
    const std::string root = mkdtemp(dir);
    std::filesystem::create_directories(root + "/scenes");
    {
        std::ofstream out(root + "/scenes/Big.json");
        out << "{\"objects\": [";
        for (int i = 0; i < 5000; ++i)
            out << (i ? "," : "") << "{\"name\": \"o" << i << "\", \"position\": [" << i % 100
                << ", 0, " << i / 100
                << "], \"components\": [{\"type\": \"Spinner\", \"angle\": " << i << "}]}";
        out << "]}";
    }
    qb::EngineDef def;
    def.contentRoot = root;
    qb::Engine engine(def);
    engine.log().SetEcho(false);
    for (auto _ : state) {
        if (!engine.scenes().LoadSceneNow("Big"))
            state.SkipWithError("load failed");
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_LoadSceneFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// Engine core costs: one frame with many trivial components, one stored-settings write,
// and loading a large scene file.
#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Settings.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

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

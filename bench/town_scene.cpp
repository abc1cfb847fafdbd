// The real "Town" scene, headless: how long it takes to load, and what one frame costs while
// the dog walks a fixed square through the town (120 frames ahead up the main street and
// past the market, 45 frames turning right in place, four times round), with the HUD, the
// toys, the boat, the sled and the lamps all live. One frame is 1/30 s of game time.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/input/InputSystem.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<qb::Engine> MakeEngine() {
    qb::EngineDef def;
    def.contentRoot = QB_BENCH_CONTENT;
    auto engine = std::make_unique<qb::Engine>(def);
    engine->log().SetEcho(false);
    engine->SetSettings(std::make_unique<qb::SettingsStore>()); // never the player's profile
    return engine;
}

/// The stick on the walk's square: ahead, then a right turn in place (2 degrees a frame).
qb::Vec2 StickAt(long frame) {
    return frame % 165 < 120 ? qb::Vec2(0, 1) : qb::Vec2(1, 0);
}

void BM_TownLoad(benchmark::State& state) {
    for (auto _ : state) {
        auto engine = MakeEngine();
        if (!engine->scenes().LoadSceneNow("Town")) {
            state.SkipWithError("the Town scene did not load");
            return;
        }
        engine->StepFrame(); // the first frame starts every component
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}

void BM_TownFrameWalking(benchmark::State& state) {
    auto engine = MakeEngine();
    if (!engine->scenes().LoadSceneNow("Town")) {
        state.SkipWithError("the Town scene did not load");
        return;
    }
    auto* input = engine->GetSystem<qb::InputSystem>();
    for (int i = 0; i < 30; ++i) // settle: the HUD, the dog on the ground
        engine->StepFrame();
    qb::GameObject* dog = engine->FindByPath("PlayerParent/Animal", false);
    if (!dog) {
        state.SkipWithError("no dog in the Town scene");
        return;
    }
    long frame = 0;
    double walked = 0;
    qb::Vec3 last = dog->transform().position();
    for (auto _ : state) {
        input->SetScriptStick(StickAt(frame++));
        engine->StepFrame();
        const qb::Vec3 now = dog->transform().position();
        walked += glm::distance(now, last);
        last = now;
    }
    state.counters["walked_m_per_frame"] = walked / double(state.iterations());
    long objects = 0;
    engine->ForEachObject([&](qb::GameObject&) { ++objects; });
    state.counters["objects"] = double(objects);
}

BENCHMARK(BM_TownLoad)->Unit(benchmark::kMillisecond)->Iterations(10);
// 660 frames: the square walked once (4 × 165 frames), repeated.
BENCHMARK(BM_TownFrameWalking)->Unit(benchmark::kMicrosecond)->Iterations(660)->Repetitions(3);

} // namespace

BENCHMARK_MAIN();

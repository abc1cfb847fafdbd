// Frame time of drawing the yard at 1280 × 720 with the scene renderer, in an offscreen
// GL ES 3 window (on this machine: Mesa's software rasteriser, llvmpipe).
#include "engine/core/Engine.h"
#include "engine/render/OffscreenGlWindow.h"
#include "engine/render/SceneRenderer.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

namespace {

constexpr int kW = 1280, kH = 720;

// The three benchmarks share this body. The window comes first because the GL calls below need its
// context, and being the first local it is destroyed last, after the renderer and the engine.
void RenderYard(benchmark::State& state, bool shadows, bool stepEngine) {
    qb::render::OffscreenGlWindow win(kW, kH, "bench");
    if (!win.ok()) {
        state.SkipWithError("no GL ES 3 context");
        return;
    }
    qb::EngineDef def;
    def.contentRoot = QB_BENCH_CONTENT;
    def.screenWidth = kW;
    def.screenHeight = kH;
    qb::Engine engine(def);
    engine.log().SetEcho(false);
    if (!engine.scenes().LoadSceneNow("Yard")) {
        state.SkipWithError("the Yard scene did not load");
        return;
    }
    // This one step is outside the timed loop, so with stepEngine false the loop keeps drawing the
    // scene as it stands after it.
    engine.StepFrame();
    qb::render::SceneRenderer renderer;
    std::string error;
    qb::render::RenderSettings settings;
    settings.shadows = shadows;
    if (!renderer.Init(error, settings)) {
        state.SkipWithError(error.c_str());
        return;
    }
    renderer.Render(engine, kW, kH); // first frame uploads the meshes
    // Draining the queue here keeps the upload work of the first frame out of the first timed
    // iteration.
    glFinish();
    for (auto _ : state) {
        if (stepEngine)
            engine.StepFrame();
        renderer.Render(engine, kW, kH);
        glFinish(); // count the rasterising, not just the submission
    }
    // Plain counters are reported as they stand, not divided by the iteration count.
    const auto& s = renderer.stats();
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["batches"] = s.batches;
    state.counters["instances"] = s.instances;
    state.counters["triangles"] = s.triangles;
}

void BM_RenderYard(benchmark::State& s) {
    RenderYard(s, true, false);
}
void BM_RenderYardNoShadows(benchmark::State& s) {
    RenderYard(s, false, false);
}
// Shadows stay on here, so the time above BM_RenderYard's is the cost of StepFrame and of drawing
// a scene that changes.
void BM_YardFrameAndRender(benchmark::State& s) {
    RenderYard(s, true, true);
}

BENCHMARK(BM_RenderYard)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RenderYardNoShadows)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_YardFrameAndRender)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();

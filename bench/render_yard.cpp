// Frame time of drawing the yard at 1280 × 720 with the scene renderer, in an offscreen
// GL ES 3 window (on this machine: Mesa's software rasteriser, llvmpipe).
#include "engine/core/Engine.h"
#include "engine/render/SceneRenderer.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

constexpr int kW = 1280, kH = 720;

struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    Window() {
        if (!std::getenv("DISPLAY"))
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window)
            gl = SDL_GL_CreateContext(window);
    }
    ~Window() {
        if (gl)
            SDL_GL_DeleteContext(gl);
        if (window)
            SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

void RenderYard(benchmark::State& state, bool shadows, bool stepEngine) {
    Window win;
    if (!win.gl) {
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
    glFinish();
    for (auto _ : state) {
        if (stepEngine)
            engine.StepFrame();
        renderer.Render(engine, kW, kH);
        glFinish(); // count the rasterising, not just the submission
    }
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
void BM_YardFrameAndRender(benchmark::State& s) {
    RenderYard(s, true, true);
}

BENCHMARK(BM_RenderYard)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RenderYardNoShadows)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_YardFrameAndRender)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();

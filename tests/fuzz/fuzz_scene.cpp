// Fuzzes the scene and template loader: the input is a scene file, then a template, built
// against the game's content (so templates and assets it names resolve) and run two frames.
#include "FuzzSupport.h"
#include "engine/core/Content.h"
#include "engine/core/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto engine = qb::fuzz::QuietEngine();
    const std::string text = qb::fuzz::Text(data, size);
    auto parsed = qb::ParseContentText("fuzz.json", text);
    qb::Scene& scene = engine->scenes().CreateScene("Fuzz");
    if (qb::BuildScene(*engine, scene, *parsed)) {
        engine->StepFrame();
        engine->StepFrame();
    }
    if (parsed->error.empty() && parsed->json.is_object() && parsed->json.contains("object"))
        qb::BuildTemplate(*engine, parsed->json, "fuzz.json", scene, nullptr, nullptr);
    return 0;
}

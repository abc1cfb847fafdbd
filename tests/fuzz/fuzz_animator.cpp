// Fuzzes the animator controller loader, then drives a controller that loads: an animator
// on an object set to it, every parameter poked, a few frames run.
#include "FuzzSupport.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto engine = qb::fuzz::QuietEngine();
    std::string error;
    auto controller =
        qb::AnimatorController::Parse(qb::fuzz::Text(data, size), "fuzz.controller", error);
    if (!controller)
        return 0;
    engine->scenes().CreateScene("Fuzz");
    qb::GameObject* go = engine->CreateObject("Animated");
    auto* animator = go->AddComponent<qb::Animator>();
    animator->SetController(controller);
    for (int frame = 0; frame < 6; ++frame) {
        for (const auto& p : controller->parameters) {
            animator->SetTrigger(p.name);
            animator->SetBool(p.name, frame % 2 == 0);
            animator->SetFloat(p.name, float(frame) - 2.5f);
            animator->SetInteger(p.name, frame - 3);
        }
        engine->StepFrame();
    }
    return 0;
}

#pragma once
// Helpers for animator tests: controllers from inline JSON, and a component that records
// what state behaviours report.
#include "TestEngine.h"
#include "engine/animation/Animator.h"

#include <string>
#include <vector>

namespace qb::test {

/// Collects behaviour callbacks on the animated object, in order ("enter Idle", …).
struct EventLog : Component {
    std::vector<std::string> events;
    void Clear() { events.clear(); }
};

/// Parses a controller or fails the test with the parser's message.
inline std::shared_ptr<AnimatorController> Controller(const std::string& json,
                                                      const std::string& name = "test") {
    std::string error;
    auto c = AnimatorController::Parse(json, name, error);
    EXPECT_TRUE(c) << error;
    return c;
}

struct AnimatorFixture : EngineFixture {
    /// An object with an animator running `json`, and an EventLog beside it.
    Animator* MakeAnimated(const std::string& json, const std::string& name = "Dog") {
        GameObject* go = Make(name);
        go->AddComponent<EventLog>();
        auto* a = go->AddComponent<Animator>();
        a->SetController(Controller(json));
        return a;
    }
    static std::vector<std::string>& Events(Animator* a) {
        return a->GetComponent<EventLog>()->events;
    }
    /// Short name of the current state (from a list of candidates), for readable failures.
    static std::string Current(Animator* a, const std::vector<std::string>& names, int layer = 0) {
        auto info = a->GetCurrentAnimatorStateInfo(layer);
        for (auto& n : names)
            if (info.IsName(n))
                return n;
        return "?";
    }
};

} // namespace qb::test

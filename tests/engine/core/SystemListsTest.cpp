// The systems' component lists hold Refs: a component destroyed without unregistering (its
// object was being built, so no OnDisable ran) is skipped, never read after it is freed.
// Under the sanitizers a raw pointer here is a use-after-free.
#include "TestEngine.h"

#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <functional>

namespace qb::test {
namespace {

struct SystemListsTest : EngineFixture {};

TEST_F(SystemListsTest, AComponentGoneWithoutUnregisteringIsNeverReachedAgain) {
    const std::pair<const char*, std::function<void(GameObject&)>> kinds[] = {
        {"rigidbody", [](GameObject& go) { go.AddComponent<Rigidbody>(); }},
        {"navigation agent", [](GameObject& go) { go.AddComponent<NavMeshAgent>(); }},
        {"navigation obstacle", [](GameObject& go) { go.AddComponent<NavMeshObstacle>(); }},
        {"canvas",
         [](GameObject& go) {
             go.AddComponent<RectTransform>();
             go.AddComponent<Canvas>();
         }},
    };
    for (const auto& [what, add] : kinds) {
        SCOPED_TRACE(what);
        GameObject* keep = Make(std::string("Kept ") + what);
        add(*keep);
        GameObject* gone = Make(std::string("Gone ") + what);
        add(*gone);
        Frames(2);
        // Destroyed the way a half-built content object is: no OnDisable, so the system's
        // list still names it when its memory is released a couple of frames later.
        gone->suppressCallbacks = true;
        engine.Destroy(gone);
        Frames(6);
        EXPECT_NE(engine.FindByPath(std::string("Kept ") + what), nullptr);
        EXPECT_EQ(engine.FindByPath(std::string("Gone ") + what), nullptr);
    }
}

} // namespace
} // namespace qb::test

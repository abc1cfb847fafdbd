// The documented callback order of components, and what disabling and deactivating stop.
#include "TestEngine.h"

#include <string>
#include <vector>

namespace qb::test {
namespace {

// Writes the name of every callback it receives into a shared list, so a test can compare the
// whole order at once.
struct Recorder : Component {
    // Shared so the record outlives the test body: components are destroyed with the engine.
    std::shared_ptr<std::vector<std::string>> out;
    // Put in front of each name. It is empty unless a test sets it, so most lists hold the bare
    // callback names.
    std::string tag;
    // Callbacks that arrive before a test has set out are dropped, as happens to those that run
    // inside AddComponent.
    void Rec(const char* what) {
        if (out)
            out->push_back(tag + what);
    }
    void Awake() override { Rec("Awake"); }
    void OnEnable() override { Rec("OnEnable"); }
    void Start() override { Rec("Start"); }
    void FixedUpdate() override { Rec("FixedUpdate"); }
    void Update() override { Rec("Update"); }
    void LateUpdate() override { Rec("LateUpdate"); }
    void OnDisable() override { Rec("OnDisable"); }
    void OnDestroy() override { Rec("OnDestroy"); }
};

struct Quiet : Component {
    int awakes = 0;
    void Awake() override { ++awakes; }
};

// One physics step per frame keeps the recorded sequences exact.
struct LifecycleTest : EngineFixture {
    // The test frames are 1/30 s long, so a fixed step of the same length gives one FixedUpdate
    // per frame. A shorter step would repeat it in the expected lists.
    LifecycleTest() { engine.time().fixedDeltaTime = 1.0f / 30.0f; }
};

TEST_F(LifecycleTest, CreatedEnabledThenStartedBeforeTheFirstFrame) {
    auto logp = std::make_shared<std::vector<std::string>>();
    auto& log = *logp;
    GameObject* go = Make("A");
    auto* r = go->AddComponent<Recorder>();
    // Awake and OnEnable ran inside AddComponent, before out was set: wire and re-check.
    EXPECT_TRUE(r->enabled());
    r->out = logp;
    Frames(1);
    // Start is held back until the first frame and then runs ahead of that frame's FixedUpdate.
    EXPECT_EQ(log, (std::vector<std::string>{"Start", "FixedUpdate", "Update", "LateUpdate"}));
}

TEST_F(LifecycleTest, AwakeAndOnEnableRunAtAddOnAnActiveObject) {
    auto logp = std::make_shared<std::vector<std::string>>();
    auto& log = *logp;
    GameObject* go = Make("A");
    // Adding the component to an inactive object puts Awake off, which leaves time to set out and
    // so record the two callbacks that are normally lost.
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    r->out = logp;
    Frames(1);
    EXPECT_TRUE(log.empty()) << "an inactive object's components neither wake nor run";
    go->SetActive(true);
    // Both callbacks run inside SetActive, before any frame. Start still waits for the next one.
    EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable"}));
    log.clear();
    Frames(1);
    EXPECT_EQ(log.front(), "Start");
}

TEST_F(LifecycleTest, DisablingStopsOnlyFrameAndStepCallbacks) {
    auto logp = std::make_shared<std::vector<std::string>>();
    auto& log = *logp;
    GameObject* go = Make("A");
    auto* r = go->AddComponent<Recorder>();
    r->out = logp;
    Frames(1);
    log.clear();
    r->SetEnabled(false);
    // OnDisable runs inside SetEnabled, so it is in the list before a frame has passed.
    EXPECT_EQ(log, (std::vector<std::string>{"OnDisable"}));
    log.clear();
    Frames(3);
    EXPECT_TRUE(log.empty());
    r->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"OnEnable", "FixedUpdate", "Update", "LateUpdate"}))
        << "Start runs once only";
}

TEST_F(LifecycleTest, StartWaitsUntilTheComponentIsEnabled) {
    auto logp = std::make_shared<std::vector<std::string>>();
    auto& log = *logp;
    GameObject* go = Make("A");
    auto* r = go->AddComponent<Recorder>();
    r->out = logp;
    // Disabled before the first frame, so Start is still owed. Two frames pass without it, and it
    // follows OnEnable once the component is enabled again.
    r->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"OnDisable"}));
    log.clear();
    r->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(log[0], "OnEnable");
    EXPECT_EQ(log[1], "Start");
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheSubtree) {
    auto logp = std::make_shared<std::vector<std::string>>();
    auto& log = *logp;
    GameObject* parent = Make("P");
    GameObject* child = Make("C", parent);
    auto* r = child->AddComponent<Recorder>();
    r->out = logp;
    r->tag = "C.";
    Frames(1);
    log.clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // Deactivating the parent leaves the child's own flag alone. That is why reactivating the
    // parent brings the child back without touching it.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(log, (std::vector<std::string>{"C.OnDisable"}));
    Frames(2);
    // Still only the OnDisable entry: two frames added no frame or step callbacks.
    EXPECT_EQ(log.size(), 1u);
    parent->SetActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_EQ(log.back(), "C.OnEnable");
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndRefsGoEmpty) {
    auto logp = std::make_shared<std::vector<std::string>>();
    auto& log = *logp;
    GameObject* go = Make("A");
    GameObject* child = Make("B", go);
    auto* r = go->AddComponent<Recorder>();
    r->out = logp;
    Ref<Recorder> ref(r);
    Ref<GameObject> childRef(child);
    Frames(1);
    log.clear();
    engine.Destroy(go);
    EXPECT_TRUE(ref) << "still alive until the frame ends";
    Frames(1);
    // The object lives through one last full frame after Destroy. Only then come OnDisable and
    // OnDestroy, in that order, and the references turn empty.
    EXPECT_EQ(log, (std::vector<std::string>{"FixedUpdate", "Update", "LateUpdate", "OnDisable",
                                             "OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_EQ(engine.FindByPath("A"), nullptr);
}

TEST_F(LifecycleTest, DestroyWithADelayWaitsThatMuchGameTime) {
    GameObject* go = Make("A");
    Ref<GameObject> ref(go);
    engine.Destroy(go, 1.0f);
    // 0.9 s is short of the one-second delay, and the further 0.2 s makes 1.1 s. Staying clear of
    // the exact second keeps frame rounding out of the result.
    engine.Advance(0.9f);
    EXPECT_TRUE(ref);
    engine.Advance(0.2f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ComponentsAddedDuringUpdateJoinNextFrame) {
    struct Spawner : Component {
        int spawned = 0;
        void Update() override {
            // Each spawner adds another one in its first Update only, so the number of components
            // grows during the very loop that updates them.
            if (spawned++ == 0)
                gameObject().AddComponent<Spawner>();
        }
    };
    GameObject* go = Make("A");
    auto* s = go->AddComponent<Spawner>();
    Frames(1);
    // Taken after the first frame, this list keeps its two entries although the second spawner
    // adds a third component in the next frame.
    auto all = go->GetComponents<Spawner>();
    ASSERT_EQ(all.size(), 2u);
    // The new component was there during frame 1 but got no Update in it. Its first comes in frame
    // 2, when the original has its second.
    EXPECT_EQ(all[1]->spawned, 0);
    Frames(1);
    EXPECT_EQ(all[1]->spawned, 1);
    EXPECT_EQ(s->spawned, 2);
}

TEST_F(LifecycleTest, DestroyingAComponentInsideUpdateIsSafe) {
    struct Killer : Component {
        Component* victim = nullptr;
        void Update() override {
            if (victim)
                Engine::Current()->Destroy(victim);
            // Cleared so that the next frame does not pass on a pointer to a component that has
            // been destroyed by then.
            victim = nullptr;
        }
    };
    auto logp = std::make_shared<std::vector<std::string>>();
    auto& log = *logp;
    GameObject* go = Make("A");
    auto* k = go->AddComponent<Killer>();
    auto* r = go->AddComponent<Recorder>();
    r->out = logp;
    k->victim = r;
    // The victim is destroyed while the engine is going through the updates of the same object.
    // The second frame shows that the engine carries on without it.
    Frames(2);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(log.back(), "OnDestroy");
}

TEST_F(LifecycleTest, TimeScaleZeroFreezesFixedSteps) {
    auto logp = std::make_shared<std::vector<std::string>>();
    auto& log = *logp;
    GameObject* go = Make("A");
    auto* r = go->AddComponent<Recorder>();
    r->out = logp;
    // Gets Start and the first step out of the way, so the counts below cover only the frozen
    // frames.
    Frames(1);
    log.clear();
    engine.time().timeScale = 0;
    Frames(5);
    // With no game time passing, the fixed steps never fall due, but Update still runs once for
    // each of the five frames.
    EXPECT_EQ(std::count(log.begin(), log.end(), "FixedUpdate"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Update"), 5);
}

TEST_F(LifecycleTest, ASlowFrameIsClampedAndCannotSpiral) {
    int steps = 0;
    struct Counter : Component {
        // Has to be set before the first frame, as FixedUpdate writes through it without a check.
        int* n = nullptr;
        void FixedUpdate() override { ++*n; }
    };
    GameObject* go = Make("A");
    go->AddComponent<Counter>()->n = &steps;
    Frames(1);
    steps = 0;
    // At a step of 1/30 s, five seconds would call for 150 fixed steps. Both the time passed on to
    // the frame and the number of steps are capped, so one long frame cannot cause another.
    engine.Tick(5.0f); // a 5 s hitch
    EXPECT_LE(steps, engine.time().maxStepsPerFrame);
    EXPECT_LE(engine.time().deltaTime, engine.time().maximumDeltaTime);
}

TEST_F(LifecycleTest, ReparentingKeepsTheWorldPose) {
    GameObject* a = Make("A");
    GameObject* b = Make("B");
    a->transform().SetPosition({1, 2, 3});
    a->transform().SetLocalEulerAngles({0, 90, 0});
    b->transform().SetPosition({5, 0, 0});
    // Passing true keeps the world position. The parent is both moved and turned by 90 degrees, so
    // the local values have to be worked out again for the object to stay at x = 5.
    b->transform().SetParent(&a->transform(), true);
    EXPECT_NEAR(b->transform().position().x, 5, 1e-4);
    EXPECT_NEAR(b->transform().position().y, 0, 1e-4);
    // Moving the parent by 1 along x takes the child from 5 to 6.
    a->transform().SetPosition({2, 2, 3});
    EXPECT_NEAR(b->transform().position().x, 6, 1e-4) << "children follow their parent";
    // The second object is already a child of the first, so this would make each the parent of the
    // other. The call logs a message and leaves the parent as it was, which is none.
    a->transform().SetParent(&b->transform());
    EXPECT_EQ(a->transform().parent(), nullptr) << "a cycle is refused";
    EXPECT_TRUE(capture.Contains("descendant"));
}

} // namespace
} // namespace qb::test

namespace qb::test {
namespace {

// Uses an engine of its own without the fixture, so the scene that holds the two objects is
// created by hand.
TEST(ApplicationEvents, PauseFocusAndQuitReachActiveEnabledComponents) {
    struct Listener : Component {
        std::vector<std::string> heard;
        void OnApplicationPause(bool p) override { heard.push_back(p ? "pause" : "resume"); }
        void OnApplicationFocus(bool f) override { heard.push_back(f ? "focus" : "blur"); }
        void OnApplicationQuit() override { heard.push_back("quit"); }
    };
    Engine engine;
    engine.scenes().CreateScene("T");
    auto* on = engine.CreateObject("On")->AddComponent<Listener>();
    auto* off = engine.CreateObject("Off")->AddComponent<Listener>();
    off->SetEnabled(false);
    // Each send reaches the listeners before it returns: no frame runs in this test, and the list
    // keeps the order of the calls.
    engine.SendApplicationPause(true);
    engine.SendApplicationFocus(false);
    engine.SendApplicationPause(false);
    engine.SendApplicationQuit();
    EXPECT_EQ(on->heard, (std::vector<std::string>{"pause", "blur", "resume", "quit"}));
    EXPECT_TRUE(off->heard.empty());
    // SendApplicationQuit both tells the components and leaves this flag set on the application.
    EXPECT_TRUE(engine.application().quitRequested);
}

} // namespace
} // namespace qb::test

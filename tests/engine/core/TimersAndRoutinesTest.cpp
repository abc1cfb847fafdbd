// Timers and coroutines: game time, time scale, and dying with their component.
#include "TestEngine.h"

namespace qb::test {
namespace {

// Drives timers and coroutines by stepping the engine's clock and looking at what two small
// components recorded. Ticker counts its calls, and Waiter appends a word after each wait it gets
// through, so the list shows exactly how far a coroutine has come. Advance moves on by seconds and
// Frames by whole frames; the tests stop just short of a deadline and then pass it, to pin down
// when something runs.
struct Ticker : Component {
    int fired = 0;
    void Fire() { ++fired; }
};
// Invoke finds its target by name, so Fire has to be listed here.
QB_REFLECT(Ticker, qb::Component, QB_OP(Fire));

struct Waiter : Component {
    std::vector<std::string> steps;
    bool flag = false;
    Coroutine Run() {
        steps.push_back("begin");
        co_await WaitForSeconds{1};
        steps.push_back("after 1s");
        co_await NextFrame{};
        steps.push_back("next frame");
        // The condition reads the flag through this, so a test can release the coroutine from
        // outside by setting it.
        co_await WaitUntil{[this] { return flag; }};
        steps.push_back("flag");
    }
    Coroutine Real() {
        co_await WaitForSecondsRealtime{0.5f};
        steps.push_back("real");
    }
};

using TimersTest = EngineFixture;

TEST_F(TimersTest, InvokeRunsANamedOperationAfterItsDelay) {
    auto* t = Make("A")->AddComponent<Ticker>();
    t->Invoke("Fire", 1.0f);
    EXPECT_TRUE(t->IsInvoking("Fire"));
    engine.Advance(0.9f);
    EXPECT_EQ(t->fired, 0);
    engine.Advance(0.2f);
    EXPECT_EQ(t->fired, 1);
    EXPECT_FALSE(t->IsInvoking("Fire"));
}

TEST_F(TimersTest, RepeatingInvokeAndCancelByName) {
    auto* t = Make("A")->AddComponent<Ticker>();
    t->InvokeRepeating("Fire", 0.5f, 0.5f);
    // Calls fall at 0.5, 1.0, 1.5 and 2.0; the extra 0.05 clears the fourth without nearing the
    // fifth at 2.5.
    engine.Advance(2.05f);
    EXPECT_EQ(t->fired, 4);
    t->CancelInvoke("Fire");
    engine.Advance(2.0f);
    EXPECT_EQ(t->fired, 4);
}

TEST_F(TimersTest, InvokeOfAnUnknownMethodIsLoggedNotRun) {
    auto* t = Make("A")->AddComponent<Ticker>();
    t->Invoke("Nope", 0.1f);
    EXPECT_TRUE(capture.Contains("Ticker.Nope couldn't be called"));
}

TEST_F(TimersTest, TimeScaleZeroFreezesTimersButNotRealTimeWaits) {
    auto* t = Make("A")->AddComponent<Ticker>();
    auto* w = t->gameObject().AddComponent<Waiter>();
    t->Invoke("Fire", 0.5f);
    w->StartCoroutine(w->Real());
    engine.time().timeScale = 0;
    engine.Advance(1.0f);
    EXPECT_EQ(t->fired, 0);
    EXPECT_EQ(w->steps, std::vector<std::string>{"real"});
    engine.time().timeScale = 1;
    engine.Advance(0.6f);
    EXPECT_EQ(t->fired, 1);
}

TEST_F(TimersTest, TimersDieWithTheirComponent) {
    auto* go = Make("A");
    auto* t = go->AddComponent<Ticker>();
    int calls = 0;
    // The first 0.5 is the delay and the last one the repeat interval, so 1.1 seconds hold calls
    // at 0.5 and 1.0.
    t->InvokeFn(
        "count", 0.5f, [&calls] { ++calls; }, 0.5f);
    engine.Advance(1.1f);
    EXPECT_EQ(calls, 2);
    engine.Destroy(go);
    engine.Advance(2.0f);
    EXPECT_EQ(calls, 2);
}

TEST_F(TimersTest, ACoroutineWaitsInGameTimeFramesAndConditions) {
    auto* w = Make("A")->AddComponent<Waiter>();
    w->StartCoroutine(w->Run());
    EXPECT_EQ(w->steps, std::vector<std::string>{"begin"}) << "runs at once up to its first wait";
    engine.Advance(0.95f);
    EXPECT_EQ(w->steps.size(), 1u);
    // Steps singly and stops at the first frame that passes the wait, since running on would also
    // finish the NextFrame wait checked below.
    for (int i = 0; i < 3 && w->steps.size() == 1; ++i)
        Frames(1);
    EXPECT_EQ(w->steps.back(), "after 1s");
    EXPECT_NEAR(engine.time().time, 1.0, 0.034);
    Frames(1);
    EXPECT_EQ(w->steps.back(), "next frame");
    Frames(3);
    EXPECT_EQ(w->steps.size(), 3u);
    w->flag = true;
    Frames(1);
    EXPECT_EQ(w->steps.back(), "flag");
}

TEST_F(TimersTest, ACoroutineStopsWhenItsObjectIsDeactivatedOrDestroyed) {
    auto* go = Make("A");
    auto* w = go->AddComponent<Waiter>();
    w->StartCoroutine(w->Run());
    go->SetActive(false);
    engine.Advance(2.0f);
    // Reactivating must not resume the old coroutine: even two more seconds add no step after
    // "begin".
    go->SetActive(true);
    engine.Advance(2.0f);
    EXPECT_EQ(w->steps, std::vector<std::string>{"begin"});

    auto* go2 = Make("B");
    auto* w2 = go2->AddComponent<Waiter>();
    w2->StartCoroutine(w2->Run());
    Ref<Waiter> ref(w2);
    engine.Destroy(go2);
    engine.Advance(2.0f);
    EXPECT_FALSE(ref);
}

TEST_F(TimersTest, StartingACoroutineOnAnInactiveObjectIsRefused) {
    auto* go = Make("A");
    auto* w = go->AddComponent<Waiter>();
    go->SetActive(false);
    // Run() is evaluated before StartCoroutine can refuse it, so the empty list also shows that
    // creating a coroutine does not start its body.
    EXPECT_EQ(w->StartCoroutine(w->Run()), 0);
    EXPECT_TRUE(w->steps.empty());
    EXPECT_TRUE(capture.Contains("inactive"));
}

} // namespace
} // namespace qb::test

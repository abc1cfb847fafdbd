#pragma once
// Coroutines: game routines that wait and go on, written with C++20 co_await.
//
//   qb::Coroutine Blink(...) {
//       co_await qb::WaitForSeconds{2};   // game time; frozen while timeScale is 0
//       co_await qb::NextFrame{};
//       co_await qb::WaitUntil{[&] { return done; }};
//   }
//   StartCoroutine(Blink(...));
//
// A routine belongs to the component that started it and stops (is destroyed at its
// current suspension point) when that component is destroyed or its object is
// deactivated. Locals of a stopped routine are destroyed normally.
#include <coroutine>
#include <functional>
#include <utility>

namespace qb {

enum class WaitKind { None, Seconds, RealSeconds, NextFrame, EndOfFrame, Until };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0; ///< engine clock value (scaled or real) at which to resume
    std::function<bool()> condition;
};

class Coroutine {
public:
    struct promise_type {
        WaitState wait;
        Coroutine get_return_object() {
            return Coroutine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : handle_(h) {}
    Coroutine(Coroutine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            if (handle_)
                handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Coroutine() {
        if (handle_)
            handle_.destroy();
    }
    /// Gives up ownership of the frame (to the engine's scheduler).
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_{};
};

/// Base of the awaitables: records what the routine waits for in its promise.
struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};

/// Waits `seconds` of scaled game time.
struct WaitForSeconds : WaitBase {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    void await_suspend(Coroutine::Handle h) const;
};
/// Waits `seconds` of real time, unaffected by the time scale.
struct WaitForSecondsRealtime : WaitBase {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    void await_suspend(Coroutine::Handle h) const;
};
/// Resumes in the next frame's routine phase.
struct NextFrame : WaitBase {
    void await_suspend(Coroutine::Handle h) const;
};
/// Resumes at the end of this frame, after LateUpdate.
struct EndOfFrame : WaitBase {
    void await_suspend(Coroutine::Handle h) const;
};
/// Resumes in the first routine phase in which `condition` is true (tested once a frame).
struct WaitUntil : WaitBase {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    void await_suspend(Coroutine::Handle h) const;
};

} // namespace qb

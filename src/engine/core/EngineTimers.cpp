// Timers and coroutines of the Engine: both belong to a component and die with it.
#include "engine/core/Engine.h"

#include <algorithm>
#include <ctime>

namespace qb {

// The due time is absolute, on the game clock, and a negative delay counts as zero. At time 10,
// delay 2 and interval 0.5 give runs due at 12, 12.5, 13; an interval of 0 or less gives a single
// run. ownerPtr serves only for identity comparisons, while the weak owner tells whether the
// component still exists.
void Engine::AddTimer(Component& owner, std::string name, float delay, float interval,
                      std::function<void()> fn) {
    timers_.push_back({owner.weak_from_this(), &owner, std::move(name),
                       time_.time + std::max(0.0f, delay), interval, std::move(fn)});
}

// Only marks entries, because a timer callback may call this while RunTimers holds indices into
// timers_. RunTimers erases them after its loop.
void Engine::CancelTimers(const Component& owner, std::string_view name, bool all) {
    for (auto& t : timers_)
        if (t.ownerPtr == &owner && (all || t.name == name))
            t.cancelled = true;
}

// A one-shot timer already reads as absent inside its own callback, since RunTimers marks it
// cancelled before the call; a repeating one still reads as present.
bool Engine::HasTimer(const Component& owner, std::string_view name) const {
    for (auto& t : timers_)
        if (!t.cancelled && t.ownerPtr == &owner && t.name == name)
            return true;
    return false;
}

void Engine::RunTimers() {
    // Run in due order; a timer added by a timer runs in a later frame at the earliest.
    const size_t n = timers_.size();
    std::vector<size_t> due;
    for (size_t i = 0; i < n; ++i)
        if (!timers_[i].cancelled && timers_[i].due <= time_.time + 1e-9)
            due.push_back(i);
    // Equal due times keep the order in which the timers were added.
    std::stable_sort(due.begin(), due.end(),
                     [this](size_t a, size_t b) { return timers_[a].due < timers_[b].due; });
    for (size_t i : due) {
        // The vector may grow while a timer runs; index, never hold a reference across the call.
        if (timers_[i].cancelled)
            continue;
        // The locked pointer also keeps the owner in memory until its callback returns.
        auto owner = timers_[i].owner.lock();
        if (!owner || owner->IsDestroyed()) {
            timers_[i].cancelled = true;
            continue;
        }
        // Copied, because a callback that adds a timer can reallocate timers_ and move the
        // function while it is running.
        auto fn = timers_[i].fn;
        // Rescheduling comes before the call, so a callback that cancels its own timer is obeyed.
        // The next due time builds on the previous one, not on the current time, so late frames
        // add no drift. A timer runs at most once per pass: due at 1.0 with interval 0.1, it runs
        // once at time 1.3, becomes due at 1.1 and catches up one run per pass.
        if (timers_[i].interval > 0)
            timers_[i].due += std::max(timers_[i].interval, 1e-4f);
        else
            timers_[i].cancelled = true;
        fn();
    }
    std::erase_if(timers_, [](const Timer& t) { return t.cancelled || t.owner.expired(); });
}

// ---- Coroutines ------------------------------------------------------------------------------

void Coroutine::promise_type::unhandled_exception() {
    // Game code does not throw; a throwing routine is a programmer error. Log and end it.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("coroutine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("coroutine ended by an unknown exception");
    }
}

double Engine::ClockFor(WaitKind k) const {
    return k == WaitKind::RealSeconds ? time_.unscaledTime : time_.time;
}

// Stores an absolute deadline in the coroutine's own promise, where RunRoutines reads it: a 2
// second wait begun at 5 ends at 7 on the clock chosen by the kind.
static void SetWait(Coroutine::Handle h, WaitKind k, double seconds,
                    std::function<bool()> cond = {}) {
    Engine* e = Engine::Current();
    WaitState& w = h.promise().wait;
    w.kind = k;
    w.until = e->ClockFor(k) + seconds;
    w.condition = std::move(cond);
}

void WaitForSeconds::await_suspend(Coroutine::Handle h) const {
    SetWait(h, WaitKind::Seconds, seconds);
}
void WaitForSecondsRealtime::await_suspend(Coroutine::Handle h) const {
    SetWait(h, WaitKind::RealSeconds, seconds);
}
void NextFrame::await_suspend(Coroutine::Handle h) const {
    SetWait(h, WaitKind::NextFrame, 0);
    // Replaces the clock value with a frame number, since RunRoutines compares this kind with
    // frameCount. A routine suspended in frame 100 during Update is thus not resumed by the same
    // frame's routine pass, but in frame 101.
    h.promise().wait.until = double(Engine::Current()->time().frameCount);
}
void EndOfFrame::await_suspend(Coroutine::Handle h) const {
    SetWait(h, WaitKind::EndOfFrame, 0);
}
void WaitUntil::await_suspend(Coroutine::Handle h) const {
    SetWait(h, WaitKind::Until, 0, condition);
}

// Returns 0 when nothing was started; real ids begin at 1. An id is returned even if the routine
// finishes during its first run, and its entry then stays until the next RunRoutines cleans up.
int Engine::StartRoutine(Component& owner, Coroutine routine) {
    Coroutine::Handle h = routine.Release();
    if (!h)
        return 0;
    if (!owner.gameObject().activeInHierarchy()) {
        Log::Warning("Coroutine couldn't be started because the game object '" + owner.name() +
                     "' is inactive!");
        // Release gave up the routine's ownership of the frame, so it must be freed here or it
        // leaks.
        h.destroy();
        return 0;
    }
    const int id = nextRoutineId_++;
    routines_.push_back({owner.weak_from_this(), &owner, id, h});
    // Runs now up to its first suspension, as game code expects.
    Routine& r = routines_.back();
    Resume(r);
    return id;
}

void Engine::Resume(Routine& r) {
    Coroutine::Handle h = r.handle;
    // Cleared before resuming, because the next awaitable writes its wait during resume; clearing
    // afterwards would erase it.
    h.promise().wait = {};
    h.resume();
    // `r` may be invalid now (the routine may have started others); find it again by id.
}

// Only marks, since a routine may stop itself and a running coroutine frame must not be destroyed.
// RunRoutines frees it, so its locals live until then.
void Engine::StopRoutine(const Component& owner, int id, bool all) {
    for (auto& r : routines_)
        if (r.ownerPtr == &owner && (all || r.id == id))
            r.stopped = true;
}

void Engine::StopRoutinesOf(const Component& owner) {
    StopRoutine(owner, 0, true);
}

void Engine::RunRoutines(bool endOfFrame) {
    // Routines started during this pass lie beyond n; StartRoutine has already run them to their
    // first suspension.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        if (routines_[i].stopped || !routines_[i].handle || routines_[i].handle.done())
            continue;
        auto owner = routines_[i].owner.lock();
        if (!owner || owner->IsDestroyed()) {
            routines_[i].stopped = true;
            continue;
        }
        // This reference points into the coroutine frame, not into routines_, so it stays valid if
        // a condition starts another routine and the vector grows.
        const WaitState& w = routines_[i].handle.promise().wait;
        bool ready = false;
        switch (w.kind) {
        case WaitKind::None:
            ready = !endOfFrame;
            break;
        case WaitKind::Seconds:
        case WaitKind::RealSeconds:
            ready = !endOfFrame && ClockFor(w.kind) + 1e-9 >= w.until;
            break;
        case WaitKind::NextFrame:
            ready = !endOfFrame && double(time_.frameCount) > w.until;
            break;
        case WaitKind::EndOfFrame:
            ready = endOfFrame;
            break;
        case WaitKind::Until:
            ready = !endOfFrame && (!w.condition || w.condition());
            break;
        }
        if (!ready)
            continue;
        Coroutine::Handle h = routines_[i].handle;
        h.promise().wait = {};
        h.resume();
    }
    // Free finished and stopped routines (destroying a frame runs its locals' destructors).
    std::vector<Coroutine::Handle> dead;
    // Handles are gathered first and destroyed after the erase, because destructors of a routine's
    // locals may call back into the engine and change routines_.
    std::erase_if(routines_, [&](Routine& r) {
        if (r.stopped || !r.handle || r.handle.done() || r.owner.expired()) {
            if (r.handle)
                dead.push_back(r.handle);
            return true;
        }
        return false;
    });
    for (auto h : dead)
        h.destroy();
}

// ---- Facades --------------------------------------------------------------------------------

static TimeState& T() {
    return Engine::Current()->time();
}
float Time::deltaTime() {
    return T().deltaTime;
}
float Time::unscaledDeltaTime() {
    return T().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
    return T().fixedDeltaTime;
}
float Time::timeScale() {
    return T().timeScale;
}
void Time::SetTimeScale(float s) {
    T().timeScale = std::max(0.0f, s);
}
float Time::time() {
    // The engine keeps time as a double; this float gets coarser as it grows, with steps of about
    // 0.002 s beyond 16384 s.
    return float(T().time);
}
float Time::unscaledTime() {
    return float(T().unscaledTime);
}
int64_t Time::frameCount() {
    return T().frameCount;
}

static ScreenState& S() {
    return Engine::Current()->screen();
}
int Screen::width() {
    return S().width;
}
int Screen::height() {
    return S().height;
}
Rect Screen::safeArea() {
    return S().safeArea;
}
int Screen::sleepTimeout() {
    return S().sleepTimeout;
}
void Screen::SetSleepTimeout(int t) {
    S().sleepTimeout = t;
}

std::string Application::productName() {
    return Engine::Current()->application().productName;
}
std::string Application::identifier() {
    return Engine::Current()->application().identifier;
}
int Application::targetFrameRate() {
    return T().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    T().targetFrameRate = fps;
}
void Application::Quit() {
    Engine::Current()->application().quitRequested = true;
}
bool Application::OpenURL(const std::string& url) {
    auto& app = Engine::Current()->application();
    Log::Info("Application.OpenURL: " + url);
    return app.openUrl ? app.openUrl(url) : false;
}

bool Application::IsPointerOverUI() {
    auto& app = Engine::Current()->application();
    return app.isPointerOverUi ? app.isPointerOverUi() : false;
}

// Days since 1970-01-01, negative before it. Years are counted from March, so the leap day falls
// last: 1970-01-01 becomes year 1969, day 306, and yields 0.
static int64_t DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + unsigned(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

static LocalDateTime FromEpoch(int64_t s) {
    int64_t days = s / 86400, rem = s % 86400;
    // Division truncates toward zero, so earlier times need a borrow: -1 becomes day -1 and second
    // 86399, which is 1969-12-31 23:59:59.
    if (rem < 0) {
        rem += 86400;
        --days;
    }
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = unsigned(days - era * 146097);
    // The corrections remove leap days before dividing by 365. On the last day of a 400-year era,
    // 146096 - 100 + 4 - 1 = 145999, giving year 399 rather than 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    LocalDateTime t;
    t.day = int(doy - (153 * mp + 2) / 5 + 1);
    t.month = int(mp < 10 ? mp + 3 : mp - 9);
    t.year = int(int64_t(yoe) + era * 400 + (t.month <= 2));
    t.hour = int(rem / 3600);
    t.minute = int(rem % 3600 / 60);
    t.second = int(rem % 60);
    return t;
}

LocalDateTime Application::LocalNow() {
    Engine* e = Engine::Current();
    auto& app = e->application();
    // A pinned clock still advances, on unscaled time and in whole seconds: pinned at 12:00:00, it
    // reads 12:01:30 after 90.7 s.
    if (app.clockPinned)
        return FromEpoch(app.pinnedEpoch + int64_t(e->time().unscaledTime - app.pinnedAtUnscaled));
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void Application::PinLocalClock(const LocalDateTime& t) {
    Engine* e = Engine::Current();
    auto& app = e->application();
    app.clockPinned = true;
    // No time zone is applied here or in FromEpoch, so the pinned fields read back as given.
    // Oversized fields carry over: hour 25 becomes 01 on the next day.
    app.pinnedEpoch =
        DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
    app.pinnedAtUnscaled = e->time().unscaledTime;
}

} // namespace qb

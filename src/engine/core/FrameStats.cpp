// FrameStats: frame timing, the slowest frames with their notes, and the exit report.
#include "engine/core/FrameStats.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>

namespace qb {

namespace {

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Taken when the engine library is loaded, before main: the zero of the start-up marks.
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();

// Large blocks that malloc maps separately are counted in hblkhd and not in uordblks, hence the
// sum. Without glibc the result is 0, and so is the reported heap peak.
size_t HeapInUse() {
#if defined(__GLIBC__)
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#else
    return 0;
#endif
}

std::string Fixed(double v, int digits = 2) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

} // namespace

// Takes its own copy because nth_element reorders the samples, while frames_ must stay in time
// order for Recent. The early return for no samples also keeps size() - 1 from wrapping around.
FrameStats::Summary FrameStats::Summarize(std::vector<float> s) {
    Summary r;
    r.count = s.size();
    if (s.empty())
        return r;
    // Picks the sample at the nearest rank, without interpolating. With 10 samples, p50 takes
    // index int(4.5 + 0.5) = 5 and p99 takes int(8.91 + 0.5) = 9, the largest. nth_element puts
    // just that one in its sorted place, which is cheaper than a full sort.
    auto at = [&](double q) {
        size_t k = std::min(s.size() - 1, size_t(q * double(s.size() - 1) + 0.5));
        std::nth_element(s.begin(), s.begin() + long(k), s.end());
        return double(s[k]);
    };
    r.p50 = at(0.5);
    r.p99 = at(0.99);
    r.max = *std::max_element(s.begin(), s.end());
    return r;
}

void FrameStats::BeginFrame() {
    if (!enabled_)
        return;
    inFrame_ = true;
    frameStart_ = std::chrono::steady_clock::now();
}

void FrameStats::EndFrame() {
    // inFrame_ is still false if stats were enabled after this frame's BeginFrame; there is no
    // start time to measure from, so the frame is skipped.
    if (!enabled_ || !inFrame_)
        return;
    inFrame_ = false;
    const float ms = float(Ms(std::chrono::steady_clock::now() - frameStart_));
    frames_.push_back(ms);
    ++frameIndex_;
    peakHeap_ = std::max(peakHeap_, HeapInUse());
    // slowest_ is kept in descending order, so back() is the time to beat once the list is full;
    // the size test comes first because back() needs a non-empty list. With 40, 30, 25, 20 and 18
    // held, a 27 ms frame goes in before 25 and 18 drops out.
    if (slowest_.size() < kSlowest || ms > slowest_.back().ms) {
        Frame f{frameIndex_, ms, std::move(notes_)};
        auto at = std::find_if(slowest_.begin(), slowest_.end(),
                               [&](const Frame& o) { return o.ms < ms; });
        slowest_.insert(at, std::move(f));
        if (slowest_.size() > kSlowest)
            slowest_.pop_back();
    }
    // Needed on both paths: a fast frame's notes must not leak into the next frame, and a
    // moved-from vector has no guaranteed contents.
    notes_.clear();
}

void FrameStats::Add(std::string_view what, double ms) {
    if (!enabled_)
        return;
    // The map's transparent comparison looks up the view directly, so a string is built just for a
    // new kind.
    auto it = kinds_.find(what);
    if (it == kinds_.end())
        it = kinds_.emplace(std::string(what), std::vector<float>{}).first;
    it->second.push_back(float(ms));
    // Work outside a frame still counts in its kind's samples but belongs to no frame's notes.
    if (inFrame_)
        notes_.emplace_back(std::string(what), float(ms));
}

void FrameStats::AddSceneLoad(std::string_view scene, double ms) {
    if (enabled_)
        sceneLoads_.emplace_back(std::string(scene), float(ms));
}

void FrameStats::Mark(std::string_view what) {
    marks_.emplace_back(std::string(what), SinceProcessStart());
}

double FrameStats::SinceProcessStart() {
    return Ms(std::chrono::steady_clock::now() - kProcessStart);
}

// Whether to record is decided here, once; with no engine or with stats off, stats_ stays null and
// the destructor does nothing. `what` is kept as a view, so its text must outlive the span, as
// must the engine. Nested spans each add their full time, so an outer one includes the inner.
FrameStats::Span::Span(std::string_view what) : stats_(nullptr), what_(what) {
    Engine* e = Engine::Current();
    if (e && e->stats().enabled()) {
        stats_ = &e->stats();
        start_ = std::chrono::steady_clock::now();
    }
}

FrameStats::Span::~Span() {
    if (stats_)
        stats_->Add(what_, Ms(std::chrono::steady_clock::now() - start_));
}

std::vector<float> FrameStats::Recent() const {
    // Limits the count so that the iterator below cannot fall before begin().
    size_t n = std::min(frames_.size(), kHistory);
    return std::vector<float>(frames_.end() - long(n), frames_.end());
}

FrameStats::Summary FrameStats::Kind(std::string_view what) const {
    auto it = kinds_.find(what);
    return it == kinds_.end() ? Summary{} : Summarize(it->second);
}

std::string FrameStats::Report() const {
    auto line = [](const std::string& what, const Summary& s) {
        return "stats: " + what + ": " + std::to_string(s.count) + ", p50 " + Fixed(s.p50, 3) +
               " ms, p99 " + Fixed(s.p99, 3) + " ms, max " + Fixed(s.max, 3) + " ms\n";
    };
    std::string r = line("frames", Frames());
    for (const Frame& f : slowest_) {
        r += "stats: slow frame " + std::to_string(f.index) + ": " + Fixed(f.ms) + " ms";
        if (!f.notes.empty()) {
            r += " (";
            for (size_t i = 0; i < f.notes.size(); ++i)
                r += (i ? ", " : "") + f.notes[i].first + " " + Fixed(f.notes[i].second) + " ms";
            r += ")";
        }
        r += "\n";
    }
    // Also on the monotonic clock, so a launcher can add the time before the library loaded.
    const double zero = Ms(kProcessStart.time_since_epoch());
    // Marks are stored relative to the library's load: with a zero of 5000 ms, a mark of 120
    // prints as "at 120.0 ms (monotonic 5120.0 ms)".
    for (const auto& [what, ms] : marks_)
        r += "stats: start-up: " + what + " at " + Fixed(ms, 1) + " ms (monotonic " +
             Fixed(zero + ms, 1) + " ms)\n";
    for (const auto& [scene, ms] : sceneLoads_)
        r += "stats: scene load " + scene + ": " + Fixed(ms) + " ms\n";
    for (const auto& [what, samples] : kinds_)
        r += line(what, Summarize(samples));
    struct rusage ru {};
    // Linux gives ru_maxrss in kilobytes, so one division makes megabytes, while peakHeap_ is in
    // bytes and needs two. The heap peak is sampled at the end of frames, so a spike inside a
    // frame can be missed.
    getrusage(RUSAGE_SELF, &ru);
    r += "stats: memory: peak heap in use " + Fixed(double(peakHeap_) / (1024.0 * 1024.0), 1) +
         " MB, peak resident " + Fixed(double(ru.ru_maxrss) / 1024.0, 1) + " MB\n";
    return r;
}

} // namespace qb

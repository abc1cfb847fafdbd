#pragma once
// FrameStats: what each frame cost and what ran in it, for `--stats` and the F1 overlay.
//
// The engine times every Tick. Engine code marks the expensive things it may do inside a
// frame (a scene load, a navigation bake, a stored-settings write, destroying objects) with
// a FrameStats::Span, which adds its time to the frame's notes and to that kind's
// distribution, so a slow frame can be told apart by what ran in it. Off until enabled: a
// Span then costs one branch. Main thread only.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qb {

class FrameStats {
public:
    /// Percentiles of a set of samples, in the samples' unit (milliseconds here).
    struct Summary {
        size_t count = 0;
        double p50 = 0, p99 = 0, max = 0;
    };
    static Summary Summarize(std::vector<float> samples);

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }

    // --- Recording (the engine) -------------------------------------------------------
    void BeginFrame();
    void EndFrame();
    /// Adds `ms` of work of kind `what` to the current frame and to the kind's samples.
    void Add(std::string_view what, double ms);
    /// A scene's load time (building it and waking its systems), by name.
    void AddSceneLoad(std::string_view scene, double ms);
    /// A moment of the start-up ("first frame shown"), timed from the process's start (the
    /// engine library's load, before main); reported in order. Recorded even when off.
    void Mark(std::string_view what);
    /// Milliseconds from the process's start to now (the clock of Mark).
    static double SinceProcessStart();

    /// Times the enclosing block as work of kind `what` of the running engine's stats.
    class Span {
    public:
        explicit Span(std::string_view what);
        ~Span();
        Span(const Span&) = delete;
        Span& operator=(const Span&) = delete;

    private:
        FrameStats* stats_;
        std::string_view what_;
        std::chrono::steady_clock::time_point start_;
    };

    // --- Reading ----------------------------------------------------------------------
    /// Frame times of the last frames (up to kHistory), oldest first, for a graph.
    std::vector<float> Recent() const;
    Summary Frames() const { return Summarize(frames_); }
    Summary Kind(std::string_view what) const;
    /// The multi-line report `--stats` prints at exit.
    std::string Report() const;

    static constexpr size_t kHistory = 240;
    static constexpr size_t kSlowest = 5;

private:
    struct Frame {
        uint64_t index = 0;
        float ms = 0;
        std::vector<std::pair<std::string, float>> notes;
    };
    bool enabled_ = false;
    bool inFrame_ = false;
    uint64_t frameIndex_ = 0;
    std::chrono::steady_clock::time_point frameStart_;
    std::vector<std::pair<std::string, float>> notes_; // of the frame running now
    std::vector<float> frames_;
    std::vector<Frame> slowest_; // slowest first
    std::map<std::string, std::vector<float>, std::less<>> kinds_;
    std::vector<std::pair<std::string, float>> sceneLoads_;
    std::vector<std::pair<std::string, double>> marks_;
    size_t peakHeap_ = 0;
};

} // namespace qb

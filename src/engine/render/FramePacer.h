#pragma once
// FramePacer: keeps the GPU at most two frames behind the game. A windowed swap does this on
// most drivers; an offscreen surface (screenshots, headless runs with drawing) does not, and
// a software rasteriser then queues frame after frame and their memory without bound.
//
// Lifetime: create and destroy with the GL context current; call EndFrame once per frame,
// after the frame's last draw (or swap).
namespace qb::render {

class FramePacer {
public:
    FramePacer() = default;
    ~FramePacer();
    FramePacer(const FramePacer&) = delete;
    FramePacer& operator=(const FramePacer&) = delete;

    /// Marks the end of a frame and waits (at most a second) for the frame before last.
    void EndFrame();

private:
    void* fences_[2] = {nullptr, nullptr};
    int next_ = 0;
};

} // namespace qb::render

#pragma once
// A hidden GL ES 3 window for drawing without a screen (tests, benchmarks, tools). Uses
// SDL's offscreen driver when there is no display. `ok()` is false if no context could be made.
struct SDL_Window;

namespace qb::render {

class OffscreenGlWindow {
public:
    OffscreenGlWindow(int width, int height, const char* title = "offscreen");
    ~OffscreenGlWindow();
    OffscreenGlWindow(const OffscreenGlWindow&) = delete;
    OffscreenGlWindow& operator=(const OffscreenGlWindow&) = delete;

    bool ok() const { return gl_ != nullptr; }

private:
    SDL_Window* window_ = nullptr;
    void* gl_ = nullptr; // SDL_GLContext
};

} // namespace qb::render

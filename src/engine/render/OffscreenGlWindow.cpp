/*
 * Opens a hidden SDL window and a GL ES 3.0 context on it. A failed step leaves gl_ null, which is
 * what ok() reports.
 */
#include "engine/render/OffscreenGlWindow.h"

#include <SDL.h>
#include <cstdlib>

namespace qb::render {

OffscreenGlWindow::OffscreenGlWindow(int width, int height, const char* title) {
    // SDL_Init picks the driver, so the variable must be set before it; the final 0 keeps a value
    // already in the environment.
    if (!std::getenv("DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_)
        gl_ = SDL_GL_CreateContext(window_);
}

OffscreenGlWindow::~OffscreenGlWindow() {
    if (gl_)
        SDL_GL_DeleteContext(gl_);
    if (window_)
        SDL_DestroyWindow(window_);
    SDL_Quit();
}

} // namespace qb::render

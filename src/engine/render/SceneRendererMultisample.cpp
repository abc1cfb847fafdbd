// The scene's own multisampled framebuffer (RenderSettings::samples): drawn into in place of
// the window's and resolved into it once the scene is drawn, before the 2D layer.
#include "engine/core/Log.h"
#include "engine/render/SceneRendererImpl.h"

#include <algorithm>

namespace qb::render {

namespace {

// A multisampled picture resolves straight into a framebuffer of the same format only, so
// it takes the window's where it can.
GLenum WindowColorFormat() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint bits[4] = {};
    const GLenum what[4] = {
        GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE,
        GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE};
    for (int i = 0; i < 4; ++i)
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, what[i], &bits[i]);
    if (bits[0] == 5 && bits[1] == 6 && bits[2] == 5 && bits[3] == 0)
        return GL_RGB565;
    return bits[3] == 0 ? GL_RGB8 : GL_RGBA8;
}

void DrainErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

} // namespace

GLuint SceneRenderer::Impl::MultisampledTarget(int width, int height) {
    if (settings.samples <= 0 || settings.renderScale < 1.0f)
        return 0; // a smaller scene is drawn into its own target (BindSceneTarget)
    msDrawn = true;
    if (msFbo && width == msW && height == msH)
        return msFbo;
    FreeMultisampled();
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    const int samples = std::min(settings.samples, int(most));
    const GLenum format = WindowColorFormat();
    glGenFramebuffers(1, &msFbo);
    glGenRenderbuffers(1, &msColor);
    glGenRenderbuffers(1, &msDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, msColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth);
    msW = width;
    msH = height;
    bool ok = samples > 0 && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
        // Tried once straight into the window (the frame draws over it); a driver that
        // refuses gets the copy through a plain framebuffer of the same format instead.
        DrainErrors();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, msW, msH, 0, 0, msW, msH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (glGetError() != GL_NO_ERROR) {
            glGenFramebuffers(1, &resolvedFbo);
            glGenRenderbuffers(1, &resolvedColor);
            glBindRenderbuffer(GL_RENDERBUFFER, resolvedColor);
            glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
            glBindRenderbuffer(GL_RENDERBUFFER, 0);
            glBindFramebuffer(GL_FRAMEBUFFER, resolvedFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      resolvedColor);
            ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
    }
    if (ok)
        return msFbo;
    Log::Warning("Renderer: no multisampled framebuffer here; drawing without multisampling");
    settings.samples = 0;
    msDrawn = false;
    FreeMultisampled();
    return 0;
}

void SceneRenderer::Impl::ResolveMultisampled() {
    if (!msDrawn)
        return;
    msDrawn = false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
    if (resolvedFbo) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolvedFbo);
        glBlitFramebuffer(0, 0, msW, msH, 0, 0, msW, msH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolvedFbo);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, msW, msH, 0, 0, msW, msH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Its depth is not needed again: a tiled GPU need not write it back.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
    const GLenum depth = GL_DEPTH_ATTACHMENT;
    glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 1, &depth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneRenderer::Impl::FreeMultisampled() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLuint fbos[] = {msFbo, resolvedFbo};
    glDeleteFramebuffers(2, fbos);
    GLuint buffers[] = {msColor, msDepth, resolvedColor};
    glDeleteRenderbuffers(3, buffers);
    msFbo = msColor = msDepth = resolvedFbo = resolvedColor = 0;
}

} // namespace qb::render

#include "engine/render/FramePacer.h"

#include "engine/render/GlUtil.h"

namespace qb::render {

FramePacer::~FramePacer() {
    for (void*& f : fences_)
        if (f)
            glDeleteSync(static_cast<GLsync>(f));
}

void FramePacer::EndFrame() {
    if (void* old = fences_[next_]) {
        glClientWaitSync(static_cast<GLsync>(old), GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
        glDeleteSync(static_cast<GLsync>(old));
    }
    fences_[next_] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush(); // so the fence is on its way even if nothing else flushes
    next_ ^= 1;
}

} // namespace qb::render

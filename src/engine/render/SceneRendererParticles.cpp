// Particle billboards, alpha-blended then additive, with the scene's fog; flat rings (ripples)
// lie on the XZ plane.
#include "engine/render/SceneRendererImpl.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

namespace qb::render {

// Makes four passes, numbered 0 to 3: bit 0 selects additive and bit 1 flat, which gives alpha
// billboards, additive billboards, alpha rings, additive rings. Each non-empty pass becomes one
// instanced draw. Nothing is sorted by depth, so within a pass particles blend in the order the
// systems and their lists yield them.
void SceneRenderer::Impl::DrawParticles(Engine& engine, const Camera& cam, const Mat4& vp,
                                        const Environment& env) {
    const Frustum f = cam.frustum();
    for (int group = 0; group < 4; ++group) {
        const bool additive = group & 1, flat = group & 2;
        particleData.clear();
        for (ParticleSystem* ps : engine.FindObjectsOfType<ParticleSystem>()) {
            if (ps->additive != additive || ps->flatRings != flat || ps->particles().empty())
                continue;
            const Mat4& toWorld = ps->transform().localToWorld();
            for (const Particle& p : ps->particles()) {
                // World-space systems store final positions; the others are moved by their
                // transform here. Only the centre is transformed, so the object's scale does not
                // change p.size.
                const Vec3 w = ps->worldSpace ? p.position : Vec3(toWorld * Vec4(p.position, 1));
                if (!f.IntersectsBox(w, Vec3(p.size)))
                    continue;
                // Eight floats per particle, in the order kParticleVertex reads them: iPosSize,
                // then iColor. The division by 8 below depends on this layout.
                particleData.insert(particleData.end(), {w.x, w.y, w.z, p.size, p.color.r,
                                                         p.color.g, p.color.b, p.color.a});
            }
        }
        const int count = int(particleData.size() / 8);
        if (!count)
            continue;
        stats.particles += count;
        glUseProgram(particleProg);
        glUniformMatrix4fv(Uniform(particleProg, "uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
        const Vec3 right = flat ? Vec3(1, 0, 0) : cam.transform().right();
        const Vec3 up = flat ? Vec3(0, 0, 1) : cam.transform().up();
        glUniform3fv(Uniform(particleProg, "uRight"), 1, glm::value_ptr(right));
        glUniform3fv(Uniform(particleProg, "uUp"), 1, glm::value_ptr(up));
        glUniform1i(Uniform(particleProg, "uRing"), flat ? 1 : 0);
        glUniform3fv(Uniform(particleProg, "uCameraPos"), 1,
                     glm::value_ptr(cam.transform().position()));
        glUniform1i(Uniform(particleProg, "uFog"), env.fog ? 1 : 0);
        glUniform3f(Uniform(particleProg, "uFogColor"), env.fogColor.r, env.fogColor.g,
                    env.fogColor.b);
        glUniform2f(Uniform(particleProg, "uFogRange"), env.fogStart, env.fogEnd);
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleInst);
        const size_t bytes = particleData.size() * sizeof(float);
        // Grows to at least double and never shrinks: with 1000 bytes held and 1200 needed it
        // allocates 2000. The null data only reserves storage, which the next call fills.
        if (bytes > particleBytes) {
            particleBytes = std::max(bytes, particleBytes * 2);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleBytes), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), particleData.data());
        glEnable(GL_BLEND);
        if (additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
        // Without depth writes, overlapping particles blend instead of cutting each other out. The
        // mask must come back on afterwards, because glClear also obeys it and would leave old
        // depth in place.
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
        stats.drawCalls++;
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
    }
}

} // namespace qb::render

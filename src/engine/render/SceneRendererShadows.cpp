// The directional light's shadow map: a texel-snapped orthographic fit around the camera.
#include "engine/render/SceneRendererImpl.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace qb::render {

Mat4 SceneRenderer::Impl::ShadowMatrix(const Camera& cam, const Light& light) {
    const float dist = std::max(5.0f, light.shadowDistance);
    const float radius = dist * 0.6f;
    const Transform& ct = cam.transform();
    Vec3 center = ct.position() + ct.forward() * (dist * 0.4f);
    const Vec3 dir = light.direction();
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 view = glm::lookAt(center - dir * (radius * 3), center, up);
    // Snap the centre to whole texels so shadow edges do not crawl as the camera moves.
    const float texel = 2 * radius / float(settings.shadowMapSize);
    Vec4 lc = view * Vec4(center, 1);
    const Vec4 snapped{std::floor(lc.x / texel) * texel, std::floor(lc.y / texel) * texel, lc.z, 1};
    center += Vec3(glm::inverse(view) * snapped) - Vec3(glm::inverse(view) * lc);
    view = glm::lookAt(center - dir * (radius * 3), center, up);
    const Mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.1f, radius * 6);
    shadowTexelMetres = texel;
    shadowDepthMetres = radius * 6 - 0.1f;
    return proj * view;
}

Mat4 SceneRenderer::Impl::RenderShadows(const std::vector<Renderer*>& renderers,
                                        const Mat4& lightVp) {
    Collect(renderers, Frustum::FromMatrix(lightVp), true, nullptr, Vec3(0));
    ShadowMapState& map = shadowMap;
    if (map.valid) {
        // Kept when it would come out the same: the same fit and the same casters, each
        // where it was (batches come sorted, so equal lists mean equal scenes).
        bool same = map.lightVp == lightVp && map.batches.size() == batches.size() &&
                    map.models.size() == instances.size();
        for (size_t i = 0; same && i < batches.size(); ++i)
            same = map.batches[i] ==
                   ShadowMapState::Drawn{batches[i].gpu, batches[i].gpu->serial, batches[i].count};
        for (size_t i = 0; same && i < instances.size(); ++i)
            same = map.models[i] == instances[i].model;
        // Or kept a frame or so more while things move, when asked (slow GL).
        if (same || frame - map.frame < settings.shadowRefresh) {
            shadowTexelMetres = map.texelMetres;
            shadowDepthMetres = map.depthMetres;
            return map.lightVp;
        }
    }
    UploadInstances();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, settings.shadowMapSize, settings.shadowMapSize);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(shadowProg);
    glUniformMatrix4fv(shadowLvp, 1, GL_FALSE, glm::value_ptr(lightVp));
    map.batches.clear();
    for (const Batch& b : batches) {
        DrawBatch(b);
        stats.shadowTriangles += b.count * b.triangles;
        map.batches.push_back({b.gpu, b.gpu->serial, b.count});
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    stats.shadowMapDrawn = true;
    map.valid = true;
    map.frame = frame;
    map.lightVp = lightVp;
    map.texelMetres = shadowTexelMetres;
    map.depthMetres = shadowDepthMetres;
    map.models.clear();
    for (const Instance& inst : instances)
        map.models.push_back(inst.model);
    return lightVp;
}

} // namespace qb::render

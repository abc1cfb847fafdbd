// One frame: every enabled camera in depth order, the sky, opaque then transparent batches,
// particles, and freeing meshes that are gone.
#include "engine/core/Log.h"
#include "engine/render/SceneRendererImpl.h"
#include "engine/view/VisibilitySystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace qb::render {

// Draws the shadow map, then each camera's view into the target chosen by BindSceneTarget, and
// last brings that picture to the window's framebuffer. The shadow map comes first because the
// cameras sample it. For each camera, Collect and UploadInstances prepare the batches; opaque ones
// lay down depth, then the sky and the blended ones are drawn against it. PassMark charges a pass
// with the time since the previous mark, so its calls must stay between the passes they separate.
void SceneRenderer::Impl::Render(Engine& engine, int width, int height) {
    ++frame;
    stats = {};
    auto* vis = engine.GetSystem<VisibilitySystem>();
    // Without a visibility system the list is empty, yet the cameras still clear their areas and
    // can draw the sky.
    const std::vector<Renderer*> renderers = vis ? vis->renderers() : std::vector<Renderer*>{};
    const std::vector<Camera*> cameras = Camera::AllOf(engine);
    // Declared at function scope because env may point to it until the last camera is drawn.
    const Environment fallbackEnv;
    const Environment* env = Environment::MainOf(engine);
    if (!env)
        env = &fallbackEnv;
    const Light* light = Light::MainOf(engine);

    // This result is dropped on purpose: the call only restarts the clock, so shadowMs leaves out
    // the time before the frame.
    if (settings.timePasses)
        PassMark();

    // One shadow map, fitted to the first camera's view (or the one before, if it holds).
    Mat4 lightVp{1};
    const bool shadows = settings.shadows && light && light->shadows && !cameras.empty();
    // The returned matrix replaces the requested one, since a map kept from an earlier frame must
    // be sampled with the matrix it was drawn with.
    if (shadows)
        lightVp = RenderShadows(renderers, ShadowMatrix(*cameras.front(), *light));
    else
        shadowMap.valid = false;
    if (settings.timePasses)
        stats.shadowMs = PassMark();

    // Must come before the viewport call, as it sets scaledW and scaledH.
    const float scale = BindSceneTarget(width, height);
    glViewport(0, 0, scaledW, scaledH);
    // Scissor and depth mask both limit glClear, so they are reset to let it reach the whole
    // target, including parts no camera covers.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.08f, 0.09f, 0.11f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    std::vector<Batch> transparent;
    for (Camera* cam : cameras) {
        const Rect r = cam->pixelRect();
        // Camera rectangles are in window pixels and are scaled to the target: at scale 0.5, x =
        // 100 becomes 50 and a width of 801 becomes 401. The lower limit of 1 keeps a tiny
        // rectangle from vanishing.
        const int vx = int(std::lround(r.x * scale)), vy = int(std::lround(r.y * scale));
        const int vw = std::max(1, int(std::lround(r.width * scale))),
                  vh = std::max(1, int(std::lround(r.height * scale)));
        glViewport(vx, vy, vw, vh);
        // The scissor confines this camera's clear to its own rectangle, so views drawn earlier
        // beside it survive.
        glEnable(GL_SCISSOR_TEST);
        glScissor(vx, vy, vw, vh);
        const Color bg = cam->backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const Mat4 vp = cam->viewProjectionMatrix();
        const Vec3 eye = cam->transform().position();
        // With no light the sky still shows a white sun from a fixed direction, while the meshes
        // get black light further down and keep only the other light terms.
        const Vec3 sunDir = light ? light->direction() : glm::normalize(Vec3(0.3f, -1, 0.4f));
        const Vec3 sunColor = light ? Rgb(light->color) * light->intensity : Vec3(1);

        // The sky goes in after the opaque meshes (below), where nothing else was drawn.
        auto drawSky = [&] {
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);
            glUseProgram(skyProg);
            glUniformMatrix4fv(Uniform(skyProg, "uInvViewProj"), 1, GL_FALSE,
                               glm::value_ptr(glm::inverse(vp)));
            glUniform3fv(Uniform(skyProg, "uCameraPos"), 1, glm::value_ptr(eye));
            glUniform3fv(Uniform(skyProg, "uTop"), 1, glm::value_ptr(Rgb(env->skyTopColor)));
            glUniform3fv(Uniform(skyProg, "uHorizon"), 1,
                         glm::value_ptr(Rgb(env->skyHorizonColor)));
            glUniform3fv(Uniform(skyProg, "uGround"), 1, glm::value_ptr(Rgb(env->groundColor)));
            glUniform3fv(Uniform(skyProg, "uSunDir"), 1, glm::value_ptr(sunDir));
            glUniform3fv(Uniform(skyProg, "uSunColor"), 1, glm::value_ptr(sunColor));
            // The three vertices come from no buffer, but a vertex array is bound all the same
            // because core profiles require one.
            glBindVertexArray(emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            stats.drawCalls++;
            glDepthMask(GL_TRUE);
            glEnable(GL_CULL_FACE);
        };

        // Set again for each camera, because the previous one's sky, particles and blended batches
        // may have changed this state.
        glEnable(GL_DEPTH_TEST);
        // LEQUAL also accepts a fragment exactly at the cleared depth, which LESS would reject.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // The view mirrors Z (the camera looks along +Z), which turns outward-facing
        // counter-clockwise triangles clockwise on screen.
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);

        glUseProgram(meshProg);
        glUniformMatrix4fv(mu.viewProj, 1, GL_FALSE, glm::value_ptr(vp));
        glUniformMatrix4fv(mu.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightVp));
        glUniform1i(mu.tex, 0);
        glUniform1i(mu.shadowMap, 1);
        glUniform1i(mu.shadows, shadows ? 1 : 0);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadows ? shadowTex : 0);
        // Back to unit 0, where drawList binds the material textures; otherwise they would replace
        // the shadow map on unit 1.
        glActiveTexture(GL_TEXTURE0);
        glUniform1f(mu.shadowStrength, light ? std::clamp(light->shadowStrength, 0.0f, 1.0f) : 0);
        glUniform1f(mu.shadowSoft, light ? std::max(0.0f, light->shadowSoftness) : 1);
        glUniform2f(mu.shadowTexel, 1.0f / float(settings.shadowMapSize),
                    1.0f / float(settings.shadowMapSize));
        // Half a texel of depth bias (in the map's 0..1 depth) and a texel and a half of
        // normal offset: enough against acne, small enough to keep feet on their shadows.
        glUniform1f(mu.shadowBias, 0.5f * shadowTexelMetres / shadowDepthMetres);
        glUniform1f(mu.shadowNormalOffset, 1.5f * shadowTexelMetres);
        glUniform3fv(mu.lightDir, 1, glm::value_ptr(sunDir));
        glUniform3fv(mu.lightColor, 1, glm::value_ptr(light ? sunColor : Vec3(0)));
        glUniform3fv(mu.sky, 1, glm::value_ptr(Rgb(env->skyTopColor)));
        glUniform3fv(mu.ground, 1, glm::value_ptr(Rgb(env->groundColor)));
        glUniform1f(mu.ambient, env->ambientIntensity);
        glUniform3fv(mu.cameraPos, 1, glm::value_ptr(eye));
        // Wrapped to keep the waves' phases precise in a long session.
        glUniform1f(mu.time, float(std::fmod(engine.time().time, 3600.0)));
        glUniform1i(mu.fog, env->fog ? 1 : 0);
        glUniform3fv(mu.fogColor, 1, glm::value_ptr(Rgb(env->fogColor)));
        glUniform2f(mu.fogRange, env->fogStart, env->fogEnd);

        // The lamps nearest this camera that can light what it sees.
        const Frustum frustum = cam->frustum();
        pointPos.clear();
        pointColor.clear();
        for (const PointLight* l :
             PointLight::Nearest(engine, eye, settings.maxPointLights, &frustum)) {
            // The range travels in w, beside the position, and pointColor is filled in step so
            // that one index serves both arrays.
            pointPos.push_back(Vec4(l->transform().position(), l->range));
            pointColor.push_back(Rgb(l->color) * l->intensity);
        }
        glUniform1i(mu.pointCount, GLint(pointPos.size()));
        // An empty vector has no element 0 to take the address of; the zero count has already been
        // sent.
        if (!pointPos.empty()) {
            glUniform4fv(mu.pointPos, GLsizei(pointPos.size()), glm::value_ptr(pointPos[0]));
            glUniform3fv(mu.pointColor, GLsizei(pointColor.size()), glm::value_ptr(pointColor[0]));
        }

        Collect(renderers, frustum, false, &transparent, eye);
        UploadInstances();
        auto drawList = [&](const std::vector<Batch>& list) {
            const Material* current = nullptr;
            for (const Batch& b : list) {
                // Opaque batches are sorted by material, so each state is set once. The
                // transparent list is sorted by distance and may return to a material several
                // times.
                if (b.material != current) {
                    current = b.material;
                    glUniform1i(mu.lit, current->lit ? 1 : 0);
                    glUniform1f(mu.waves, current->lit ? current->waves : 0.0f);
                    const GLuint tex = Texture(engine, current->texture);
                    // The white texture stands for having no texture, so comparing with it gives
                    // the flag.
                    glUniform1i(mu.hasTex, tex != whiteTex ? 1 : 0);
                    glBindTexture(GL_TEXTURE_2D, tex);
                }
                DrawBatch(b);
                stats.batches++;
                stats.instances += b.count;
                stats.triangles += b.count * b.triangles;
            }
        };
        drawList(batches);
        if (settings.timePasses)
            stats.opaqueMs += PassMark();
        // Drawn after the opaque meshes but before anything blended, which needs the sky's colour
        // already behind it.
        if (cam->clearToSky)
            drawSky();
        if (settings.timePasses)
            stats.skyMs += PassMark();
        if (settings.particles)
            DrawParticles(engine, *cam, vp, *env);
        if (!transparent.empty()) {
            // The sky pass may have switched programs. The uniforms set earlier are still there,
            // since they belong to the program object.
            glUseProgram(meshProg);
            glEnable(GL_BLEND);
            // Alpha uses a source factor of 1 so that coverage adds up: 0.5 over an opaque 1 stays
            // 1, where SRC_ALPHA would leave 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            // Blended surfaces are still tested against opaque depth but write none, so they
            // cannot hide one another.
            glDepthMask(GL_FALSE);
            drawList(transparent);
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }
        if (settings.timePasses)
            stats.transparentMs += PassMark();
    }
    // A scissor left on would crop the stretched picture and also the blit in ResolveMultisampled.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
    glViewport(0, 0, width, height);
    if (scaledFbo) {
        // Stretch the smaller picture over the window's framebuffer with a draw, which a
        // software GL spreads over its threads (a scaled blit may run on one).
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glUseProgram(upscaleProg);
        glUniform1i(Uniform(upscaleProg, "uScene"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, scaledColor);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glBindTexture(GL_TEXTURE_2D, 0); // never sampled while the next frame draws into it
        glDepthMask(GL_TRUE);
        stats.drawCalls++;
        if (settings.timePasses)
            stats.upscaleMs = PassMark();
    }

    ResolveMultisampled();

    // Free GPU copies of meshes that are gone and have not been drawn for a while.
    if (frame % 120 == 0) {
        for (auto it = meshes.begin(); it != meshes.end();) {
            // Both conditions must hold. An ownerless mesh last used in frame 200 is kept at the
            // check in frame 240 (age 40) and freed in frame 360 (age 160).
            if (it->second.owner.expired() && frame - it->second.lastUsed > 60) {
                Free(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
    }
    stats.meshesOnGpu = int(meshes.size());
}

float SceneRenderer::Impl::BindSceneTarget(int width, int height) {
    if (settings.renderScale >= 1.0f) {
        // MultisampledTarget may bind other framebuffers while it works, but as an argument it is
        // evaluated first, so this binding is the one that lasts.
        glBindFramebuffer(GL_FRAMEBUFFER, MultisampledTarget(width, height));
        scaledW = width;
        scaledH = height;
        return 1.0f;
    }
    const int w = std::max(1, int(std::lround(float(width) * settings.renderScale)));
    const int h = std::max(1, int(std::lround(float(height) * settings.renderScale)));
    // The GL names are made once; a size change only gives them new storage.
    if (!scaledFbo || w != scaledW || h != scaledH) {
        if (!scaledFbo) {
            glGenFramebuffers(1, &scaledFbo);
            glGenTextures(1, &scaledColor);
            glGenRenderbuffers(1, &scaledDepth);
        }
        glBindTexture(GL_TEXTURE_2D, scaledColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The texture has one level, and the default minifying filter expects mipmaps, without
        // which it would count as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindRenderbuffer(GL_RENDERBUFFER, scaledDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, scaledFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scaledColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  scaledDepth);
        scaledW = w;
        scaledH = h;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Warning("Renderer: no framebuffer for the scaled scene; drawing at full size");
            // Lowering the setting's demand to full size makes the call below take the first
            // branch, so the recursion ends after one step and later frames do not retry.
            settings.renderScale = 1.0f;
            glDeleteFramebuffers(1, &scaledFbo);
            glDeleteTextures(1, &scaledColor);
            glDeleteRenderbuffers(1, &scaledDepth);
            // Zeroed names also make Render skip the stretching draw.
            scaledFbo = scaledColor = scaledDepth = 0;
            return BindSceneTarget(width, height);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, scaledFbo);
    // The ratio actually reached after rounding, not the setting: a width of 1281 at 0.5 gives 641
    // and returns about 0.5004.
    return float(scaledW) / float(std::max(1, width));
}

void FinishGpuWork() {
    // Reading a pixel back waits for every queued draw, also where glFinish returns early
    // (a browser's GL runs in another process).
    GLint fbo = 0;
    // PassMark calls this in mid-frame, so the scene's framebuffer has to be bound again
    // afterwards.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    // The pixel is read from the window's framebuffer because glReadPixels fails on a multisampled
    // one.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glFinish();
    uint8_t px[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(fbo));
}

// Waiting for the GPU first makes the CPU clock cover the queued draws. The wait itself slows the
// frame, hence the timePasses checks around the calls in Render.
float SceneRenderer::Impl::PassMark() {
    FinishGpuWork();
    const auto now = std::chrono::steady_clock::now();
    const float ms = std::chrono::duration<float, std::milli>(now - passStart).count();
    passStart = now;
    return ms;
}

} // namespace qb::render

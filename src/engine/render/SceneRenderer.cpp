#include "engine/render/SceneRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/GlUtil.h"
#include "engine/render/Shaders.h"
#include "engine/view/Camera.h"
#include "engine/view/Light.h"
#include "engine/view/ParticleSystem.h"
#include "engine/view/Renderer.h"
#include "engine/view/VisibilitySystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stb_image.h>
#include <unordered_map>
#include <vector>

namespace qb::render {

namespace {

struct GpuMesh {
    std::weak_ptr<const Mesh> owner;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    int lastUsed = 0;
};

struct MeshUniforms {
    GLint viewProj, lightViewProj, color, lit, hasTex, tex, shadowMap, shadows, shadowStrength,
        shadowSoft, shadowTexel, lightDir, lightColor, sky, ground, ambient, cameraPos, gloss, fog,
        fogColor, fogRange;
};

struct Batch {
    GpuMesh* gpu;
    const Material* material;
    int first; ///< index into the pass's matrices
    int count;
    int triangles;
};

struct PairHash {
    size_t operator()(const std::pair<const void*, const void*>& p) const {
        return std::hash<const void*>()(p.first) * 31 + std::hash<const void*>()(p.second);
    }
};

Vec3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

} // namespace

struct SceneRenderer::Impl {
    RenderSettings settings;
    FrameStats stats;
    Material defaultMaterial;
    GLuint meshProg = 0, shadowProg = 0, skyProg = 0, particleProg = 0;
    MeshUniforms mu{};
    GLint shadowLvp = -1;
    GLuint instanceVbo = 0;
    size_t instanceBytes = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    GLuint whiteTex = 0;
    GLuint emptyVao = 0;
    GLuint particleVao = 0, particleQuad = 0, particleInst = 0;
    size_t particleBytes = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<std::string, GLuint> textures;
    int frame = 0;

    // Per-frame scratch, kept to avoid reallocations.
    std::vector<Mat4> matrices;
    std::vector<Batch> batches;
    std::vector<float> particleData;

    ~Impl() {
        for (auto& [k, g] : meshes)
            Free(g);
        for (auto& [k, t] : textures)
            glDeleteTextures(1, &t);
        GLuint bufs[] = {instanceVbo, particleQuad, particleInst};
        glDeleteBuffers(3, bufs);
        GLuint vaos[] = {emptyVao, particleVao};
        glDeleteVertexArrays(2, vaos);
        glDeleteFramebuffers(1, &shadowFbo);
        glDeleteTextures(1, &shadowTex);
        glDeleteTextures(1, &whiteTex);
        for (GLuint p : {meshProg, shadowProg, skyProg, particleProg})
            glDeleteProgram(p);
    }

    static void Free(GpuMesh& g) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
        g = {};
    }

    bool Init(std::string& error) {
        meshProg = BuildProgram("mesh", shaders::kMeshVertex, shaders::kMeshFragment, error);
        shadowProg = meshProg ? BuildProgram("shadow", shaders::kShadowVertex,
                                             shaders::kShadowFragment, error)
                              : 0;
        skyProg =
            shadowProg ? BuildProgram("sky", shaders::kSkyVertex, shaders::kSkyFragment, error) : 0;
        particleProg = skyProg ? BuildProgram("particle", shaders::kParticleVertex,
                                              shaders::kParticleFragment, error)
                               : 0;
        if (!particleProg)
            return false;
        const GLuint p = meshProg;
        mu = {
            Uniform(p, "uViewProj"),   Uniform(p, "uLightViewProj"), Uniform(p, "uColor"),
            Uniform(p, "uLit"),        Uniform(p, "uHasTex"),        Uniform(p, "uTex"),
            Uniform(p, "uShadowMap"),  Uniform(p, "uShadows"),       Uniform(p, "uShadowStrength"),
            Uniform(p, "uShadowSoft"), Uniform(p, "uShadowTexel"),   Uniform(p, "uLightDir"),
            Uniform(p, "uLightColor"), Uniform(p, "uSkyColor"),      Uniform(p, "uGroundColor"),
            Uniform(p, "uAmbient"),    Uniform(p, "uCameraPos"),     Uniform(p, "uGloss"),
            Uniform(p, "uFog"),        Uniform(p, "uFogColor"),      Uniform(p, "uFogRange")};
        shadowLvp = Uniform(shadowProg, "uLightViewProj");
        glGenBuffers(1, &instanceVbo);
        glGenVertexArrays(1, &emptyVao);

        const uint32_t white = 0xffffffffu;
        glGenTextures(1, &whiteTex);
        glBindTexture(GL_TEXTURE_2D, whiteTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

        if (settings.shadows) {
            const int n = std::clamp(settings.shadowMapSize, 256, 4096);
            settings.shadowMapSize = n;
            glGenTextures(1, &shadowTex);
            glBindTexture(GL_TEXTURE_2D, shadowTex);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, n, n, 0, GL_DEPTH_COMPONENT,
                         GL_UNSIGNED_INT, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
            glGenFramebuffers(1, &shadowFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex,
                                   0);
            const GLenum none = GL_NONE;
            glDrawBuffers(1, &none);
            glReadBuffer(GL_NONE);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                Log::Warning(
                    "Renderer: no shadow framebuffer on this GPU; drawing without shadows");
                settings.shadows = false;
            }
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }

        // Particles: one unit quad, instanced.
        const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        glGenVertexArrays(1, &particleVao);
        glBindVertexArray(particleVao);
        glGenBuffers(1, &particleQuad);
        glBindBuffer(GL_ARRAY_BUFFER, particleQuad);
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glGenBuffers(1, &particleInst);
        glBindBuffer(GL_ARRAY_BUFFER, particleInst);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 32, nullptr);
        glVertexAttribDivisor(1, 1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(16));
        glVertexAttribDivisor(2, 1);
        glBindVertexArray(0);
        defaultMaterial.color = {0.7f, 0.7f, 0.7f, 1};
        return true;
    }

    GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh) {
        auto it = meshes.find(mesh.get());
        if (it != meshes.end()) {
            // Same address but a different (newer) mesh: the old one died; upload again.
            if (it->second.owner.lock() == mesh) {
                it->second.lastUsed = frame;
                return &it->second;
            }
            Free(it->second);
            meshes.erase(it);
        }
        const Mesh& m = *mesh;
        if (m.indices.empty() || m.positions.empty())
            return nullptr;
        std::vector<float> v;
        v.reserve(m.positions.size() * 12);
        for (size_t i = 0; i < m.positions.size(); ++i) {
            const Vec3 n = i < m.normals.size() ? m.normals[i] : Vec3(0, 1, 0);
            const Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2(0);
            const Vec4 c = i < m.colors.size() ? m.colors[i] : Vec4(1);
            v.insert(v.end(), {m.positions[i].x, m.positions[i].y, m.positions[i].z, n.x, n.y, n.z,
                               uv.x, uv.y, c.r, c.g, c.b, c.a});
        }
        GpuMesh g;
        g.owner = mesh;
        g.lastUsed = frame;
        g.indexCount = GLsizei(m.indices.size());
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(),
                     GL_STATIC_DRAW);
        const GLsizei stride = 12 * sizeof(float);
        const int sizes[] = {3, 3, 2, 4};
        size_t off = 0;
        for (GLuint a = 0; a < 4; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(off));
            off += size_t(sizes[a]) * sizeof(float);
        }
        glGenBuffers(1, &g.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(uint32_t)),
                     m.indices.data(), GL_STATIC_DRAW);
        // Instance matrices come from the shared instance buffer; pointers are set per batch.
        for (GLuint a = 4; a < 8; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        return &(meshes[mesh.get()] = g);
    }

    GLuint Texture(Engine& engine, const std::string& path) {
        if (path.empty())
            return whiteTex;
        auto it = textures.find(path);
        if (it != textures.end())
            return it->second;
        GLuint tex = whiteTex;
        if (auto file = engine.resources().FilePath(path, ".png")) {
            int w = 0, h = 0, n = 0;
            if (unsigned char* px = stbi_load(file->c_str(), &w, &h, &n, 4)) {
                glGenTextures(1, &tex);
                glBindTexture(GL_TEXTURE_2D, tex);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
                glGenerateMipmap(GL_TEXTURE_2D);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
                stbi_image_free(px);
            } else {
                Log::Warning("Renderer: cannot read the picture '" + *file + "'; drawing it plain");
            }
        } else {
            Log::Warning("Renderer: no picture at '" + path + "'; drawing it plain");
        }
        textures[path] = tex; // failures are remembered too, so they are reported once
        return tex;
    }

    /// Groups the renderers inside `frustum` into batches; fills `matrices` and `batches`.
    void Collect(const std::vector<Renderer*>& renderers, const Frustum& frustum,
                 bool shadowCasters, std::vector<Batch>* transparent, Vec3 eye) {
        std::unordered_map<std::pair<const void*, const void*>, std::vector<Mat4>, PairHash> groups;
        std::unordered_map<std::pair<const void*, const void*>,
                           std::pair<GpuMesh*, const Material*>, PairHash>
            info;
        std::vector<std::pair<float, std::pair<GpuMesh*, std::pair<const Material*, Mat4>>>>
            blended;
        for (Renderer* r : renderers) {
            if (!r->isActiveAndEnabled())
                continue;
            const auto& mesh = r->meshAsset();
            if (!mesh)
                continue;
            const Material* mat = r->material ? r->material.get() : &defaultMaterial;
            if (shadowCasters && (!r->castShadows || !mat->castShadows || mat->color.a < 0.99f))
                continue;
            const BoundingBox b = r->bounds();
            if (!frustum.IntersectsBox(b.center, b.extents))
                continue;
            GpuMesh* g = Upload(mesh);
            if (!g)
                continue;
            const Mat4& m = r->transform().localToWorld();
            if (!shadowCasters && mat->color.a < 0.99f && transparent) {
                blended.push_back({glm::length(b.center - eye), {g, {mat, m}}});
                continue;
            }
            auto key = std::make_pair(static_cast<const void*>(g), static_cast<const void*>(mat));
            groups[key].push_back(m);
            info[key] = {g, mat};
        }
        matrices.clear();
        batches.clear();
        for (auto& [key, list] : groups) {
            const auto [g, mat] = info[key];
            batches.push_back(
                {g, mat, int(matrices.size()), int(list.size()), int(g->indexCount / 3)});
            matrices.insert(matrices.end(), list.begin(), list.end());
        }
        // Fewer state changes: draw all batches of one material together.
        std::sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
            return a.material != b.material ? a.material < b.material : a.gpu < b.gpu;
        });
        if (transparent) {
            transparent->clear();
            std::sort(blended.begin(), blended.end(),
                      [](auto& a, auto& b) { return a.first > b.first; });
            for (auto& [d, item] : blended) {
                transparent->push_back({item.first, item.second.first, int(matrices.size()), 1,
                                        int(item.first->indexCount / 3)});
                matrices.push_back(item.second.second);
            }
        }
        const size_t bytes = matrices.size() * sizeof(Mat4);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        if (bytes > instanceBytes) {
            instanceBytes = std::max(bytes, instanceBytes * 2);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceBytes), nullptr, GL_STREAM_DRAW);
        }
        if (bytes)
            glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), matrices.data());
    }

    void DrawBatch(const Batch& b) {
        glBindVertexArray(b.gpu->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const size_t base = size_t(b.first) * sizeof(Mat4);
        for (GLuint a = 0; a < 4; ++a)
            glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                                  reinterpret_cast<void*>(base + a * sizeof(Vec4)));
        glDrawElementsInstanced(GL_TRIANGLES, b.gpu->indexCount, GL_UNSIGNED_INT, nullptr, b.count);
        stats.drawCalls++;
    }

    Mat4 ShadowMatrix(const Camera& cam, const Light& light) {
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
        const Vec4 snapped{std::floor(lc.x / texel) * texel, std::floor(lc.y / texel) * texel, lc.z,
                           1};
        center += Vec3(glm::inverse(view) * snapped) - Vec3(glm::inverse(view) * lc);
        view = glm::lookAt(center - dir * (radius * 3), center, up);
        const Mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.1f, radius * 6);
        return proj * view;
    }

    void RenderShadows(const std::vector<Renderer*>& renderers, const Mat4& lightVp) {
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
        Collect(renderers, Frustum::FromMatrix(lightVp), true, nullptr, Vec3(0));
        for (const Batch& b : batches)
            DrawBatch(b);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    void Render(Engine& engine, int width, int height) {
        ++frame;
        stats = {};
        auto* vis = engine.GetSystem<VisibilitySystem>();
        const std::vector<Renderer*> renderers = vis ? vis->renderers() : std::vector<Renderer*>{};
        const std::vector<Camera*> cameras = Camera::AllOf(engine);
        const Environment fallbackEnv;
        const Environment* env = Environment::MainOf(engine);
        if (!env)
            env = &fallbackEnv;
        const Light* light = Light::MainOf(engine);

        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearColor(0.08f, 0.09f, 0.11f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        // One shadow map per frame, fitted to the first camera's view.
        Mat4 lightVp{1};
        const bool shadows = settings.shadows && light && light->shadows && !cameras.empty();
        if (shadows) {
            lightVp = ShadowMatrix(*cameras.front(), *light);
            RenderShadows(renderers, lightVp);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }

        std::vector<Batch> transparent;
        for (Camera* cam : cameras) {
            const Rect r = cam->pixelRect();
            const int vx = int(std::lround(r.x)), vy = int(std::lround(r.y));
            const int vw = std::max(1, int(std::lround(r.width))),
                      vh = std::max(1, int(std::lround(r.height)));
            glViewport(vx, vy, vw, vh);
            glEnable(GL_SCISSOR_TEST);
            glScissor(vx, vy, vw, vh);
            const Color bg = cam->backgroundColor;
            glClearColor(bg.r, bg.g, bg.b, 1);
            glDepthMask(GL_TRUE);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            const Mat4 vp = cam->viewProjectionMatrix();
            const Vec3 eye = cam->transform().position();
            const Vec3 sunDir = light ? light->direction() : glm::normalize(Vec3(0.3f, -1, 0.4f));
            const Vec3 sunColor = light ? Rgb(light->color) * light->intensity : Vec3(1);

            if (cam->clearToSky) {
                glDisable(GL_DEPTH_TEST);
                glDepthMask(GL_FALSE);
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
                glBindVertexArray(emptyVao);
                glDrawArrays(GL_TRIANGLES, 0, 3);
                stats.drawCalls++;
            }

            glEnable(GL_DEPTH_TEST);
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
            glActiveTexture(GL_TEXTURE0);
            glUniform1f(mu.shadowStrength,
                        light ? std::clamp(light->shadowStrength, 0.0f, 1.0f) : 0);
            glUniform1f(mu.shadowSoft, light ? std::max(0.0f, light->shadowSoftness) : 1);
            glUniform2f(mu.shadowTexel, 1.0f / float(settings.shadowMapSize),
                        1.0f / float(settings.shadowMapSize));
            glUniform3fv(mu.lightDir, 1, glm::value_ptr(sunDir));
            glUniform3fv(mu.lightColor, 1, glm::value_ptr(light ? sunColor : Vec3(0)));
            glUniform3fv(mu.sky, 1, glm::value_ptr(Rgb(env->skyTopColor)));
            glUniform3fv(mu.ground, 1, glm::value_ptr(Rgb(env->groundColor)));
            glUniform1f(mu.ambient, env->ambientIntensity);
            glUniform3fv(mu.cameraPos, 1, glm::value_ptr(eye));
            glUniform1i(mu.fog, env->fog ? 1 : 0);
            glUniform3fv(mu.fogColor, 1, glm::value_ptr(Rgb(env->fogColor)));
            glUniform2f(mu.fogRange, env->fogStart, env->fogEnd);

            Collect(renderers, cam->frustum(), false, &transparent, eye);
            auto drawList = [&](const std::vector<Batch>& list) {
                const Material* current = nullptr;
                for (const Batch& b : list) {
                    if (b.material != current) {
                        current = b.material;
                        const Color c = current->color;
                        glUniform4f(mu.color, c.r, c.g, c.b, c.a);
                        glUniform1i(mu.lit, current->lit ? 1 : 0);
                        glUniform1f(mu.gloss, current->glossiness);
                        const GLuint tex = Texture(engine, current->texture);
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
            if (settings.particles)
                DrawParticles(engine, *cam, vp, *env);
            if (!transparent.empty()) {
                glUseProgram(meshProg);
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                    GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
                drawList(transparent);
                glDepthMask(GL_TRUE);
                glDisable(GL_BLEND);
            }
        }
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(0);
        glViewport(0, 0, width, height);

        // Free GPU copies of meshes that are gone and have not been drawn for a while.
        if (frame % 120 == 0) {
            for (auto it = meshes.begin(); it != meshes.end();) {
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

    void DrawParticles(Engine& engine, const Camera& cam, const Mat4& vp, const Environment& env) {
        const Frustum f = cam.frustum();
        for (bool additive : {false, true}) {
            particleData.clear();
            for (ParticleSystem* ps : engine.FindObjectsOfType<ParticleSystem>()) {
                if (ps->additive != additive || ps->particles().empty())
                    continue;
                const Mat4& toWorld = ps->transform().localToWorld();
                for (const Particle& p : ps->particles()) {
                    const Vec3 w =
                        ps->worldSpace ? p.position : Vec3(toWorld * Vec4(p.position, 1));
                    if (!f.IntersectsBox(w, Vec3(p.size)))
                        continue;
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
            glUniform3fv(Uniform(particleProg, "uRight"), 1,
                         glm::value_ptr(cam.transform().right()));
            glUniform3fv(Uniform(particleProg, "uUp"), 1, glm::value_ptr(cam.transform().up()));
            glUniform3fv(Uniform(particleProg, "uCameraPos"), 1,
                         glm::value_ptr(cam.transform().position()));
            glUniform1i(Uniform(particleProg, "uFog"), env.fog ? 1 : 0);
            glUniform3f(Uniform(particleProg, "uFogColor"), env.fogColor.r, env.fogColor.g,
                        env.fogColor.b);
            glUniform2f(Uniform(particleProg, "uFogRange"), env.fogStart, env.fogEnd);
            glBindVertexArray(particleVao);
            glBindBuffer(GL_ARRAY_BUFFER, particleInst);
            const size_t bytes = particleData.size() * sizeof(float);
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
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
            stats.drawCalls++;
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
            glEnable(GL_CULL_FACE);
        }
    }
};

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}
SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::Init(std::string& error, RenderSettings settings) {
    impl_->settings = settings;
    return impl_->Init(error);
}

void SceneRenderer::Render(Engine& engine, int width, int height) {
    impl_->Render(engine, width, height);
}

const FrameStats& SceneRenderer::stats() const {
    return impl_->stats;
}

} // namespace qb::render

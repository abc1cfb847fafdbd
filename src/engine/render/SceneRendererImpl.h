#pragma once
// The scene renderer's private state and passes, shared by its files:
//   SceneRenderer.cpp           public calls, GL setup, mesh and texture uploads
//   SceneRendererBatches.cpp    culling and grouping renderers into instanced batches
//   SceneRendererShadows.cpp    the directional light's shadow map
//   SceneRendererFrame.cpp      one frame: cameras, sky, opaque and transparent passes
//   SceneRendererParticles.cpp  particle billboards
#include "engine/render/SceneRenderer.h"

#include "engine/core/Engine.h"
#include "engine/render/GlUtil.h"
#include "engine/view/Camera.h"
#include "engine/view/Light.h"
#include "engine/view/ParticleSystem.h"
#include "engine/view/Renderer.h"

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qb::render {

struct GpuMesh {
    std::weak_ptr<const Mesh> owner;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    int lastUsed = 0;
};

struct MeshUniforms {
    GLint viewProj, lightViewProj, color, lit, hasTex, tex, shadowMap, shadows, shadowStrength,
        shadowSoft, shadowTexel, shadowBias, shadowNormalOffset, lightDir, lightColor, sky, ground,
        ambient, cameraPos, gloss, waves, time, pointCount, pointPos, pointColor, fog, fogColor,
        fogRange;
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

inline Vec3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

struct SceneRenderer::Impl {
    RenderSettings settings;
    FrameStats stats;
    Material defaultMaterial;
    GLuint meshProg = 0, shadowProg = 0, skyProg = 0, particleProg = 0;
    MeshUniforms mu{};
    GLint shadowLvp = -1;
    float shadowTexelMetres = 0.03f; ///< one shadow-map texel in the world (last ShadowMatrix)
    float shadowDepthMetres = 100;   ///< depth range of the shadow map's projection
    GLuint instanceVbo = 0;
    size_t instanceBytes = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    // The scene's own framebuffer when it is drawn smaller than the window (renderScale):
    // a colour texture, stretched over the window by upscaleProg.
    GLuint scaledFbo = 0, scaledColor = 0, scaledDepth = 0, upscaleProg = 0;
    int scaledW = 0, scaledH = 0;
    GLuint whiteTex = 0;
    GLuint emptyVao = 0;
    GLuint particleVao = 0, particleQuad = 0, particleInst = 0;
    size_t particleBytes = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<std::string, GLuint> textures;
    int frame = 0;
    std::chrono::steady_clock::time_point passStart;

    // Per-frame scratch, kept to avoid reallocations.
    std::vector<Mat4> matrices;
    std::vector<Batch> batches;
    std::vector<float> particleData;
    std::vector<Vec4> pointPos;
    std::vector<Vec3> pointColor;

    ~Impl();
    static void Free(GpuMesh& g);
    bool Init(std::string& error);
    /// Compiles and links the scene's programs and looks up their uniforms.
    bool BuildPrograms(std::string& error);
    /// One frame of the gradual start (see RenderSettings::gradualStart).
    void StartUpFrame(Engine& engine, int width, int height);
    int startStage = 0; ///< frames of the gradual start done; kStartStages once ready
    static constexpr int kStartStages = 3;
    bool programsFailed = false;
    GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh);
    GLuint Texture(Engine& engine, const std::string& path);
    /// Groups the renderers inside `frustum` into batches; fills `matrices` and `batches`.
    void Collect(const std::vector<Renderer*>& renderers, const Frustum& frustum,
                 bool shadowCasters, std::vector<Batch>* transparent, Vec3 eye);
    void DrawBatch(const Batch& b);
    Mat4 ShadowMatrix(const Camera& cam, const Light& light);
    void RenderShadows(const std::vector<Renderer*>& renderers, const Mat4& lightVp);
    void Render(Engine& engine, int width, int height);
    /// Binds the framebuffer the scene is drawn into: the window's, or the scaled one
    /// (made or resized for `width` × `height` at renderScale). Returns the drawing scale.
    float BindSceneTarget(int width, int height);
    /// With timePasses: waits for the GPU and returns the milliseconds since the last mark.
    float PassMark();
    void DrawParticles(Engine& engine, const Camera& cam, const Mat4& vp, const Environment& env);
};

} // namespace qb::render

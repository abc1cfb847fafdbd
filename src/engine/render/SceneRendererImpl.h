#pragma once
// The scene renderer's private state and passes, shared by its files:
//   SceneRenderer.cpp           public calls, GL setup, mesh and texture uploads
//   SceneRendererBatches.cpp    culling and grouping renderers into instanced batches
//   SceneRendererShadows.cpp    the directional light's shadow map
//   SceneRendererFrame.cpp      one frame: cameras, sky, opaque and transparent passes
//   SceneRendererParticles.cpp  particle billboards
//   SceneRendererMultisample.cpp  the scene's multisampled framebuffer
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
    unsigned serial = 0; ///< tells apart uploads that land at the same address
};

struct MeshUniforms {
    GLint viewProj, lightViewProj, lit, hasTex, tex, shadowMap, shadows, shadowStrength, shadowSoft,
        shadowTexel, shadowBias, shadowNormalOffset, lightDir, lightColor, sky, ground, ambient,
        cameraPos, waves, time, pointCount, pointPos, pointColor, fog, fogColor, fogRange;
};

/// What each instance of a batch brings: where it is and its material's own colour and
/// glossiness (the rest of the material is the batch's).
struct Instance {
    Mat4 model;
    Vec4 color;
    Vec4 params; ///< x: glossiness
};
static_assert(sizeof(Instance) == 24 * sizeof(float), "the mesh shader's attributes 4..9");

struct Batch {
    GpuMesh* gpu;
    /// The material whose texture, lighting and waves the whole batch is drawn with (the
    /// first of the frame with those; nullptr in the shadow pass, which needs none).
    const Material* material;
    int first; ///< index into the pass's instances
    int count;
    int triangles;
};

/// The shadow map as last drawn: kept while the sun, the view fit and every caster stay
/// as they were (and, with RenderSettings::shadowRefresh, for a frame or so more).
struct ShadowMapState {
    bool valid = false;
    int frame = 0;
    Mat4 lightVp{1};
    float texelMetres = 0.03f, depthMetres = 100;
    struct Drawn {
        const GpuMesh* gpu;
        unsigned serial;
        int count;
        bool operator==(const Drawn&) const = default;
    };
    std::vector<Drawn> batches;
    std::vector<Mat4> models;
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
    // The scene's multisampled framebuffer (RenderSettings::samples), resolved into the
    // window's at the end of the frame.
    GLuint msFbo = 0, msColor = 0, msDepth = 0, resolvedFbo = 0, resolvedColor = 0;
    int msW = 0, msH = 0;
    bool msDrawn = false; ///< this frame's scene went into msFbo
    // resolvedFbo: a plain framebuffer in between, where the window takes no resolve.
    GLuint whiteTex = 0;
    GLuint emptyVao = 0;
    GLuint particleVao = 0, particleQuad = 0, particleInst = 0;
    size_t particleBytes = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<std::string, GLuint> textures;
    ShadowMapState shadowMap;
    unsigned uploads = 0; ///< meshes uploaded so far (GpuMesh::serial)
    int frame = 0;
    std::chrono::steady_clock::time_point passStart;

    // Per-frame scratch, kept to avoid reallocations.
    std::vector<Instance> instances;
    std::vector<Batch> batches;
    /// Each material seen this frame and the first material with the same texture, lighting
    /// and waves, under which its instances are batched.
    std::unordered_map<const Material*, const Material*> drawState;
    std::vector<const Material*> drawStates;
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
    /// The gradual start's third and fourth frames: the multisampled framebuffer, then the
    /// shadow map, made and used once, so that no frame has all the driver's first work.
    void PrepareSceneTarget(int width, int height);
    void PrepareShadowMap(Engine& engine);
    int startStage = 0; ///< frames of the gradual start done; kStartStages once ready
    static constexpr int kStartStages = 5;
    bool programsFailed = false;
    GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh);
    GLuint Texture(Engine& engine, const std::string& path);
    /// The framebuffer a full-size scene draws into: the multisampled one, (re)made for this
    /// size, or 0 (the window's) without samples or where it cannot be made.
    GLuint MultisampledTarget(int width, int height);
    /// Copies the multisampled scene into the window's framebuffer, if it was drawn there.
    void ResolveMultisampled();
    void FreeMultisampled();
    /// Groups the renderers inside `frustum` into batches; fills `instances` and `batches`.
    /// Shadow casters are grouped by mesh alone; the cameras' opaque meshes by mesh and
    /// draw state (see DrawStateOf).
    void Collect(const std::vector<Renderer*>& renderers, const Frustum& frustum,
                 bool shadowCasters, std::vector<Batch>* transparent, Vec3 eye);
    /// The representative of the materials drawn like `m` (same texture, lighting, waves).
    const Material* DrawStateOf(const Material* m);
    /// Copies `instances` into the instance buffer.
    void UploadInstances();
    void DrawBatch(const Batch& b);
    Mat4 ShadowMatrix(const Camera& cam, const Light& light);
    /// Draws the shadow map for `lightVp` unless the one drawn before still holds (see
    /// ShadowMapState); returns the light matrix of the map the cameras are to use.
    Mat4 RenderShadows(const std::vector<Renderer*>& renderers, const Mat4& lightVp);
    void Render(Engine& engine, int width, int height);
    /// Binds the framebuffer the scene is drawn into: the window's, or the scaled one
    /// (made or resized for `width` × `height` at renderScale). Returns the drawing scale.
    float BindSceneTarget(int width, int height);
    /// With timePasses: waits for the GPU and returns the milliseconds since the last mark.
    float PassMark();
    void DrawParticles(Engine& engine, const Camera& cam, const Mat4& vp, const Environment& env);
};

} // namespace qb::render

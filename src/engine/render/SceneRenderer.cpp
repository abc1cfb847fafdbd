// The scene renderer: public calls, GL setup, mesh uploads and textures. The passes live
// beside it (see SceneRendererImpl.h for the file index).
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/SceneRendererImpl.h"
#include "engine/render/Shaders.h"
#include "engine/view/VisibilitySystem.h"

#include <stb_image.h>

namespace qb::render {

// Needs the GL context current. GL ignores the name 0 in these delete calls, so objects that were
// not made, such as the shadow map with shadows off, need no checks.
SceneRenderer::Impl::~Impl() {
    for (auto& [k, g] : meshes)
        Free(g);
    // Paths that failed to load map to whiteTex, so it can be deleted here and again below; GL
    // ignores a texture name that is already gone.
    for (auto& [k, t] : textures)
        glDeleteTextures(1, &t);
    GLuint bufs[] = {instanceVbo, particleQuad, particleInst};
    glDeleteBuffers(3, bufs);
    GLuint vaos[] = {emptyVao, particleVao};
    glDeleteVertexArrays(2, vaos);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteFramebuffers(1, &scaledFbo);
    FreeMultisampled();
    glDeleteTextures(1, &scaledColor);
    glDeleteRenderbuffers(1, &scaledDepth);
    glDeleteTextures(1, &shadowTex);
    glDeleteTextures(1, &whiteTex);
    for (GLuint p : {meshProg, shadowProg, skyProg, particleProg, upscaleProg})
        glDeleteProgram(p);
}

// Zeroing the record makes a second Free harmless. The entry itself stays in the map, so a caller
// that drops the mesh for good must erase it too.
void SceneRenderer::Impl::Free(GpuMesh& g) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    g = {};
}

// Builds the programs in a chain, each only if the one before succeeded, so `error` keeps the
// message of the first failure. The settings must be normalised beforehand, because they are baked
// into the source: 16 taps become a SHADOW_GRID of 4, 4 taps a grid of 2, and 1 tap a grid of 1.
bool SceneRenderer::Impl::BuildPrograms(std::string& error) {
    // The quality settings become compile-time switches of the shaders.
    const std::string grid = "#define SHADOW_GRID " +
                             std::to_string(settings.shadowTaps == 16  ? 4
                                            : settings.shadowTaps == 4 ? 2
                                                                       : 1) +
                             "\n";
    // Both mesh stages get this same define, so they agree on where the fog is worked out.
    const std::string cheap = settings.cheapFragments ? "#define FOG_PER_VERTEX 1\n" : "";
    const std::string meshVs = WithDefines(shaders::kMeshVertex, cheap);
    const std::string meshFs = WithDefines(shaders::kMeshFragment, grid + cheap);
    const std::string skyFs = WithDefines(shaders::kSkyFragment,
                                          settings.cheapFragments ? "#define NO_SUN_GLOW 1\n" : "");
    meshProg = BuildProgram("mesh", meshVs.c_str(), meshFs.c_str(), error);
    shadowProg =
        meshProg ? BuildProgram("shadow", shaders::kShadowVertex, shaders::kShadowFragment, error)
                 : 0;
    skyProg = shadowProg ? BuildProgram("sky", shaders::kSkyVertex, skyFs.c_str(), error) : 0;
    particleProg = skyProg ? BuildProgram("particle", shaders::kParticleVertex,
                                          shaders::kParticleFragment, error)
                           : 0;
    if (!particleProg)
        return false;
    // Only a scene drawn below full size needs stretching, so at scale 1 this program is not
    // built.
    if (settings.renderScale < 1.0f) {
        upscaleProg =
            BuildProgram("upscale", shaders::kUpscaleVertex, shaders::kUpscaleFragment, error);
        if (!upscaleProg)
            return false;
    }
    const GLuint p = meshProg;
    // The locations are matched to the fields by position, so this list must keep the order in
    // which the type of `mu` declares them. A uniform the shader does not use gives -1, which GL
    // ignores when it is set.
    mu = {Uniform(p, "uViewProj"),   Uniform(p, "uLightViewProj"),
          Uniform(p, "uLit"),        Uniform(p, "uHasTex"),
          Uniform(p, "uTex"),        Uniform(p, "uShadowMap"),
          Uniform(p, "uShadows"),    Uniform(p, "uShadowStrength"),
          Uniform(p, "uShadowSoft"), Uniform(p, "uShadowTexel"),
          Uniform(p, "uShadowBias"), Uniform(p, "uShadowNormalOffset"),
          Uniform(p, "uLightDir"),   Uniform(p, "uLightColor"),
          Uniform(p, "uSkyColor"),   Uniform(p, "uGroundColor"),
          Uniform(p, "uAmbient"),    Uniform(p, "uCameraPos"),
          Uniform(p, "uWaves"),      Uniform(p, "uTime"),
          Uniform(p, "uPointCount"), Uniform(p, "uPointPos"),
          Uniform(p, "uPointColor"), Uniform(p, "uFog"),
          Uniform(p, "uFogColor"),   Uniform(p, "uFogRange")};
    shadowLvp = Uniform(shadowProg, "uLightViewProj");
    return true;
}

// Makes the objects that do not depend on the window size. Without gradualStart the programs are
// built here and startStage jumps to the end, so the first Render call draws the scene; with it,
// StartUpFrame builds them later.
bool SceneRenderer::Impl::Init(std::string& error) {
    // Rounds down to a supported count, so 20 becomes 16, 10 becomes 4 and 3 becomes 1. This has
    // to come before BuildPrograms, which compiles the count into the shader.
    settings.shadowTaps = settings.shadowTaps >= 16 ? 16 : settings.shadowTaps >= 4 ? 4 : 1;
    settings.renderScale = std::clamp(settings.renderScale, 0.25f, 1.0f);
    if (!settings.gradualStart) {
        if (!BuildPrograms(error))
            return false;
        startStage = kStartStages;
    }
    glGenBuffers(1, &instanceVbo);
    glGenVertexArrays(1, &emptyVao);

    const uint32_t white = 0xffffffffu;
    glGenTextures(1, &whiteTex);
    glBindTexture(GL_TEXTURE_2D, whiteTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    // The default minifying filter expects mipmaps; with this single level the texture would be
    // incomplete and would not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    if (settings.shadows) {
        const int n = std::clamp(settings.shadowMapSize, 256, 4096);
        // The clamped size is written back so that later readers of the setting see the texture's
        // real size.
        settings.shadowMapSize = n;
        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, n, n, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Lookups compare a reference depth with the stored one and return how far the test
        // passed. GL ES 3 allows linear filtering of a depth texture only with this mode on.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        // The framebuffer has depth and no colour attachment, so colour drawing and reading are
        // both switched off.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Warning("Renderer: no shadow framebuffer on this GPU; drawing without shadows");
            // A missing shadow map is not fatal: Init goes on, and PrepareShadowMap checks this
            // flag before drawing.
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
    // Each particle is 32 bytes, two groups of four floats at offsets 0 and 16. The divisor of 1
    // advances them once per particle, while attribute 0 steps through the quad's corners. The
    // pointers record whichever array buffer is bound, so particleInst must be bound before they
    // are set.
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

// Returns the GPU copy of a mesh, uploading it on first use, or null when it has no vertices or no
// indices. The cache is keyed by address and `owner` does not keep the mesh alive, so a hit counts
// only if the owner is still this very mesh. Each use stamps lastUsed with the current frame.
GpuMesh* SceneRenderer::Impl::Upload(const std::shared_ptr<const Mesh>& mesh) {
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
    // Each vertex is 12 floats: position, normal, uv, colour. Arrays shorter than the positions
    // are filled out with an upward normal, a zero uv and white.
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
    // Each upload takes a new number, so a mesh uploaded at a reused address can be told from the
    // old one.
    g.serial = ++uploads;
    g.indexCount = GLsizei(m.indices.size());
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    const GLsizei stride = 12 * sizeof(float);
    const int sizes[] = {3, 3, 2, 4};
    size_t off = 0;
    // The offsets come out as 0, 12, 24 and 32 bytes within a stride of 48. `sizes` must match the
    // order in which the floats were packed above.
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(off));
        off += size_t(sizes[a]) * sizeof(float);
    }
    glGenBuffers(1, &g.ibo);
    // The vertex array remembers this binding, so it must be made while g.vao is bound, and the
    // index buffer must stay bound until the array is released below.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(uint32_t)),
                 m.indices.data(), GL_STATIC_DRAW);
    // Instances (matrix, colour, glossiness) come from the shared instance buffer; pointers
    // are set per batch.
    for (GLuint a = 4; a < 10; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return &(meshes[mesh.get()] = g);
}

// Returns the texture for a path, loading it on first use. An empty path, a missing file and an
// unreadable picture all give whiteTex, so callers can bind the result without checking it.
GLuint SceneRenderer::Impl::Texture(Engine& engine, const std::string& path) {
    if (path.empty())
        return whiteTex;
    auto it = textures.find(path);
    if (it != textures.end())
        return it->second;
    GLuint tex = whiteTex;
    if (auto file = engine.resources().FilePath(path, ".png")) {
        int w = 0, h = 0, n = 0;
        // The final 4 makes stb_image deliver RGBA whatever the file holds, which matches the
        // upload format below; `n` only reports the file's own channel count.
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

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to destroy it, and the public header
// only declares it.
SceneRenderer::~SceneRenderer() = default;

// Clamps the light count and the shadow refresh, so 20 lights become 8 and a refresh of 0 becomes
// 1. Impl::Init limits the taps, the render scale and the shadow map size.
bool SceneRenderer::Init(std::string& error, RenderSettings settings) {
    settings.maxPointLights = std::clamp(settings.maxPointLights, 0, kMaxPointLights);
    settings.shadowRefresh = std::clamp(settings.shadowRefresh, 1, 8);
    impl_->settings = settings;
    return impl_->Init(error);
}

void SceneRenderer::Render(Engine& engine, int width, int height) {
    if (impl_->startStage < Impl::kStartStages)
        impl_->StartUpFrame(engine, width, height);
    else
        impl_->Render(engine, width, height);
}

// Stays false if the programs fail to build during a gradual start, because startStage then stops
// advancing.
bool SceneRenderer::ready() const {
    return impl_->startStage >= Impl::kStartStages;
}

// Does one piece of the start-up work per call, then covers the window with a plain colour.
// `stage` is the value before the increment, so stage 0 only shows the colour. After a failed
// build it is held at 0: the build is not tried again and the later stages, which need the
// programs, are not reached.
void SceneRenderer::Impl::StartUpFrame(Engine& engine, int width, int height) {
    // A program that does not build leaves the plain colour for good; the UI still draws.
    const int stage = programsFailed ? 0 : startStage++;
    if (stage == 1) {
        std::string error;
        if (!BuildPrograms(error)) {
            Log::Error("Renderer: the scene cannot be drawn: " + error);
            programsFailed = true;
        }
    } else if (stage == 2) {
        PrepareSceneTarget(width, height);
    } else if (stage == 3) {
        PrepareShadowMap(engine);
    } else if (stage == 4) {
        // A full draw whose picture is wiped by the clear below; it is done for the driver's
        // first-draw work.
        Render(engine, width, height);
    }
    // The frame shows the scene's sky colour; whatever was drawn stays hidden under it.
    const Environment* env = Environment::MainOf(engine);
    const Color c = env ? env->skyHorizonColor : Color{0.08f, 0.09f, 0.11f, 1};
    // The stages above may leave another framebuffer or other state set. glClear obeys the scissor
    // box and the depth mask, so both are reset to let it reach the whole window.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(c.r, c.g, c.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SceneRenderer::Impl::PrepareSceneTarget(int width, int height) {
    // The multisampled framebuffer made, cleared and copied into the window once.
    glBindFramebuffer(GL_FRAMEBUFFER, MultisampledTarget(width, height));
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ResolveMultisampled();
}

void SceneRenderer::Impl::PrepareShadowMap(Engine& engine) {
    // Drawn as the frame will draw it (and kept by it if nothing has moved since).
    const Light* light = Light::MainOf(engine);
    const std::vector<Camera*> cameras = Camera::AllOf(engine);
    // Nothing is drawn when shadows are off, when the main light is missing or casts none, or when
    // there is no camera to fit the map to. Without a VisibilitySystem the pass runs with an empty
    // list of renderers.
    if (settings.shadows && light && light->shadows && !cameras.empty()) {
        auto* vis = engine.GetSystem<VisibilitySystem>();
        RenderShadows(vis ? vis->renderers() : std::vector<Renderer*>{},
                      ShadowMatrix(*cameras.front(), *light));
    }
}

// The reference stays valid as long as the renderer does, but its numbers change with later
// frames; copy it to keep one frame's values.
const FrameStats& SceneRenderer::stats() const {
    return impl_->stats;
}

} // namespace qb::render

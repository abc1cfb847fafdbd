#pragma once
// SceneRenderer: draws the loaded scenes of an Engine with OpenGL ES 3.0 — every enabled
// camera in depth order, the sky gradient, meshes batched by mesh and draw state (one
// instanced draw call per mesh for all materials that differ only in colour and
// glossiness), one directional light with soft shadows (the shadow map kept while nothing
// in it moves), a few point lights (the nearest to each camera), fog, and particle effects.
//
// Lifetime: create and Init with a current GL ES 3 context; destroy while it is still
// current. Every call is on the thread that owns the context. Meshes are uploaded once, at
// their first draw, and freed some frames after the Mesh itself is gone.
#include <memory>
#include <string>

namespace qb {
class Engine;
}

namespace qb::render {

struct FrameStats {
    int drawCalls = 0;           ///< GL draw calls of the last frame (shadow pass included)
    int batches = 0;             ///< mesh+material groups drawn by the cameras
    int instances = 0;           ///< mesh instances drawn by the cameras
    int triangles = 0;           ///< triangles submitted by the cameras
    int shadowTriangles = 0;     ///< triangles drawn into the shadow map
    bool shadowMapDrawn = false; ///< false: the last frame's shadow map was used again
    int particles = 0;
    int meshesOnGpu = 0;
    /// Milliseconds of each pass, GPU work included (only with RenderSettings::timePasses).
    float shadowMs = 0, skyMs = 0, opaqueMs = 0, transparentMs = 0, upscaleMs = 0;
};

struct RenderSettings {
    int shadowMapSize = 2048; ///< texels a side
    bool shadows = true;
    bool particles = true;
    /// Show a first frame before building any program: the first frames are the scene's
    /// sky colour (the UI is drawn over it as usual), the programs are built in the second,
    /// the third makes the multisampled framebuffer, the fourth draws the shadow map and the
    /// fifth the scene once under that colour, so the driver's draw-time shader work is
    /// spread over frames and done before the scene is seen. Off: everything is built in Init and
    /// the first frame is the scene (screenshots, tests).
    bool gradualStart = false;
    /// Point lights drawn per camera, the nearest first (0 = none). At most
    /// kMaxPointLights; each costs a few instructions per lit pixel.
    int maxPointLights = 8;
    /// Shadow-map lookups per lit pixel, a square grid of filtered taps: 16 (soft edges), 4
    /// or 1 (harder edges, for slow or software GL).
    int shadowTaps = 16;
    /// While casters move, the shadow map is drawn at most every this many frames (1: every
    /// frame; 2 halves its cost on slow GL, the shadows a frame behind). A map whose sun,
    /// view fit and casters are all unchanged is kept whatever the value.
    int shadowRefresh = 1;
    /// The 3D scene is drawn at this fraction of the framebuffer's width and height, then
    /// stretched to fill it (0.25..1; 1 draws at full size). Whatever is drawn after Render
    /// (the 2D layer) stays sharp.
    float renderScale = 1.0f;
    /// Multisampling of the scene at full size (0 = none): it is drawn into its own
    /// multisampled framebuffer, made at its first draw, and resolved into the window's, so
    /// the window needs none (a software GL opens a multisampled window far more slowly).
    int samples = 0;
    /// Fog worked out per vertex instead of per pixel, and the sky without the sun's glow:
    /// cheaper fragments for slow or software GL.
    bool cheapFragments = false;
    /// Waits for the GPU after each pass to time it (FrameStats' *Ms): for profiling only,
    /// as the waiting itself slows the frame.
    bool timePasses = false;
};

/// The most point lights the mesh shader takes.
inline constexpr int kMaxPointLights = 8;

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Builds the shaders and buffers. Returns false with a readable `error` on failure.
    bool Init(std::string& error, RenderSettings settings = {});
    /// Draws one frame into the current framebuffer of `width` by `height` pixels.
    void Render(Engine& engine, int width, int height);
    /// True once the programs are built and the scene has been drawn (see gradualStart).
    bool ready() const;
    const FrameStats& stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Waits until the GPU has finished all the drawing issued so far (for profiling only).
void FinishGpuWork();
/// Reads the current framebuffer and writes it as a PNG (top row first). Returns false
/// with `error` set when the file cannot be written.
bool WriteFramebufferPng(const std::string& path, int width, int height, std::string& error);
/// Fraction of pixels of the current framebuffer (sampled on a grid) that differ clearly
/// from the most common colour: 0 for a blank frame.
float FramebufferDetail(int width, int height);

} // namespace qb::render

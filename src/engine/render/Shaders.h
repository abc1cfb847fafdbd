/*
 * Holds GLSL vertex and fragment pairs for meshes, shadow casters, sky, particles, UI and
 * upscaling, as strings to be compiled at run time. The two stages of a pair meet through
 * identically named in and out variables, and C++ code finds uniforms by name, so a rename has to
 * be made on every side. The shadow pair fills the depth map that the mesh fragment stage samples
 * as uShadowMap. Cheaper variants are chosen with SHADOW_GRID, FOG_PER_VERTEX and NO_SUN_GLOW,
 * whose defines must follow the #version line, which GLSL requires to come first. FOG_PER_VERTEX
 * has to be set for both mesh stages, or fogged fragments would read a vFog of zero.
 */
#pragma once
// Private to src/engine/render: the GLSL ES 3.00 sources of the scene renderer.
namespace qb::render::shaders {

// Lit and unlit meshes, instanced: one model matrix per instance (attributes 4..7), and the
// instance's material colour (8) and glossiness (9.x), so materials that differ only in
// those share a draw.
inline constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iParams;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uShadowNormalOffset;
uniform vec3 uCameraPos;
uniform vec2 uFogRange;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadow;
out float vFog;
flat out float vGloss;
// The fog's share at this vertex (FOG_PER_VERTEX: cheaper fragments, for slow GL).
float FogAmount(vec3 w) {
    float f = clamp((length(w - uCameraPos) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    return f * f * (3.0 - 2.0 * f);
}
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 w = m * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = normalize(transpose(inverse(mat3(m))) * aNormal);
    vUv = aUv;
    vColor = iColor * aColor;
    vGloss = iParams.x;
    // Looked up a little off the surface, along its normal: no self-shadowing stripes,
    // with a depth bias small enough that shadows stay attached to what casts them.
    vShadow = uLightViewProj * vec4(w.xyz + vNormal * uShadowNormalOffset, 1.0);
#ifdef FOG_PER_VERTEX
    vFog = FogAmount(w.xyz);
#else
    vFog = 0.0;
#endif
    gl_Position = uViewProj * w;
}
)";

// uLightDir points from the light towards the scene, hence its negations. ShadowLight returns
// fully lit outside the map; a grid of 4 takes 16 taps at -1.5, -0.5, 0.5 and 1.5 steps and
// averages them, with a bias growing to three times uShadowBias as the surface turns away. At full
// strength a shadow removes the diffuse light but leaves 75% of the ambient. Specular uses the
// unsoftened lightAmount, so it vanishes in full shadow whatever the strength. A lamp at half its
// range keeps 0.75 * 0.75 = 0.5625 of its light. Fog comes last and so covers highlights and water
// too.
inline constexpr const char* kMeshFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
in float vFog;
flat in float vGloss;
uniform int uLit;
uniform int uHasTex;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform int uShadows;
uniform float uShadowStrength;
uniform float uShadowSoft;
uniform vec2 uShadowTexel;
uniform float uShadowBias;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform float uAmbient;
uniform vec3 uCameraPos;
uniform float uWaves;
uniform float uTime;
uniform int uPointCount;
uniform vec4 uPointPos[8];   // 8: kMaxPointLights. xyz: where, w: range in metres
uniform vec3 uPointColor[8]; // colour times intensity
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;

// Percentage-closer filtering over a square grid of hardware-filtered taps: soft edges. Taps
// stay at most a texel apart, so their filtered footprints overlap into one smooth edge
// (wider spacing shows each tap as its own offset copy of the shadow).
// The renderer compiles smaller grids (SHADOW_GRID) for slow GL.
#ifndef SHADOW_GRID
#define SHADOW_GRID 4
#endif
float ShadowLight(vec3 n) {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0)
        return 1.0;
    float slope = 1.0 - clamp(dot(n, -uLightDir), 0.0, 1.0);
    float bias = uShadowBias * (1.0 + 2.0 * slope);
    vec2 step = uShadowTexel * min(uShadowSoft, 1.0);
    float sum = 0.0;
    for (int x = 0; x < SHADOW_GRID; ++x)
        for (int y = 0; y < SHADOW_GRID; ++y) {
            vec2 o = (vec2(float(x), float(y)) - float(SHADOW_GRID - 1) * 0.5) * step;
            sum += texture(uShadowMap, vec3(p.xy + o, p.z - bias));
        }
    return sum / float(SHADOW_GRID * SHADOW_GRID);
}

// Lamps: each lights within its range, fading smoothly to nothing at the range's edge.
vec3 PointLights(vec3 n) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 8; ++i) {
        if (i >= uPointCount)
            break;
        vec3 d = uPointPos[i].xyz - vWorld;
        float dist = length(d);
        float x = clamp(dist / uPointPos[i].w, 0.0, 1.0);
        float fade = (1.0 - x * x) * (1.0 - x * x);
        float ndl = clamp((dot(n, d / max(dist, 0.0001)) + 0.2) / 1.2, 0.0, 1.0);
        sum += uPointColor[i] * (fade * ndl);
    }
    return sum;
}

// Moving water: two crossing trains of small waves tilt the normal as time passes.
vec3 WaveNormal(vec3 n) {
    vec2 p = vWorld.xz;
    float t = uTime;
    vec2 g = vec2(cos(p.x * 2.3 + t * 1.7) + 0.6 * cos((p.x + p.y) * 3.7 - t * 2.3),
                  cos(p.y * 2.9 - t * 1.3) + 0.6 * cos((p.x - p.y) * 3.1 + t * 1.9));
    return normalize(n + vec3(g.x, 0.0, g.y) * 0.3 * uWaves);
}

void main() {
    vec4 base = vColor;
    if (uHasTex == 1)
        base *= texture(uTex, vUv);
    vec3 col = base.rgb;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing)
            n = -n;
        if (uWaves > 0.0)
            n = WaveNormal(n);
        float ndl = dot(n, -uLightDir);
        // Slightly wrapped diffuse keeps the dark side soft, as under an open sky.
        float diffuse = clamp((ndl + 0.15) / 1.15, 0.0, 1.0);
        float lightAmount = uShadows == 1 ? ShadowLight(n) : 1.0;
        float shade = mix(1.0, lightAmount, uShadowStrength);
        vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5) * uAmbient;
        vec3 v = normalize(uCameraPos - vWorld);
        vec3 h = normalize(v - uLightDir);
        float specular = vGloss > 0.0 ? pow(max(dot(n, h), 0.0), mix(8.0, 96.0, vGloss)) * vGloss * lightAmount : 0.0;
        col = base.rgb * (ambient * mix(0.75, 1.0, shade) + uLightColor * diffuse * shade) + uLightColor * specular * 0.4;
        if (uPointCount > 0)
            col += base.rgb * PointLights(n);
        if (uWaves > 0.0) {
            // Water mirrors the sky at grazing angles and hides what is under it there.
            float fresnel = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 2.0);
            col = mix(col, uSkyColor * (uAmbient + 0.5), fresnel * 0.6);
            base.a = mix(base.a, 1.0, fresnel * 0.6);
        }
    }
    if (uFog == 1) {
#ifdef FOG_PER_VERTEX
        col = mix(col, uFogColor, vFog);
#else
        float d = length(vWorld - uCameraPos);
        float f = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        col = mix(col, uFogColor, f * f * (3.0 - 2.0 * f));
#endif
    }
    fragColor = vec4(col, base.a);
}
)";

// Reads the same attribute locations as kMeshVertex for position (0) and the model matrix columns
// (4 to 7), so one vertex array and instance buffer can serve both programs. Moving a location in
// one shader means moving it in the other. The position must also be computed from the same
// matrix, or shadows would part from their meshes.
inline constexpr const char* kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0); }
)";

// The body is empty because the rasteriser writes depth by itself and the pass needs no colour,
// yet a GLSL ES program cannot link without a fragment stage. No texture is sampled and nothing is
// discarded, so a mesh with transparent texels casts the shadow of its whole shape.
inline constexpr const char* kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Sky: a full-screen triangle on the far plane, drawn after the opaque meshes with the depth
// test, so only the pixels nothing covers are shaded; the colour follows the view direction.
inline constexpr const char* kSkyVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Turns the pixel's far-plane point back into world space and takes the direction from the camera;
// its y picks the gradient. Both halves give uHorizon at y = 0, so they meet without a seam. The
// exponents make the ground take over faster: at y = 0.1 the top colour has a share of about 0.28,
// at y = -0.1 the ground has about 0.45. uSunDir points away from the sun, so it is negated. The
// power of 400 draws a tight disc and the power of 12 a wide, faint glow; looking straight at the
// sun adds 1.02 times uSunColor.
inline constexpr const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec4 p = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(p.xyz / p.w - uCameraPos);
    float t = dir.y;
    vec3 col = t > 0.0 ? mix(uHorizon, uTop, pow(clamp(t, 0.0, 1.0), 0.55))
                       : mix(uHorizon, uGround, clamp(pow(-t, 0.35), 0.0, 1.0));
#ifndef NO_SUN_GLOW
    float sun = max(dot(dir, -uSunDir), 0.0);
    col += uSunColor * (pow(sun, 400.0) * 0.9 + pow(sun, 12.0) * 0.12);
#endif
    fragColor = vec4(col, 1.0);
}
)";

// Particles: camera-facing quads, one instance per particle (position+size, colour).
inline constexpr const char* kParticleVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vec3 w = iPosSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * iPosSize.w * 0.5;
    vUv = aCorner;
    vColor = iColor;
    vWorld = w;
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// uRing chooses between a disc and a hollow ring, both cut from the distance to the quad's centre,
// and fragments with no coverage are discarded. Fog here is linear, while meshes use a smoothed
// curve: a quarter of the way into the range a particle takes 0.25 of the fog colour and a mesh
// about 0.16. Fog changes the colour but not the alpha. The 0.001 floor keeps an equal start and
// end from dividing by zero.
inline constexpr const char* kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uCameraPos;
uniform int uRing;
out vec4 fragColor;
void main() {
    float r = length(vUv);
    float a = uRing == 1 ? smoothstep(0.6, 0.82, r) * smoothstep(1.0, 0.86, r)
                         : smoothstep(1.0, 0.55, r);
    if (a <= 0.0)
        discard;
    vec3 col = vColor.rgb;
    if (uFog == 1) {
        float f = clamp((length(vWorld - uCameraPos) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        col = mix(col, uFogColor, f);
    }
    fragColor = vec4(col, vColor.a * a);
}
)";

// 2D: ImGui's draw lists (positions in pixels from the top-left, 8-bit colours).
inline constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";

// One formula serves text, shapes and pictures: ImGui's RGBA atlas is white with the coverage in
// alpha, so the vertex colour tints glyphs, and plain shapes sample a white texel of the atlas.
// The result is not premultiplied by alpha, which is what the GL_SRC_ALPHA blend in
// UiRenderer::Render expects.
inline constexpr const char* kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUv); }
)";

// The scene drawn at a lower resolution, stretched over the window: a full-screen triangle
// sampling it with bilinear filtering.
inline constexpr const char* kUpscaleVertex = R"(#version 300 es
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Alpha is forced to 1 so that whatever blending left in the scene's alpha channel does not reach
// the window. In the vertex stage, ids 0, 1 and 2 give vUv (0,0), (2,0) and (0,2); the part inside
// the screen runs exactly from 0 to 1, so the scene is stretched edge to edge.
inline constexpr const char* kUpscaleFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uScene, vUv).rgb, 1.0); }
)";

} // namespace qb::render::shaders

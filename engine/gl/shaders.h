#pragma once
// GLSL sources of the renderer. The bodies are written in the common subset of GLSL 3.30
// core and GLSL ES 3.00 (explicit attribute locations, in/out, precision statements), so
// only the #version line differs between desktop and mobile.
namespace engine::gl {

inline constexpr const char* kDesktopVersion = "#version 330 core\n";
inline constexpr const char* kEsVersion = "#version 300 es\n";

// Colour handling shared by the lit and sky passes: palette colours are sRGB, lighting is
// summed in linear light, then a shoulder above 0.85 rolls highlights off (colours below it are
// untouched, so a lit palette colour shows as painted) and the result is encoded for display.
// Gamma 2 (a square and a square root) stands in for the sRGB curve: on a software rasteriser
// every pow() per pixel costs more than the rest of the shading. Uniform colours are made linear
// on the CPU (LinearColor in the renderer).
#define SORTYARD_GLSL_DISPLAY \
  "vec3 ToneMap(vec3 c) {\n" \
  "  vec3 t = max(c - 0.85, vec3(0.0)) / 0.15;\n" \
  "  return min(c, vec3(0.85)) + 0.15 * t / (vec3(1.0) + t);\n" \
  "}\n" \
  "vec3 ToDisplay(vec3 c) { return sqrt(ToneMap(c)); }\n"

// Batched draws carry colour and the surface's texture coordinate per vertex; single draws take
// them from uniforms and map the texture along the face's dominant axis in the object's scaled
// space (faces are flat, so the choice is made once per vertex).
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec3 aUvLayer;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uColor;
uniform vec3 uMapScale;    // the model's scale along its own axes
uniform float uLayer;      // the surface; 0 = plain
uniform float uTileScale;  // 1 / the surface's tile size in metres
uniform float uBatched;
// Three varyings, packed: a software rasteriser keeps every one of them per triangle for the
// whole frame (its memory) and sets each up per triangle (its time). The light's view is
// orthographic, so its coordinates are derived from the world position per pixel, exactly.
out vec4 vWorldU;   // world position, texture u
out vec4 vNormalV;  // normal, texture v
out vec4 vColor;    // linear colour, surface layer
void main() {
  vec4 w = uModel * vec4(aPosition, 1.0);
  vec2 uv;
  if (uBatched > 0.5) {
    vColor = vec4(aColor.rgb * aColor.rgb, aUvLayer.z);
    uv = aUvLayer.xy;
  } else {
    vec3 an = abs(aNormal);
    vec3 p = aPosition * uMapScale;
    uv = ((an.x >= an.y && an.x >= an.z) ? p.zy : ((an.y >= an.z) ? p.xz : p.xy)) * uTileScale;
    vColor = vec4(uColor.rgb * uColor.rgb, uLayer);
  }
  vWorldU = vec4(w.xyz, uv.x);
  vNormalV = vec4(uNormalMatrix * aNormal, uv.y);
  gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kLitFragment = R"(
precision highp float;
precision highp sampler2DShadow;
precision mediump sampler2DArray;
)" SORTYARD_GLSL_DISPLAY R"(
in vec4 vWorldU;
in vec4 vNormalV;
in vec4 vColor;             // (linear colours from here on)
uniform mat4 uLightViewProj;
uniform vec3 uLightDir;     // the direction the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec3 uFog;          // start, end, on
uniform sampler2DShadow uShadowMap;
uniform vec3 uShadow;       // on, strength, texel size
uniform sampler2DArray uSurfaces;
uniform vec4 uOccluders[8];  // small objects near the camera: centre, radius
uniform int uOccluderCount;
out vec4 fragColor;

float ShadowFactor(vec3 n) {
  if (uShadow.x < 0.5) return 1.0;
  vec3 p = (uLightViewProj * vec4(vWorldU.xyz, 1.0)).xyz * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  float bias = max(0.004 * (1.0 - dot(n, -uLightDir)), 0.0012);
  // Two taps on a diagonal, each a hardware 2x2 comparison blended by linear filtering: soft
  // enough, at half the cost of four. A software rasteriser pays for every tap on every pixel
  // of the frame (both sides of a branch run there), shadowed or not.
  vec2 t = vec2(uShadow.z * 0.75);
  float lit = 0.5 * (texture(uShadowMap, vec3(p.xy - t, p.z - bias)) +
                     texture(uShadowMap, vec3(p.xy + t, p.z - bias)));
  return mix(1.0, lit, uShadow.y);
}

// Ambient occlusion of the small objects near the camera, each as a sphere: what lies on the
// ground darkens the ground under and around it.
float Occlusion(vec3 n) {
  float visible = 1.0;
  for (int i = 0; i < uOccluderCount; ++i) {
    vec3 d = uOccluders[i].xyz - vWorldU.xyz;
    float l2 = max(dot(d, d), 1e-4);
    float r2 = uOccluders[i].w * uOccluders[i].w;
    float o = max(dot(n, d) * inversesqrt(l2), 0.0) * r2 / l2;
    visible *= 1.0 - clamp(o, 0.0, 1.0) * 0.85;
  }
  return visible;
}

void main() {
  vec3 n = normalize(vNormalV.xyz);
  if (!gl_FrontFacing) n = -n;
  vec3 albedo = vColor.rgb;
  if (vColor.a > 0.5) {
    // The detail texture twice, the second at a coarser scale, so large floors do not repeat.
    vec2 uv = vec2(vWorldU.w, vNormalV.w);
    vec3 fine = texture(uSurfaces, vec3(uv, vColor.a)).rgb;
    vec3 coarse = texture(uSurfaces, vec3(uv * 0.173, vColor.a)).rgb;
    albedo *= fine * (255.0 / 128.0) * mix(vec3(1.0), coarse * (255.0 / 128.0), 0.7);
  }
  float ndl = max(dot(n, -uLightDir), 0.0);
  float shadow = ndl > 0.0 ? ShadowFactor(n) : 1.0;
  float ao = uOccluderCount > 0 ? Occlusion(n) : 1.0;
  vec3 ambient = uAmbient * (0.75 + 0.25 * n.y) * ao;
  vec3 color = albedo * (ambient + uLightColor * ndl * shadow * mix(1.0, ao, 0.5));
  float d = length(vWorldU.xyz - uCameraPos);
  float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0) * uFog.z;
  fragColor = vec4(ToDisplay(mix(color, uFogColor, f)), 1.0);
}
)";

// The sky: a triangle over the whole screen at the far plane, drawn after the opaque meshes so
// only the pixels they left pay for it. Fog colour at the horizon, the zenith colour overhead,
// and the sun's disc with a glow where the light comes from.
inline constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
precision highp float;
)" SORTYARD_GLSL_DISPLAY R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uSunDir;     // towards the sun
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
  vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPos);
  vec3 sky = mix(uHorizon, uZenith, sqrt(clamp(dir.y, 0.0, 1.0)));
  float s = max(dot(dir, uSunDir), 0.0);
  float s4 = s * s * s * s, s16 = s4 * s4 * s4 * s4;
  sky += uSunColor * (s16 * s16 * s16 * 0.35 + smoothstep(0.9994, 0.9997, s) * 4.0);
  fragColor = vec4(ToDisplay(sky), 1.0);
}
)";

inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPosition, 1.0); }
)";

inline constexpr const char* kDepthFragment = R"(
precision highp float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Inverted hull: the mesh pushed out along its smoothed normals by a width in pixels.
inline constexpr const char* kOutlineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec3 aSmoothNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec2 uPixelToClip;  // 2 / viewport size
uniform float uWidth;       // pixels
void main() {
  vec4 clip = uViewProj * uModel * vec4(aPosition, 1.0);
  vec3 wn = normalize(uNormalMatrix * aSmoothNormal);
  vec2 d = (uViewProj * vec4(wn, 0.0)).xy;
  float len = length(d);
  if (len > 1e-5) d /= len;
  clip.xy += d * uPixelToClip * uWidth * clip.w;
  gl_Position = clip;
}
)";

inline constexpr const char* kOutlineFragment = R"(
precision highp float;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vCorner = aCorner;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(
precision highp float;
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float r = length(vCorner);
  float a = vColor.a * (1.0 - smoothstep(0.45, 1.0, r));
  if (a <= 0.003) discard;
  fragColor = vec4(vColor.rgb, a);
}
)";

// Post-pass anti-aliasing (the well-known fast approximate scheme): where the luma contrast
// around a pixel marks an edge, blend along the edge's direction; elsewhere the pixel stays.
inline constexpr const char* kPostAaVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kPostAaFragment = R"(
precision highp float;
precision mediump sampler2D;
in vec2 vUv;
uniform sampler2D uFrame;
uniform vec2 uTexel;
out vec4 fragColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
// The pixel and its diagonal neighbours are read whole (no filtering: they sit on texel
// centres), which is most of the pass's cost on a software rasteriser; only edge pixels pay
// for the filtered taps along the edge.
vec3 At(ivec2 p, ivec2 last) { return texelFetch(uFrame, clamp(p, ivec2(0), last), 0).rgb; }
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  ivec2 last = textureSize(uFrame, 0) - 1;
  vec3 m = At(p, last);
  vec3 nw = At(p + ivec2(-1, -1), last);
  vec3 ne = At(p + ivec2(1, -1), last);
  vec3 sw = At(p + ivec2(-1, 1), last);
  vec3 se = At(p + ivec2(1, 1), last);
  float lm = Luma(m), lnw = Luma(nw), lne = Luma(ne), lsw = Luma(sw), lse = Luma(se);
  float lo = min(lm, min(min(lnw, lne), min(lsw, lse)));
  float hi = max(lm, max(max(lnw, lne), max(lsw, lse)));
  if (hi - lo < max(0.05, hi * 0.125)) {
    fragColor = vec4(m, 1.0);
    return;
  }
  vec2 dir = vec2((lsw + lse) - (lnw + lne), (lnw + lsw) - (lne + lse));
  float reduce = max((lnw + lne + lsw + lse) * 0.03125, 1.0 / 128.0);
  dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), vec2(-8.0), vec2(8.0)) * uTexel;
  vec3 a = 0.5 * (texture(uFrame, vUv - dir * (1.0 / 6.0)).rgb + texture(uFrame, vUv + dir * (1.0 / 6.0)).rgb);
  vec3 b = a * 0.5 + 0.25 * (texture(uFrame, vUv - dir * 0.5).rgb + texture(uFrame, vUv + dir * 0.5).rgb);
  float lb = Luma(b);
  fragColor = vec4((lb < lo || lb > hi) ? a : b, 1.0);
}
)";

}  // namespace engine::gl

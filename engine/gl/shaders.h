#pragma once
// GLSL sources of the renderer. The bodies are written in the common subset of GLSL 3.30
// core and GLSL ES 3.00 (explicit attribute locations, in/out, precision statements), so
// only the #version line differs between desktop and mobile.
namespace engine::gl {

inline constexpr const char* kDesktopVersion = "#version 330 core\n";
inline constexpr const char* kEsVersion = "#version 300 es\n";

inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vLight;
void main() {
  vec4 w = uModel * vec4(aPosition, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMatrix * aNormal;
  vLight = uLightViewProj * w;
  gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kLitFragment = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vLight;
uniform vec4 uColor;
uniform vec3 uLightDir;     // the direction the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec3 uFog;          // start, end, on
uniform sampler2DShadow uShadowMap;
uniform vec3 uShadow;       // on, strength, texel size
out vec4 fragColor;

float ShadowFactor(vec3 n) {
  if (uShadow.x < 0.5) return 1.0;
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  float bias = max(0.004 * (1.0 - dot(n, -uLightDir)), 0.0012);
  float lit = 0.0;
  for (int x = -1; x <= 1; ++x) {
    for (int y = -1; y <= 1; ++y) {
      lit += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadow.z, p.z - bias));
    }
  }
  return mix(1.0, lit / 9.0, uShadow.y);
}

void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float ndl = max(dot(n, -uLightDir), 0.0);
  float shadow = ndl > 0.0 ? ShadowFactor(n) : 1.0;
  vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
  vec3 color = uColor.rgb * (ambient + uLightColor * ndl * shadow);
  float d = length(vWorld - uCameraPos);
  float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0) * uFog.z;
  fragColor = vec4(mix(color, uFogColor, f), uColor.a);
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

}  // namespace engine::gl

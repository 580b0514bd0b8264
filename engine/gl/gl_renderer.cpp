#include "engine/gl/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <unordered_set>
#include <vector>

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/gl/fonts.h"
#include "engine/gl/inspector.h"
#include "engine/gl/shaders.h"
#include "engine/gl/ui_painter.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/outline.h"
#include "engine/render/particle_system.h"

namespace engine {
namespace {

unsigned CompileShader(GLenum type, const char* version, const char* body, std::string& error) {
  unsigned s = glCreateShader(type);
  const char* parts[] = {version, body};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLint U(unsigned program, const char* name) {
  return glGetUniformLocation(program, name);
}

void SetMat4(unsigned p, const char* n, const Mat4& m) {
  glUniformMatrix4fv(U(p, n), 1, GL_FALSE, glm::value_ptr(m));
}
void SetMat3(unsigned p, const char* n, const glm::mat3& m) {
  glUniformMatrix3fv(U(p, n), 1, GL_FALSE, glm::value_ptr(m));
}
void SetVec3(unsigned p, const char* n, const Vec3& v) {
  glUniform3fv(U(p, n), 1, glm::value_ptr(v));
}
void SetVec4(unsigned p, const char* n, const Vec4& v) {
  glUniform4fv(U(p, n), 1, glm::value_ptr(v));
}

struct ParticleVertex {
  Vec3 position;
  Vec2 corner;
  Vec4 color;
};

}  // namespace

unsigned GlRenderer::CompileProgram(const char* version, const char* vs, const char* fs, std::string& error) {
  unsigned v = CompileShader(GL_VERTEX_SHADER, version, vs, error);
  if (!v) return 0;
  unsigned f = CompileShader(GL_FRAGMENT_SHADER, version, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  unsigned p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

GlRenderer::GlRenderer(Engine& engine, GlRendererOptions options)
    : engine_(engine), options_(std::move(options)) {
  std::string err;
  struct {
    unsigned* out;
    const char *name, *vs, *fs;
  } programs[] = {{&lit_, "lit", gl::kLitVertex, gl::kLitFragment},
                  {&depth_, "depth", gl::kDepthVertex, gl::kDepthFragment},
                  {&outline_, "outline", gl::kOutlineVertex, gl::kOutlineFragment},
                  {&particles_, "particles", gl::kParticleVertex, gl::kParticleFragment}};
  for (auto& p : programs) {
    *p.out = CompileProgram(gl::kDesktopVersion, p.vs, p.fs, err);
    if (!*p.out) Log::Error(std::string("renderer: the ") + p.name + " shader does not build: " + err);
  }

  // Shadow map: a depth texture compared in the shader (hardware 2x2 PCF per tap).
  glGenTextures(1, &shadowTex_);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, options_.shadowMapSize, options_.shadowMapSize, 0,
               GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Warning("renderer: the shadow map framebuffer is incomplete; drawing without shadows");
    glDeleteFramebuffers(1, &shadowFbo_);
    shadowFbo_ = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glGenBuffers(1, &particleIbo_);

  fonts_ = std::make_unique<FontSet>();
  if (options_.imgui) {
    IMGUI_CHECKVERSION();
    if (!ImGui::GetCurrentContext()) ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the player's files
    fonts_->Load(options_.fontPath);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    imguiReady_ = true;
    inspector_ = std::make_unique<Inspector>(engine_);
  }
}

GlRenderer::~GlRenderer() {
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  glDeleteVertexArrays(1, &particleVao_);
  glDeleteBuffers(1, &particleVbo_);
  glDeleteBuffers(1, &particleIbo_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteTextures(1, &shadowTex_);
  for (unsigned p : {lit_, depth_, outline_, particles_}) {
    if (p) glDeleteProgram(p);
  }
  if (imguiReady_) {
    ImGui_ImplOpenGL3_Shutdown();
    // The context stays: the window's platform backend shuts down after us and owns it.
  }
}

GlRenderer::GpuMesh* GlRenderer::Upload(const MeshPtr& mesh) {
  auto it = meshes_.find(mesh->Id());
  if (it != meshes_.end()) return &it->second;
  GpuMesh g;
  g.source = mesh;
  g.indexCount = static_cast<int>(mesh->Indices().size());
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->Vertices().size() * sizeof(MeshVertex)),
               mesh->Vertices().data(), GL_STATIC_DRAW);
  glGenBuffers(1, &g.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->Indices().size() * sizeof(uint32_t)),
               mesh->Indices().data(), GL_STATIC_DRAW);
  for (int a = 0; a < 3; ++a) {
    glEnableVertexAttribArray(static_cast<GLuint>(a));
    glVertexAttribPointer(static_cast<GLuint>(a), 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(static_cast<uintptr_t>(a * sizeof(Vec3))));
  }
  glBindVertexArray(0);
  return &meshes_.emplace(mesh->Id(), g).first->second;
}

void GlRenderer::ReleaseUnusedMeshes() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlRenderer::Render() {
  ++frame_;
  if (frame_ % 300 == 0) ReleaseUnusedMeshes();
  DrawScene();
  if (imguiReady_) DrawUi();
}

void GlRenderer::DrawScene() {
  drawCalls_ = 0;
  const int w = Screen::Width(), h = Screen::Height();
  Camera* cam = Camera::Main();
  const RenderSettings& rs = RenderSystem::Get(engine_).Settings();

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  Vec4 clear = cam ? cam->clearColor : Vec4(0.12f, 0.12f, 0.14f, 1.f);
  glClearColor(clear.x, clear.y, clear.z, clear.w);
  glStencilMask(0xff);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (!cam || !lit_) return;

  struct Item {
    MeshRenderer* renderer;
    GpuMesh* mesh;
    Mat4 model;
    const Outline* outline;
  };
  // Which renderers are outlined: those on or below an enabled Outline.
  std::unordered_map<const MeshRenderer*, const Outline*> outlined;
  for (Outline* o : Outline::All()) {
    if (!o->IsActiveAndEnabled() || o->width <= 0.f) continue;
    for (MeshRenderer* mr : o->Owner().GetComponentsInChildren<MeshRenderer>()) outlined[mr] = o;
  }
  std::vector<Item> items;
  items.reserve(MeshRenderer::All().size());
  for (MeshRenderer* mr : MeshRenderer::All()) {
    if (!mr->IsActiveAndEnabled() || !mr->mesh || mr->mesh->Indices().empty()) continue;
    auto it = outlined.find(mr);
    items.push_back(
        {mr, Upload(mr->mesh), mr->node().LocalToWorld(), it == outlined.end() ? nullptr : it->second});
  }

  const float aspect = static_cast<float>(w) / static_cast<float>(std::max(1, h));
  const Mat4 viewProj = cam->ProjectionMatrix(aspect) * cam->ViewMatrix();
  DirectionalLight* light = DirectionalLight::Main();
  Vec3 lightDir = light ? light->Direction() : glm::normalize(Vec3(-0.3f, -1.f, -0.4f));
  Vec3 lightColor = light ? light->color * light->intensity : Vec3(0.f);

  // Shadow pass: an orthographic light view around the part of the world near the camera.
  bool shadows = light && light->shadows && shadowFbo_ && depth_;
  Mat4 lightViewProj(1.f);
  if (shadows) {
    float radius = std::max(1.f, light->shadowDistance * 0.5f);
    Vec3 center = cam->Position() + cam->Forward() * radius * 0.8f;
    Vec3 up = std::abs(lightDir.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 lv = glm::lookAt(center - lightDir * radius * 3.f, center, up);
    // Snap the centre to whole shadow texels so edges do not crawl as the camera moves.
    float texel = 2.f * radius / static_cast<float>(options_.shadowMapSize);
    Vec4 origin = lv * Vec4(center, 1.f);
    Vec2 snap = glm::floor(Vec2(origin) / texel) * texel - Vec2(origin);
    Mat4 lp =
        glm::ortho(-radius + snap.x, radius + snap.x, -radius + snap.y, radius + snap.y, 0.1f, radius * 6.f);
    lightViewProj = lp * lv;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, options_.shadowMapSize, options_.shadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.f);
    glUseProgram(depth_);
    SetMat4(depth_, "uViewProj", lightViewProj);
    GLint uModel = U(depth_, "uModel");
    for (auto& it : items) {
      if (!it.renderer->castShadows) continue;
      glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(it.model));
      glBindVertexArray(it.mesh->vao);
      glDrawElements(GL_TRIANGLES, it.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
      ++drawCalls_;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
  }

  // Lit pass. Outlined meshes write 1 into the stencil so their hull only shows outside.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glEnable(GL_STENCIL_TEST);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  glStencilFunc(GL_ALWAYS, 1, 0xff);
  glDisable(GL_BLEND);
  glUseProgram(lit_);
  SetMat4(lit_, "uViewProj", viewProj);
  SetMat4(lit_, "uLightViewProj", lightViewProj);
  SetVec3(lit_, "uLightDir", lightDir);
  SetVec3(lit_, "uLightColor", lightColor);
  SetVec3(lit_, "uAmbient", rs.ambientColor);
  SetVec3(lit_, "uCameraPos", cam->Position());
  SetVec3(lit_, "uFogColor", rs.fogColor);
  SetVec3(lit_, "uFog", Vec3(rs.fogStart, rs.fogEnd, rs.fog ? 1.f : 0.f));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glUniform1i(U(lit_, "uShadowMap"), 0);
  GLint uModel = U(lit_, "uModel"), uNormal = U(lit_, "uNormalMatrix"), uColor = U(lit_, "uColor"),
        uShadow = U(lit_, "uShadow");
  const float shadowTexel = 1.f / static_cast<float>(options_.shadowMapSize);
  for (auto& it : items) {
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(it.model)));
    glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(it.model));
    glUniformMatrix3fv(uNormal, 1, GL_FALSE, glm::value_ptr(nm));
    glUniform4fv(uColor, 1, glm::value_ptr(it.renderer->color));
    glUniform3f(uShadow, shadows && it.renderer->receiveShadows ? 1.f : 0.f,
                light ? light->shadowStrength : 0.f, shadowTexel);
    glStencilMask(it.outline ? 0xff : 0x00);
    glBindVertexArray(it.mesh->vao);
    glDrawElements(GL_TRIANGLES, it.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
  }

  // Outline hulls where the stencil is clear; depth-tested so walls still hide them.
  if (outline_ && !outlined.empty()) {
    glStencilMask(0x00);
    glStencilFunc(GL_NOTEQUAL, 1, 0xff);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(outline_);
    SetMat4(outline_, "uViewProj", viewProj);
    glUniform2f(U(outline_, "uPixelToClip"), 2.f / static_cast<float>(w), 2.f / static_cast<float>(h));
    GLint oModel = U(outline_, "uModel"), oNormal = U(outline_, "uNormalMatrix"),
          oColor = U(outline_, "uColor"), oWidth = U(outline_, "uWidth");
    for (auto& it : items) {
      if (!it.outline) continue;
      glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(it.model)));
      glUniformMatrix4fv(oModel, 1, GL_FALSE, glm::value_ptr(it.model));
      glUniformMatrix3fv(oNormal, 1, GL_FALSE, glm::value_ptr(nm));
      glUniform4fv(oColor, 1, glm::value_ptr(it.outline->color));
      glUniform1f(oWidth, it.outline->width * static_cast<float>(h) / 1080.f);
      glBindVertexArray(it.mesh->vao);
      glDrawElements(GL_TRIANGLES, it.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
      ++drawCalls_;
    }
    glDepthMask(GL_TRUE);
  }
  glDisable(GL_STENCIL_TEST);
  glStencilMask(0xff);

  // Particles: camera-facing quads built on the CPU, soft-edged, blended, no depth writes.
  std::vector<ParticleVertex> verts;
  for (ParticleSystem* ps : ParticleSystem::All()) {
    if (!ps->IsActiveAndEnabled()) continue;
    for (const Particle& p : ps->Particles()) {
      Vec4 c = ps->ColorOf(p);
      float s = ps->SizeOf(p) * 0.5f;
      Vec3 r = cam->Right() * s, u = cam->Up() * s;
      verts.push_back({p.position - r - u, {-1, -1}, c});
      verts.push_back({p.position + r - u, {1, -1}, c});
      verts.push_back({p.position + r + u, {1, 1}, c});
      verts.push_back({p.position - r + u, {-1, 1}, c});
    }
  }
  if (!verts.empty() && particles_) {
    size_t quads = verts.size() / 4;
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo_);
    if (quads > particleCapacity_) {
      particleCapacity_ = std::max<size_t>(quads, particleCapacity_ * 2);
      std::vector<uint32_t> idx;
      idx.reserve(particleCapacity_ * 6);
      for (uint32_t q = 0; q < particleCapacity_; ++q) {
        uint32_t b = q * 4;
        idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
      }
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)),
                   idx.data(), GL_STATIC_DRAW);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity_ * 4 * sizeof(ParticleVertex)),
                   nullptr, GL_DYNAMIC_DRAW);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), nullptr);
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                            reinterpret_cast<void*>(offsetof(ParticleVertex, corner)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                            reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(verts.size() * sizeof(ParticleVertex)),
                    verts.data());
    glUseProgram(particles_);
    SetMat4(particles_, "uViewProj", viewProj);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
    glDepthMask(GL_TRUE);
  }
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  (void)SetMat3;
  (void)SetVec4;
}

void GlRenderer::DrawUi() {
  ImGuiIO& io = ImGui::GetIO();
  ImGui_ImplOpenGL3_NewFrame();
  if (platformNewFrame_) {
    platformNewFrame_();
  } else {
    io.DisplaySize = ImVec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    io.DisplayFramebufferScale = ImVec2(1.f, 1.f);
    io.DeltaTime = std::max(1e-4f, Time::UnscaledDeltaTime());
  }
  ImGui::NewFrame();
  UiPainter painter(*fonts_, ImGui::GetBackgroundDrawList());
  painter.DrawAll();
  if (inspectorVisible_ && inspector_) inspector_->Draw();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine

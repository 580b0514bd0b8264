/*
 * Draws the frame with OpenGL: the scene as the main camera sees it, then the ImGui layer. Render
 * picks the window or an off-screen frame, DrawScene runs the shadow, lit, sky, outline and
 * particle passes in that order, ResolveSceneTarget brings the result to the window, and DrawUi
 * follows so the post pass leaves text alone. Meshes are uploaded on first use and cached by id;
 * static ones are merged into batches. GL state carries over from pass to pass, so moving a pass
 * means checking what it inherits. The GL context must be current throughout, destruction
 * included.
 */
#include "engine/gl/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <map>
#include <tuple>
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
#include "engine/render/frustum.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/outline.h"
#include "engine/render/particle_system.h"
#include "engine/render/surface_textures.h"

namespace engine {
namespace {

// Version line and body go in as two strings, so one body serves both desktop GL and GLES. Returns
// 0 and fills error when compiling fails; otherwise the caller owns the shader.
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

// Gives -1 for a name the linked program does not use, and GL ignores uniform writes to -1, so a
// uniform dropped by the driver does no harm.
GLint U(unsigned program, const char* name) {
  return glGetUniformLocation(program, name);
}

// Like the setters below, this writes to the program in use, so glUseProgram(p) must come first.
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

constexpr int kSurfaceTextureSize = 128;
constexpr int kMaxOccluders = 8;
// How far (in its radii) an occluder darkens anything: past it the darkening is under 1.4 %
// (below one display level), so a draw that lies farther off is shaded without it.
constexpr float kOccluderReach = 8.f;

// An sRGB-authored colour in the shaders' linear light (gamma 2, as the shaders encode).
Vec3 LinearColor(const Vec3& c) {
  // Squares each channel: 0.5 becomes 0.25, while 0 and 1 stay as they are.
  return c * c;
}

// The uniform locations of the lit program, looked up once.
struct LitUniforms {
  GLint model, normal, color, shadow, mapScale, layer, tileScale, batched;
};

// One vertex of a merged batch. Position and normal are already in world space, and colour, tiling
// and texture layer ride along per vertex because one draw covers many renderers.
struct BatchVertex {
  Vec3 position;
  Vec3 normal;
  Vec4 color;
  Vec3 uvLayer;
};

// Static renderers are merged per cell of this many metres, so a batch still culls.
constexpr float kBatchCell = 24.f;

// Takes the names by reference and zeroes them. GL ignores 0 when deleting, so a second call on
// the same mesh does nothing.
void DeleteGpuMesh(unsigned& vao, unsigned& vbo, unsigned& ibo) {
  glDeleteVertexArrays(1, &vao);
  glDeleteBuffers(1, &vbo);
  glDeleteBuffers(1, &ibo);
  vao = vbo = ibo = 0;
}

// corner runs from -1 to 1 across the quad, giving the fragment its place relative to the
// particle's centre.
struct ParticleVertex {
  Vec3 position;
  Vec2 corner;
  Vec4 color;
};

}  // namespace

// Returns 0 with error filled if a stage fails to compile or the link fails, and frees what it had
// made by then. On success the caller owns the program.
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
  // The program keeps attached shaders alive, so their names can go right after linking, whether
  // or not it worked.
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

// Creates the GL objects that last as long as the renderer. The off-screen frame and the font
// texture come later, when the first frame that needs them is drawn.
GlRenderer::GlRenderer(Engine& engine, GlRendererOptions options)
    : engine_(engine), options_(std::move(options)) {
  std::string err;
  struct {
    unsigned* out;
    const char *name, *vs, *fs;
  } programs[] = {{&lit_, "lit", gl::kLitVertex, gl::kLitFragment},
                  {&depth_, "depth", gl::kDepthVertex, gl::kDepthFragment},
                  {&outline_, "outline", gl::kOutlineVertex, gl::kOutlineFragment},
                  {&particles_, "particles", gl::kParticleVertex, gl::kParticleFragment},
                  {&sky_, "sky", gl::kSkyVertex, gl::kSkyFragment},
                  {&postAa_, "post anti-aliasing", gl::kPostAaVertex, gl::kPostAaFragment}};
  const char* version = options_.gles ? gl::kEsVersion : gl::kDesktopVersion;
  for (auto& p : programs) {
    *p.out = CompileProgram(version, p.vs, p.fs, err);
    // A failed program stays 0 and the renderer carries on with less: without lit_ DrawScene stops
    // after the clear, without depth_ there are no shadows, and without postAa_ the post pass is
    // switched off below.
    if (!*p.out) Log::Error(std::string("renderer: the ") + p.name + " shader does not build: " + err);
  }

  // Shadow map: a depth texture compared in the shader (hardware 2x2 PCF per tap).
  glGenTextures(1, &shadowTex_);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  // 16 bits: the comparison's bias is far coarser than a 16-bit step over the light's depth
  // range, and a software rasteriser reads and keeps half the bytes.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, options_.shadowMapSize, options_.shadowMapSize, 0,
               GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Sampling now returns the result of a comparison instead of a depth: 1 where the fragment is no
  // farther from the light than the stored surface, with linear filtering blending the
  // neighbouring results.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  // The framebuffer has depth and no colour, so colour drawing and reading are turned off; some
  // versions of desktop GL call it incomplete otherwise.
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Warning("renderer: the shadow map framebuffer is incomplete; drawing without shadows");
    glDeleteFramebuffers(1, &shadowFbo_);
    // Zero is what DrawScene tests to skip the shadow pass. The texture stays, as the lit pass
    // still binds it to its sampler.
    shadowFbo_ = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  // Anti-aliasing: a software rasteriser pays every extra sample in full, so it gets the post
  // pass; a GPU multisamples (on a phone's tiler that is nearly free).
  using AA = GlRendererOptions::AntiAliasing;
  aaInUse_ = options_.antiAliasing;
  if (aaInUse_ == AA::Auto) {
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may return null, and building a std::string from null is undefined.
    const std::string name = r ? r : "";
    const bool software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                          name.find("SwiftShader") != std::string::npos;
    aaInUse_ = software ? AA::PostPass : AA::Multisample;
  }
  if (aaInUse_ == AA::PostPass && !postAa_) aaInUse_ = AA::Off;
  // A window opened without depth and stencil gets the 3D passes through a frame of our own.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  GLint depthType = GL_NONE, stencilType = GL_NONE;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthType);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                        &stencilType);
  GLint depthBits = 0, stencilBits = 0;
  // Asking the size of an attachment whose type is GL_NONE is a GL error, so the bits stay 0 then.
  if (depthType != GL_NONE)
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
  if (stencilType != GL_NONE)
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                          &stencilBits);
  // Both are required: the meshes need depth, and the outlines need stencil to cut out their
  // inside. BindSceneTarget reads this to decide whether it may draw straight to the window.
  windowDepthStencil_ = depthBits > 0 && stencilBits > 0;

  // The surfaces' detail textures, one layer each (layer 0, plain, is never sampled).
  glGenTextures(1, &surfaceTex_);
  glBindTexture(GL_TEXTURE_2D_ARRAY, surfaceTex_);
  // Reserves the storage for all layers at once; the loop then fills them one at a time. A layer's
  // index is the Surface value, which is also what the draws pass as the layer.
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, kSurfaceTextureSize, kSurfaceTextureSize, kSurfaceCount, 0,
               GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  for (int layer = 0; layer < kSurfaceCount; ++layer) {
    SurfaceTexture t = MakeSurfaceTexture(static_cast<Surface>(layer), kSurfaceTextureSize);
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, t.size, t.size, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                    t.rgba.data());
  }
  // Mip levels are derived from the base level, so this has to follow the loop that fills it.
  glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
  // Nearest mip level, linear within it: one mip fetch per tap on a software rasteriser.
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Texture coordinates grow with a mesh's size and run well past 1, so the textures must repeat.
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glBindTexture(GL_TEXTURE_2D_ARRAY, 0);

  // A core profile does not draw without a vertex array bound, even when no attributes are read.
  // The sky and the post pass draw their three vertices with this one.
  glGenVertexArrays(1, &emptyVao_);
  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glGenBuffers(1, &particleIbo_);

  fonts_ = std::make_unique<FontSet>();
  if (options_.imgui) {
    IMGUI_CHECKVERSION();
    // A context that exists already is reused, so a window that set ImGui up beforehand shares it
    // with the renderer.
    if (!ImGui::GetCurrentContext()) ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the player's files
    // The fonts must be in the atlas before the first DrawUi, which builds it and then drops its
    // CPU pixels.
    fonts_->Load(options_.fontPath);
    ImGui_ImplOpenGL3_Init(options_.gles ? "#version 300 es" : "#version 330 core");
    imguiReady_ = true;
    inspector_ = std::make_unique<Inspector>(engine_);
  }
}

GlRenderer::~GlRenderer() {
  for (auto& [id, m] : meshes_) DeleteGpuMesh(m.vao, m.vbo, m.ibo);
  for (StaticBatch& b : batches_) DeleteGpuMesh(b.gpu.vao, b.gpu.vbo, b.gpu.ibo);
  glDeleteVertexArrays(1, &particleVao_);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteBuffers(1, &particleVbo_);
  glDeleteBuffers(1, &particleIbo_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteTextures(1, &shadowTex_);
  glDeleteTextures(1, &surfaceTex_);
  ReleaseSceneTarget();
  for (unsigned p : {lit_, depth_, outline_, particles_, sky_, postAa_}) {
    if (p) glDeleteProgram(p);
  }
  // This texture is not the backend's: UploadFontAtlas destroyed that one and put ours in its
  // place, so it is deleted here.
  if (fontTex_) glDeleteTextures(1, &fontTex_);
  if (imguiReady_) {
    ImGui_ImplOpenGL3_Shutdown();
    // The context stays: the window's platform backend shuts down after us and owns it.
  }
}

// Returns the GPU copy of a mesh, making it on first use. DrawScene keeps these pointers for the
// whole frame, so meshes_ must not move its values when another is inserted, and entries must not
// be erased while a frame is being drawn.
GlRenderer::GpuMesh* GlRenderer::Upload(const MeshPtr& mesh) {
  auto it = meshes_.find(mesh->Id());
  // A hit returns without looking at the mesh's contents, so vertices changed under the same id
  // are not sent again.
  if (it != meshes_.end()) return &it->second;
  GpuMesh g;
  // The cache does not keep the mesh alive; once its last owner lets go, source expires and
  // ReleaseUnusedMeshes frees the buffers.
  g.source = mesh;
  g.indexCount = static_cast<int>(mesh->Indices().size());
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->Vertices().size() * sizeof(MeshVertex)),
               mesh->Vertices().data(), GL_STATIC_DRAW);
  glGenBuffers(1, &g.ibo);
  // The index buffer binding is recorded in the bound vertex array, so a later draw needs just the
  // vertex array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->Indices().size() * sizeof(uint32_t)),
               mesh->Indices().data(), GL_STATIC_DRAW);
  // Three Vec3 attributes at byte offsets 0, 12 and 24: MeshVertex has to start with three tightly
  // packed Vec3 members for this to hold.
  for (int a = 0; a < 3; ++a) {
    glEnableVertexAttribArray(static_cast<GLuint>(a));
    glVertexAttribPointer(static_cast<GLuint>(a), 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(static_cast<uintptr_t>(a * sizeof(Vec3))));
  }
  glBindVertexArray(0);
  return &meshes_.emplace(mesh->Id(), g).first->second;
}

// Merges static renderers into one mesh per cell and pair of shadow flags, with vertices baked in
// world space. The old batches are freed first and everything is built anew, which is costly, so
// DrawScene calls it just when its key for the static set changes.
void GlRenderer::RebuildStaticBatches(const std::vector<MeshRenderer*>& statics) {
  for (StaticBatch& b : batches_) DeleteGpuMesh(b.gpu.vao, b.gpu.vbo, b.gpu.ibo);
  batches_.clear();
  struct Cell {
    std::vector<BatchVertex> vertices;
    std::vector<uint32_t> indices;
    // Starts inside out, so the first box added sets both corners.
    Vec3 min{1e30f}, max{-1e30f};
  };
  // Ordered keys: the same scene gives the same batches in the same order.
  std::map<std::tuple<int, int, int, bool, bool>, Cell> cells;
  for (MeshRenderer* mr : statics) {
    const Mat4& model = mr->node().LocalToWorld();
    const Aabb box = TransformAabb(mr->mesh->BoundsMin(), mr->mesh->BoundsMax(), model);
    // A mesh goes whole into the cell of its box's centre, so a batch's bounds can reach past the
    // cell. floor, unlike a cast, keeps the cells around zero the same size: x = -3 gives cell -1
    // and x = 30 gives cell 1.
    const Vec3 c = glm::floor(box.Center() / kBatchCell);
    // Casting and receiving are decided per draw, so renderers that differ in either cannot share
    // a batch.
    Cell& cell = cells[{static_cast<int>(c.x), static_cast<int>(c.y), static_cast<int>(c.z), mr->castShadows,
                        mr->receiveShadows}];
    cell.min = glm::min(cell.min, box.min);
    cell.max = glm::max(cell.max, box.max);
    const glm::mat3 basis(model);
    // The inverse transpose keeps normals perpendicular to their surface under uneven scale. The
    // result is not renormalised here.
    const glm::mat3 nm = glm::transpose(glm::inverse(basis));
    // The lengths of the basis columns are the object's scale along its axes. Multiplying
    // positions by them makes the texture keep its size on a stretched mesh: a vertex at 0.5 on a
    // wall scaled by 4 maps at 2.
    const Vec3 scale(glm::length(basis[0]), glm::length(basis[1]), glm::length(basis[2]));
    const float tile = 1.f / SurfaceTileSize(mr->surface), layer = static_cast<float>(mr->surface);
    // Indices count from the start of the cell's vertices, so each mesh is shifted by what is
    // there already: after a mesh of 24 vertices, index 0 of the next becomes 24.
    const uint32_t base = static_cast<uint32_t>(cell.vertices.size());
    for (const MeshVertex& v : mr->mesh->Vertices()) {
      // The same box mapping as the single draw's vertex shader, so merging changes no pixel.
      const Vec3 an = glm::abs(v.normal), p = v.position * scale;
      // Drops the axis the normal points along most and maps by the other two: a normal of (0.2,
      // 0.9, 0.1) uses x and z. On a tie x goes before y, and y before z.
      const Vec2 uv = (an.x >= an.y && an.x >= an.z) ? Vec2(p.z, p.y) : (an.y >= an.z ? Vec2(p.x, p.z) : Vec2(p.x, p.y));
      cell.vertices.push_back({Vec3(model * Vec4(v.position, 1.f)), nm * v.normal, mr->color, Vec3(uv * tile, layer)});
    }
    for (uint32_t i : mr->mesh->Indices()) cell.indices.push_back(base + i);
  }
  for (auto& [key, cell] : cells) {
    StaticBatch b;
    b.min = cell.min;
    b.max = cell.max;
    b.castShadows = std::get<3>(key);
    b.receiveShadows = std::get<4>(key);
    b.gpu.indexCount = static_cast<int>(cell.indices.size());
    glGenVertexArrays(1, &b.gpu.vao);
    glBindVertexArray(b.gpu.vao);
    glGenBuffers(1, &b.gpu.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, b.gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cell.vertices.size() * sizeof(BatchVertex)),
                 cell.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &b.gpu.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(cell.indices.size() * sizeof(uint32_t)),
                 cell.indices.data(), GL_STATIC_DRAW);
    // Locations 0 and 1 match the single meshes, which lets the depth pass draw both kinds alike.
    // 3 and 4 hold what a single draw takes from uniforms; location 2 is left disabled.
    const struct {
      GLuint location;
      GLint size;
      size_t offset;
    } attributes[] = {{0, 3, offsetof(BatchVertex, position)},
                      {1, 3, offsetof(BatchVertex, normal)},
                      {3, 4, offsetof(BatchVertex, color)},
                      {4, 3, offsetof(BatchVertex, uvLayer)}};
    for (const auto& a : attributes) {
      glEnableVertexAttribArray(a.location);
      glVertexAttribPointer(a.location, a.size, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                            reinterpret_cast<void*>(static_cast<uintptr_t>(a.offset)));
    }
    glBindVertexArray(0);
    // Copies the GL names; from here batches_ owns the buffers until the next rebuild or the
    // destructor.
    batches_.push_back(b);
  }
}

// Frees the GPU copies of meshes that no longer exist. erase hands back the next iterator, so the
// loop advances by hand in the other branch.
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
  // A sweep every 300 frames, about five seconds at 60 frames a second. It comes before DrawScene,
  // whose items point into meshes_.
  if (frame_ % 300 == 0) ReleaseUnusedMeshes();
  const int w = Screen::Width(), h = Screen::Height();
  const bool offscreen = BindSceneTarget(w, h);
  // Target 0 is the window's own framebuffer.
  DrawScene(offscreen ? sceneFbo_ : 0);
  if (offscreen) ResolveSceneTarget(w, h);
  if (imguiReady_) DrawUi();
}

// Decides where the scene is drawn. True means sceneFbo_ is bound and must be resolved afterwards;
// false means the scene goes straight to the window. The off-screen frame is kept between calls
// and rebuilt when its size or sample count changes.
bool GlRenderer::BindSceneTarget(int w, int h) {
  using AA = GlRendererOptions::AntiAliasing;
  // A window without area has nothing to allocate an off-screen frame for.
  if (w <= 0 || h <= 0) return false;
  int samples = 0;
  if (aaInUse_ == AA::Multisample) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // The setting is read again for each frame, so it can change while running, and it is capped
    // at what the driver offers: 8 asked for with a limit of 4 gives 4.
    samples = std::min(RenderSystem::Get(engine_).Settings().msaaSamples, static_cast<int>(maxSamples));
    if (samples <= 1) samples = 0;
  }
  // Straight into the window when nothing is to be anti-aliased and the window has the depth
  // and stencil the passes need; otherwise into a frame of our own, copied over after.
  if (aaInUse_ != AA::PostPass && samples == 0 && windowDepthStencil_) return false;
  if (!sceneFbo_ || sceneW_ != w || sceneH_ != h || sceneSamples_ != samples) {
    ReleaseSceneTarget();
    glGenFramebuffers(1, &sceneFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    // With several samples the colour is a renderbuffer that a blit resolves. Otherwise it is a
    // texture, because the post pass has to sample it.
    if (samples > 0) {
      glGenRenderbuffers(1, &sceneColor_);
      glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
    } else {
      glGenTextures(1, &sceneColor_);
      glBindTexture(GL_TEXTURE_2D, sceneColor_);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
    }
    glGenRenderbuffers(1, &sceneDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    // Zero samples here means ordinary storage. The count must equal the colour buffer's or the
    // framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    // Recorded before the check below, because ReleaseSceneTarget tells by sceneSamples_ whether
    // the colour is a renderbuffer or a texture.
    sceneW_ = w;
    sceneH_ = h;
    sceneSamples_ = samples;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Warning("renderer: the off-screen frame is incomplete; drawing without anti-aliasing");
      ReleaseSceneTarget();
      // This frame goes to the window. With anti-aliasing off, the next call draws there directly
      // too, or tries a single-sample frame if the window lacks depth or stencil.
      aaInUse_ = AA::Off;
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      return false;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  return true;
}

void GlRenderer::ResolveSceneTarget(int w, int h) {
  // Covers a multisampled frame, where the blit averages the samples, and a plain one made because
  // the window has no depth or stencil. Both rectangles are the same size, so GL_NEAREST copies
  // pixel for pixel.
  if (sceneSamples_ > 0 || aaInUse_ != GlRendererOptions::AntiAliasing::PostPass) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  // The filter has to touch every pixel of the window once, so no test, blending or culling may
  // drop or mix any.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(postAa_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sceneColor_);
  glUniform1i(U(postAa_, "uFrame"), 0);
  // The size of one pixel in texture coordinates, 1/1920 by 1/1080 at full HD, for stepping to
  // neighbouring pixels.
  glUniform2f(U(postAa_, "uTexel"), 1.f / static_cast<float>(w), 1.f / static_cast<float>(h));
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glUseProgram(0);
}

// Deletes the off-screen frame, if there is one, and zeroes its size so that BindSceneTarget
// builds a new one when next needed.
void GlRenderer::ReleaseSceneTarget() {
  if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
  if (sceneSamples_ > 0) {
    if (sceneColor_) glDeleteRenderbuffers(1, &sceneColor_);
  } else if (sceneColor_) {
    glDeleteTextures(1, &sceneColor_);
  }
  if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
  sceneFbo_ = sceneColor_ = sceneDepth_ = 0;
  sceneW_ = sceneH_ = sceneSamples_ = 0;
}

// Draws the scene into target. It first collects the items in view plus casters that may shade the
// view, then runs the passes on that one list. Without a main camera or a lit program it stops
// after the clear.
void GlRenderer::DrawScene(unsigned target) {
  drawCalls_ = 0;
  shadowDrawCalls_ = 0;
  const int w = Screen::Width(), h = Screen::Height();
  Camera* cam = Camera::Main();
  const RenderSettings& rs = RenderSystem::Get(engine_).Settings();

  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, w, h);
  Vec4 clear = cam ? cam->clearColor : Vec4(0.12f, 0.12f, 0.14f, 1.f);
  glClearColor(clear.x, clear.y, clear.z, clear.w);
  // glClear obeys the write masks, and the passes below close them at times, so both are opened
  // before clearing.
  glStencilMask(0xff);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (!cam || !lit_) return;

  const float aspect = static_cast<float>(w) / static_cast<float>(std::max(1, h));
  const Mat4 viewProj = cam->ProjectionMatrix(aspect) * cam->ViewMatrix();
  const Vec3 camPos = cam->Position();
  const Frustum view = Frustum::FromMatrix(viewProj);
  // Past the fog's end a mesh is the fog colour, the same as the sky behind it: not drawn. This
  // is what keeps the hall out of a site's frame and the sites out of the hall's.
  const float seeing = rs.fog ? std::min(cam->farClip, rs.fogEnd) : cam->farClip;

  // One mesh or batch to draw this frame. visible is false for an item kept solely because it may
  // throw a shadow into the view; the lit and outline passes skip it.
  struct Item {
    MeshRenderer* renderer;  // null for a static batch
    GpuMesh* mesh;
    Mat4 model;
    Aabb bounds;
    const Outline* outline;
    bool visible;
    bool castShadows, receiveShadows;
  };
  // Which renderers are outlined: those on or below an enabled Outline.
  std::unordered_map<const MeshRenderer*, const Outline*> outlined;
  // An outline covers the whole subtree of its object. Where two cover the same renderer, the
  // later one in the list wins.
  for (Outline* o : Outline::All()) {
    if (!o->IsActiveAndEnabled() || o->width <= 0.f) continue;
    for (MeshRenderer* mr : o->Owner().GetComponentsInChildren<MeshRenderer>()) outlined[mr] = o;
  }
  DirectionalLight* light = DirectionalLight::Main();
  const bool shadows = light && light->shadows && shadowFbo_ && depth_;
  std::vector<Item> items;
  items.reserve(MeshRenderer::All().size());
  std::vector<MeshRenderer*> statics;
  std::vector<Aabb> smallStatics;  // contact-shadow candidates among them
  // A running hash of the static renderers' instance and mesh ids, in list order. Their
  // transforms, colours and shadow flags are not part of it, so changing just those on a static
  // renderer leaves its batch as it was built.
  uint64_t staticKey = 1469598103934665603ull;
  for (MeshRenderer* mr : MeshRenderer::All()) {
    if (!mr->IsActiveAndEnabled() || !mr->mesh || mr->mesh->Indices().empty()) continue;
    auto it = outlined.find(mr);
    const Outline* outline = it == outlined.end() ? nullptr : it->second;
    // An outlined static renderer takes the single path, since stencil and hull are handled per
    // item. It thereby leaves the hashed set, so the batches are rebuilt without it, and again
    // once the outline goes.
    if (mr->isStatic && !outline) {
      statics.push_back(mr);
      if (rs.contactShadows && mr->castShadows)
        smallStatics.push_back(TransformAabb(mr->mesh->BoundsMin(), mr->mesh->BoundsMax(), mr->node().LocalToWorld()));
      for (uint64_t v : {static_cast<uint64_t>(mr->Owner().InstanceId()), mr->mesh->Id()})
        staticKey = (staticKey ^ v) * 1099511628211ull;
      continue;
    }
    const Mat4& model = mr->node().LocalToWorld();
    const Aabb bounds = TransformAabb(mr->mesh->BoundsMin(), mr->mesh->BoundsMax(), model);
    // Distance is measured to the box, not its centre, so a long wall counts by its nearest point.
    const bool visible = DistanceTo(bounds, camPos) <= seeing && view.Intersects(bounds);
    // What is out of view may still cast a shadow into it; the shadow pass culls those itself.
    if (!visible && !(shadows && mr->castShadows)) continue;
    items.push_back(
        {mr, Upload(mr->mesh), model, bounds, outline, visible, mr->castShadows, mr->receiveShadows});
  }
  // The static set changes when a place is switched on or off (a trip): merge it again then.
  if (staticKey != staticKey_) {
    RebuildStaticBatches(statics);
    staticKey_ = staticKey;
  }
  // Batches join the list after any rebuild, since items point at their buffers and a rebuild
  // would leave those pointers dangling.
  for (StaticBatch& b : batches_) {
    const Aabb bounds{b.min, b.max};
    const bool visible = DistanceTo(bounds, camPos) <= seeing && view.Intersects(bounds);
    if (!visible && !(shadows && b.castShadows)) continue;
    // The vertices are in world space already, so the model matrix is the identity.
    items.push_back({nullptr, &b.gpu, Mat4(1.f), bounds, nullptr, visible, b.castShadows, b.receiveShadows});
  }

  // Without a light the colour is black and ambient light does the work, but the shaders still get
  // a valid unit direction.
  Vec3 lightDir = light ? light->Direction() : glm::normalize(Vec3(-0.3f, -1.f, -0.4f));
  Vec3 lightColor = light ? light->color * light->intensity : Vec3(0.f);

  // Shadow pass: an orthographic light view around the part of the world near the camera.
  Mat4 lightViewProj(1.f);
  if (shadows) {
    // Half the shadow distance: 40 gives a radius of 20, a map 40 across and a centre 16 in front
    // of the camera. The centre is moved forward because little of the map's area behind the
    // camera would be seen.
    float radius = std::max(1.f, light->shadowDistance * 0.5f);
    Vec3 center = camPos + cam->Forward() * radius * 0.8f;
    // lookAt breaks down when the view direction is parallel to up, so a nearly vertical light
    // takes z as up instead.
    Vec3 up = std::abs(lightDir.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 lv = glm::lookAt(center - lightDir * radius * 3.f, center, up);
    // Snap the centre to whole shadow texels so edges do not crawl as the camera moves.
    float texel = 2.f * radius / static_cast<float>(options_.shadowMapSize);
    Vec4 origin = lv * Vec4(center, 1.f);
    Vec2 snap = glm::floor(Vec2(origin) / texel) * texel - Vec2(origin);
    Mat4 lp =
        glm::ortho(-radius + snap.x, radius + snap.x, -radius + snap.y, radius + snap.y, 0.1f, radius * 6.f);
    lightViewProj = lp * lv;
    const Frustum lightView = Frustum::FromMatrix(lightViewProj);
    // What the camera sees of the map's reach, across the light (the light's view x and y): a
    // point shades from the map only within a box diagonal of its centre, so the view is cut
    // at that depth. A caster whose own extent across the light misses it darkens nothing
    // seen, wherever along the light it stands.
    const float reach = std::min(seeing, glm::length(center - camPos) + radius * 1.7321f);
    const Mat4 invViewProj = glm::inverse(viewProj);
    const Vec3 forward = cam->Forward();
    // The visible region is a pyramid with its tip at the camera, so the rectangle starts at the
    // camera's position and grows to take in the four far corners.
    Vec2 seenMin(Vec2(lv * Vec4(camPos, 1.f))), seenMax = seenMin;
    for (const Vec2 corner : {Vec2(-1, -1), Vec2(1, -1), Vec2(-1, 1), Vec2(1, 1)}) {
      const Vec4 far = invViewProj * Vec4(corner, 1.f, 1.f);
      const Vec3 ray = Vec3(far) / far.w - camPos;
      // Stretches the ray to a corner until its depth along the camera's forward equals reach: a
      // ray 100 deep with a reach of 40 is scaled by 0.4. The lower limit keeps the division away
      // from zero.
      const Vec2 p(lv * Vec4(camPos + ray * (reach / std::max(1e-4f, glm::dot(ray, forward))), 1.f));
      seenMin = glm::min(seenMin, p);
      seenMax = glm::max(seenMax, p);
    }
    const auto shadowsSeen = [&](const Aabb& b) {
      // The box is moved into the light's view and compared in x and y alone; its depth is left
      // out on purpose.
      const Aabb across = TransformAabb(b.min, b.max, lv);
      return across.max.x >= seenMin.x && across.min.x <= seenMax.x && across.max.y >= seenMin.y &&
             across.min.y <= seenMax.y;
    };

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, options_.shadowMapSize, options_.shadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Both sides of a face cast, so thin or open meshes throw shadows whichever way they face the
    // light.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the light, so that a lit surface does not shade
    // itself through rounding. It is turned off again after the pass, as it would shift the lit
    // meshes too.
    glPolygonOffset(1.5f, 2.f);
    glUseProgram(depth_);
    SetMat4(depth_, "uViewProj", lightViewProj);
    GLint uModel = U(depth_, "uModel");
    for (auto& it : items) {
      // A caster must touch the light's box to land in the map at all, and overlap the part of the
      // map the camera sees to be worth drawing.
      if (!it.castShadows || !lightView.Intersects(it.bounds) || !shadowsSeen(it.bounds)) continue;
      glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(it.model));
      glBindVertexArray(it.mesh->vao);
      glDrawElements(GL_TRIANGLES, it.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
      ++drawCalls_;
      ++shadowDrawCalls_;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    // The shadow pass switched both framebuffer and viewport; without this the lit pass would draw
    // into the shadow map.
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, w, h);
  }

  // Contact shadows: the nearest small objects in view, each as one occluding sphere (the parts
  // of one prop collapse into the first sphere that holds them).
  std::vector<Vec4> occluders;
  if (rs.contactShadows) {
    std::vector<std::pair<float, Vec4>> near;
    auto consider = [&](const Aabb& b) {
      const Vec3 e = b.Extents();
      // The mean of the half extents stands for the box: 0.2, 0.4 and 0.3 give a radius of 0.3.
      // The limits below leave out specks as well as large things such as walls, which a sphere
      // would fit badly.
      const float r = (e.x + e.y + e.z) / 3.f;
      if (r < 0.05f || r > 0.8f) return;
      const float d = glm::length(b.Center() - camPos);
      if (d < 12.f && view.Intersects(b)) near.push_back({d, Vec4(b.Center(), r)});
    };
    // Batches are passed over, since the box of a whole cell says nothing about its props; their
    // small members come in through smallStatics with their own boxes.
    for (const auto& it : items)
      if (it.visible && it.renderer && it.castShadows) consider(it.bounds);
    for (const Aabb& b : smallStatics) consider(b);
    // Nearest first, so the cap of kMaxOccluders drops the farthest ones and the nearest part of a
    // prop is the one that stands for it.
    std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [d, sphere] : near) {
      if (static_cast<int>(occluders.size()) >= kMaxOccluders) break;
      bool merged = false;
      // A sphere is dropped when its centre lies inside one already taken: 0.2 away from a sphere
      // of radius 0.3 is merged, 0.4 away is kept.
      for (const Vec4& o : occluders) merged = merged || glm::length(Vec3(o) - Vec3(sphere)) < o.w;
      if (!merged) occluders.push_back(sphere);
    }
  }

  // Lit pass. Outlined meshes write 1 into the stencil so their hull only shows outside.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glEnable(GL_STENCIL_TEST);
  // The stencil takes the value 1 where a fragment passes the depth test and is left alone where
  // it fails, so hidden parts of an outlined mesh do not mark pixels.
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  glStencilFunc(GL_ALWAYS, 1, 0xff);
  glDisable(GL_BLEND);
  glUseProgram(lit_);
  SetMat4(lit_, "uViewProj", viewProj);
  SetMat4(lit_, "uLightViewProj", lightViewProj);
  SetVec3(lit_, "uLightDir", lightDir);
  // Colour and intensity are multiplied before squaring, so an intensity of 2 reaches the shader
  // as 4.
  SetVec3(lit_, "uLightColor", LinearColor(lightColor));
  SetVec3(lit_, "uAmbient", LinearColor(rs.ambientColor));
  SetVec3(lit_, "uCameraPos", camPos);
  SetVec3(lit_, "uFogColor", LinearColor(rs.fogColor));
  SetVec3(lit_, "uFog", Vec3(rs.fogStart, rs.fogEnd, rs.fog ? 1.f : 0.f));
  const GLint uOccluderCount = U(lit_, "uOccluderCount"), uOccluders = U(lit_, "uOccluders");
  // A program keeps its uniforms from the previous frame. This zero matches the empty bound list
  // below; without it the first draws could use last frame's occluders.
  glUniform1i(uOccluderCount, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glUniform1i(U(lit_, "uShadowMap"), 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D_ARRAY, surfaceTex_);
  glUniform1i(U(lit_, "uSurfaces"), 1);
  // Back to unit 0, because later code binds its textures without choosing a unit.
  glActiveTexture(GL_TEXTURE0);
  const LitUniforms lu{U(lit_, "uModel"),    U(lit_, "uNormalMatrix"), U(lit_, "uColor"),
                       U(lit_, "uShadow"),   U(lit_, "uMapScale"),     U(lit_, "uLayer"),
                       U(lit_, "uTileScale"), U(lit_, "uBatched")};
  glUniform1f(lu.batched, 0.f);
  bool batched = false;
  const float shadowTexel = 1.f / static_cast<float>(options_.shadowMapSize);
  // Nearest first: what is hidden behind fails the depth test before it is shaded, which a
  // software rasteriser (shading every fragment on the CPU) feels most.
  std::vector<std::pair<float, const Item*>> order;
  order.reserve(items.size());
  // order holds pointers into items, so nothing may be added to items from here on.
  for (const auto& it : items)
    if (it.visible) order.push_back({DistanceTo(it.bounds, camPos), &it});
  // A stable sort keeps list order among equal distances, so ties are drawn in the same order from
  // frame to frame.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Each draw gets only the occluders that reach it: the rest of the screen (walls, what is
  // far off) skips the per-pixel loop, on a software rasteriser a large part of the frame.
  std::vector<Vec4> reaching, bound;
  for (const auto& [distance, item] : order) {
    const Item& it = *item;
    reaching.clear();
    // An occluder of radius 0.3 reaches boxes nearer than 2.4.
    for (const Vec4& o : occluders)
      if (DistanceTo(it.bounds, Vec3(o)) < o.w * kOccluderReach) reaching.push_back(o);
    // Neighbouring draws often share the same occluders, so the uniforms are sent again just when
    // the list differs from the one last sent.
    if (reaching != bound) {
      glUniform1i(uOccluderCount, static_cast<GLint>(reaching.size()));
      if (!reaching.empty())
        glUniform4fv(uOccluders, static_cast<GLsizei>(reaching.size()), glm::value_ptr(reaching[0]));
      bound = reaching;
    }
    const bool batch = it.renderer == nullptr;
    if (batch != batched) {
      glUniform1f(lu.batched, batch ? 1.f : 0.f);
      batched = batch;
    }
    const glm::mat3 basis(it.model);
    glm::mat3 nm = glm::transpose(glm::inverse(basis));
    glUniformMatrix4fv(lu.model, 1, GL_FALSE, glm::value_ptr(it.model));
    glUniformMatrix3fv(lu.normal, 1, GL_FALSE, glm::value_ptr(nm));
    // A batch carries colour, layer and mapping in its vertices, so these uniforms are left at
    // whatever the last single draw set.
    if (!batch) {
      glUniform4fv(lu.color, 1, glm::value_ptr(it.renderer->color));
      const Surface surface = it.renderer->surface;
      glUniform1f(lu.layer, static_cast<float>(surface));
      glUniform1f(lu.tileScale, 1.f / SurfaceTileSize(surface));
      glUniform3f(lu.mapScale, glm::length(basis[0]), glm::length(basis[1]), glm::length(basis[2]));
    }
    // Packed as on or off, strength, and the size of one shadow texel in texture coordinates.
    // Turning it off per draw lets a renderer cast shadows without receiving them.
    glUniform3f(lu.shadow, shadows && it.receiveShadows ? 1.f : 0.f, light ? light->shadowStrength : 0.f,
                shadowTexel);
    // The stencil function asks for 1 in every draw; the mask decides whether it is written. Zero
    // lets meshes without an outline leave the stencil as it is.
    glStencilMask(it.outline ? 0xff : 0x00);
    glBindVertexArray(it.mesh->vao);
    glDrawElements(GL_TRIANGLES, it.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
  }

  // The sky where no mesh was drawn.
  if (rs.sky && sky_) {
    glStencilMask(0x00);
    glStencilFunc(GL_ALWAYS, 0, 0xff);
    // The sky writes neither depth nor stencil, so the outline pass still finds the meshes' marks
    // and later passes test against the meshes alone.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(sky_);
    SetMat4(sky_, "uInvViewProj", glm::inverse(viewProj));
    SetVec3(sky_, "uCameraPos", camPos);
    // With fog on, the horizon takes the fog's colour, so meshes left out past the fog's end are
    // not missed against it.
    SetVec3(sky_, "uHorizon", LinearColor(rs.fog ? rs.fogColor : rs.skyHorizon));
    SetVec3(sky_, "uZenith", LinearColor(rs.skyZenith));
    // Negated to point towards the sun; lightDir is the way the light travels.
    SetVec3(sky_, "uSunDir", -lightDir);
    SetVec3(sky_, "uSunColor", LinearColor(light ? light->color : Vec3(0.f)));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
  }

  // Outline hulls where the stencil is clear; depth-tested so walls still hide them.
  if (outline_ && !outlined.empty()) {
    glStencilMask(0x00);
    // Pixels marked 1 belong to an outlined mesh, so the hull shows around it and not over it. Two
    // outlined meshes that overlap on screen therefore get no line between them.
    glStencilFunc(GL_NOTEQUAL, 1, 0xff);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(outline_);
    SetMat4(outline_, "uViewProj", viewProj);
    // Clip space spans 2 units over the whole frame, so one pixel is 2/1920 wide at a width of
    // 1920.
    glUniform2f(U(outline_, "uPixelToClip"), 2.f / static_cast<float>(w), 2.f / static_cast<float>(h));
    GLint oModel = U(outline_, "uModel"), oNormal = U(outline_, "uNormalMatrix"),
          oColor = U(outline_, "uColor"), oWidth = U(outline_, "uWidth");
    for (auto& it : items) {
      if (!it.outline || !it.visible) continue;
      glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(it.model)));
      glUniformMatrix4fv(oModel, 1, GL_FALSE, glm::value_ptr(it.model));
      glUniformMatrix3fv(oNormal, 1, GL_FALSE, glm::value_ptr(nm));
      glUniform4fv(oColor, 1, glm::value_ptr(it.outline->color));
      // Widths are meant for a frame 1080 pixels high and scale with it: a width of 3 becomes 6
      // pixels at 2160.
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
      // Halved because the corners lie this far to either side of the centre.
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
    // Storage grows to at least double, so a swelling effect does not reallocate each frame: with
    // room for 100 quads, 130 ask for 200. The index pattern depends on the count alone, so it is
    // written just here.
    if (quads > particleCapacity_) {
      particleCapacity_ = std::max<size_t>(quads, particleCapacity_ * 2);
      std::vector<uint32_t> idx;
      idx.reserve(particleCapacity_ * 6);
      for (uint32_t q = 0; q < particleCapacity_; ++q) {
        // Two triangles share the diagonal from the first corner to the third; quad 1 uses indices
        // 4, 5, 6 and 4, 6, 7.
        uint32_t b = q * 4;
        idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
      }
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)),
                   idx.data(), GL_STATIC_DRAW);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity_ * 4 * sizeof(ParticleVertex)),
                   nullptr, GL_DYNAMIC_DRAW);
      // The vertex array remembers these pointers and the buffer's name, so frames that do not
      // grow the storage skip this setup.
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
    // Depth testing stays on, so walls hide particles, but the quads do not write depth and so do
    // not cut holes in one another.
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

void GlRenderer::UploadFontAtlas() {
  // The backend would upload the atlas as RGBA (white, coverage in alpha), made from a CPU copy
  // of the same size: 16 MB at our sizes. One channel swizzled to (1, 1, 1, coverage) draws the
  // same at a quarter of the memory. The backend builds its objects while it sees a 1x1 atlas,
  // so it never makes the RGBA copy; its 1x1 texture is then replaced by ours.
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  unsigned char* alpha = nullptr;
  int w = 0, h = 0;
  atlas.GetTexDataAsAlpha8(&alpha, &w, &h);
  // fontTex_ is still 0 here, so the next DrawUi tries again.
  if (!alpha) return;
  glGenTextures(1, &fontTex_);
  glBindTexture(GL_TEXTURE_2D, fontTex_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
  // The rows hold one byte per pixel with no padding. Under the default alignment of 4, a width
  // not divisible by 4 would be read skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, alpha);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glBindTexture(GL_TEXTURE_2D, 0);

  static unsigned int white = 0xffffffffu;
  atlas.TexPixelsRGBA32 = &white;
  atlas.TexWidth = atlas.TexHeight = 1;
  ImGui_ImplOpenGL3_CreateDeviceObjects();
  atlas.TexPixelsRGBA32 = nullptr;  // not ours to free
  atlas.TexWidth = w;
  atlas.TexHeight = h;
  // Destroying the backend's texture also clears the atlas's texture id, so ours must be set after
  // it.
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fontTex_)));
  Log::Debug("renderer: font atlas " + std::to_string(w) + "x" + std::to_string(h) + ", one channel");
  // The CPU copy is not needed again unless the fonts are rebuilt.
  atlas.ClearTexData();
}

void GlRenderer::DrawUi() {
  ImGuiIO& io = ImGui::GetIO();
  // Must run before the backend's NewFrame, which would otherwise create its objects itself, full
  // RGBA atlas included.
  if (!fontTex_) UploadFontAtlas();
  ImGui_ImplOpenGL3_NewFrame();
  // With a window, its hook supplies size, time and input. Without one the values are set by hand,
  // and the time step is kept above zero because ImGui does not accept a zero step.
  if (platformNewFrame_) {
    platformNewFrame_();
  } else {
    io.DisplaySize = ImVec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    io.DisplayFramebufferScale = ImVec2(1.f, 1.f);
    io.DeltaTime = std::max(1e-4f, Time::UnscaledDeltaTime());
  }
  ImGui::NewFrame();
  // The background list lies beneath ImGui's windows, so the inspector shows on top of the game's
  // UI.
  UiPainter painter(*fonts_, ImGui::GetBackgroundDrawList());
  painter.DrawAll();
  if (inspectorVisible_ && inspector_) inspector_->Draw();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine

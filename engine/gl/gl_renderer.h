#pragma once
// GlRenderer: the OpenGL 3.3 core renderer (libepoxy). Needs a current GL context when it
// is made and whenever it renders. Per frame: the directional light's shadow map, the lit
// meshes (outlined ones also mark the stencil), the outline hulls around them, the particle
// billboards, then the screen-space layer through Dear ImGui: canvases, world labels,
// off-screen arrows and, when shown, the debug inspector.
#include "engine/core/debug_tools.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

struct ImFont;

namespace engine {

class Engine;
class FontSet;
class MeshRenderer;
class Inspector;

struct GlRendererOptions {
  std::string fontPath;  // empty: fontconfig, then the usual places
  // Sized for a software rasteriser: the light's view is fitted to what the camera sees near
  // it, so 1024 texels keep the shadows of small items crisp.
  int shadowMapSize = 1024;
  bool imgui = true;  // the screen-space layer (off only for bare GL tests)
  bool gles = false;  // the context is OpenGL ES 3.0: shaders take the ES #version line
  // How the 3D passes are anti-aliased. Auto: RenderSettings::msaaSamples on a GPU, the post
  // pass on a software rasteriser. Off draws straight into the window (exact pixels for tests).
  enum class AntiAliasing { Auto, Multisample, PostPass, Off };
  AntiAliasing antiAliasing = AntiAliasing::Auto;
};

class GlRenderer : public Renderer {
 public:
  GlRenderer(Engine& engine, GlRendererOptions options = {});
  ~GlRenderer() override;

  void Render() override;

  // Called right before ImGui::NewFrame (the window sets it to its platform backend's
  // NewFrame); unset: display size and time step come from Screen and Time.
  void SetPlatformNewFrame(std::function<void()> fn) { platformNewFrame_ = std::move(fn); }
  void SetInspectorVisible(bool visible) {
    inspectorVisible_ = visible;
    debug::SetInspectorOpen(visible);
  }
  bool InspectorVisible() const { return inspectorVisible_; }
  void ToggleInspector() { SetInspectorVisible(!inspectorVisible_); }
  FontSet& Fonts() { return *fonts_; }
  // How the last frame was anti-aliased (Auto resolved).
  GlRendererOptions::AntiAliasing AntiAliasingInUse() const { return aaInUse_; }
  // Merged draws of static renderers (rebuilt when the set of enabled static renderers changes).
  size_t StaticBatchCount() const { return batches_.size(); }
  // Draw calls issued in the last frame (3D passes), and how many of them the shadow pass made.
  int LastDrawCalls() const { return drawCalls_; }
  int LastShadowDrawCalls() const { return shadowDrawCalls_; }

  // Compiles a program from shader bodies with the given #version line; returns 0 and
  // fills `error` on failure.
  static unsigned CompileProgram(const char* version, const char* vertexBody, const char* fragmentBody,
                                 std::string& error);

 private:
  struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
    std::weak_ptr<const Mesh> source;
  };
  // Static renderers merged by neighbourhood: world-space vertices with their colour and
  // surface coordinates, drawn by the lit program's batched path.
  struct StaticBatch {
    GpuMesh gpu;
    Vec3 min{0.f}, max{0.f};
    bool castShadows = true, receiveShadows = true;
  };
  GpuMesh* Upload(const MeshPtr& mesh);
  void RebuildStaticBatches(const std::vector<MeshRenderer*>& statics);
  void ReleaseUnusedMeshes();
  void DrawScene(unsigned target);
  void DrawUi();
  void UploadFontAtlas();
  // Binds the frame the 3D passes draw into (made or resized as needed); false: the window's.
  bool BindSceneTarget(int w, int h);
  void ResolveSceneTarget(int w, int h);
  void ReleaseSceneTarget();

  Engine& engine_;
  GlRendererOptions options_;
  unsigned lit_ = 0, depth_ = 0, outline_ = 0, particles_ = 0, sky_ = 0, postAa_ = 0;
  GlRendererOptions::AntiAliasing aaInUse_ = GlRendererOptions::AntiAliasing::Off;
  unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  int sceneW_ = 0, sceneH_ = 0, sceneSamples_ = 0;
  bool windowDepthStencil_ = true;  // the default framebuffer has both
  unsigned shadowFbo_ = 0, shadowTex_ = 0, surfaceTex_ = 0, emptyVao_ = 0, fontTex_ = 0;
  unsigned particleVao_ = 0, particleVbo_ = 0, particleIbo_ = 0;
  size_t particleCapacity_ = 0;
  std::unordered_map<uint64_t, GpuMesh> meshes_;
  std::vector<StaticBatch> batches_;
  uint64_t staticKey_ = 0;
  std::unique_ptr<FontSet> fonts_;
  std::unique_ptr<Inspector> inspector_;
  std::function<void()> platformNewFrame_;
  bool inspectorVisible_ = false;
  bool imguiReady_ = false;
  uint64_t frame_ = 0;
  int drawCalls_ = 0, shadowDrawCalls_ = 0;
};

}  // namespace engine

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

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

struct ImFont;

namespace engine {

class Engine;
class FontSet;
class Inspector;

struct GlRendererOptions {
  std::string fontPath;  // empty: fontconfig, then the usual places
  int shadowMapSize = 2048;
  bool imgui = true;  // the screen-space layer (off only for bare GL tests)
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
  // Draw calls issued in the last frame (3D passes).
  int LastDrawCalls() const { return drawCalls_; }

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
  GpuMesh* Upload(const MeshPtr& mesh);
  void ReleaseUnusedMeshes();
  void DrawScene();
  void DrawUi();

  Engine& engine_;
  GlRendererOptions options_;
  unsigned lit_ = 0, depth_ = 0, outline_ = 0, particles_ = 0;
  unsigned shadowFbo_ = 0, shadowTex_ = 0;
  unsigned particleVao_ = 0, particleVbo_ = 0, particleIbo_ = 0;
  size_t particleCapacity_ = 0;
  std::unordered_map<uint64_t, GpuMesh> meshes_;
  std::unique_ptr<FontSet> fonts_;
  std::unique_ptr<Inspector> inspector_;
  std::function<void()> platformNewFrame_;
  bool inspectorVisible_ = false;
  bool imguiReady_ = false;
  uint64_t frame_ = 0;
  int drawCalls_ = 0;
};

}  // namespace engine

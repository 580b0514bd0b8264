#pragma once
// Renderer: draws the frame at the end of Engine::Frame. RenderSystem (a Subsystem) owns the
// active renderer; headless runs keep the NullRenderer, which draws nothing, so every render
// component still exists and updates but stays inert.
#include <memory>

#include "engine/core/frame.h"
#include "engine/render/light.h"

namespace engine {

class Engine;

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void Render() = 0;
  virtual bool IsNull() const { return false; }
};

class NullRenderer : public Renderer {
 public:
  void Render() override {}
  bool IsNull() const override { return true; }
};

class RenderSystem : public Subsystem {
 public:
  RenderSystem();
  ~RenderSystem() override;
  // The engine's render system, created on first use.
  static RenderSystem& Get(Engine& engine);
  static RenderSystem& Get();

  RenderSettings& Settings() { return settings_; }
  Renderer& GetRenderer() { return *renderer_; }
  void SetRenderer(std::unique_ptr<Renderer> r);
  uint64_t FramesRendered() const { return frames_; }
  // The calling thread's CPU time in the last Render (what the frame's own work excludes).
  double LastRenderCpuMs() const { return lastRenderCpuMs_; }

  void EndFrame() override;

 private:
  RenderSettings settings_;
  std::unique_ptr<Renderer> renderer_;
  uint64_t frames_ = 0;
  double lastRenderCpuMs_ = 0.0;
};

}  // namespace engine

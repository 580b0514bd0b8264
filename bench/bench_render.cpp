// Main-thread CPU time of one windowed frame (engine frame, GL submission, UI drawing and
// the buffer swap) for a scene of 500 mesh renderers and 200 UI elements, on whatever GL
// the display offers (Mesa llvmpipe under a private Xvfb when DISPLAY is unset). Reports
// the median and the 99th percentile in milliseconds.
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <time.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/screen.h"
#include "engine/gl/gl_renderer.h"
#include "engine/platform/virtual_display.h"
#include "engine/platform/window.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/props.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/text.h"

namespace {

// CPU time used by the calling thread alone, in milliseconds: time it spends blocked, or that
// other threads spend working, is not counted. A reading of 2 s and 500,000,000 ns gives 2000 +
// 500 = 2500.
double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

void BuildScene(engine::Scene& s) {
  auto* cam = s.CreateObject("Cam");
  cam->node().SetPosition({0.f, 18.f, 30.f});
  cam->node().LookAt({0.f, 0.f, 0.f});
  cam->AddComponent<engine::Camera>();
  auto* sun = s.CreateObject("Sun");
  sun->node().SetPosition({10.f, 20.f, 8.f});
  sun->node().LookAt({0.f, 0.f, 0.f});
  sun->AddComponent<engine::DirectionalLight>()->shadowDistance = 60.f;
  engine::MeshPtr kinds[] = {engine::meshes::Box(), engine::meshes::Cylinder(), engine::meshes::Sphere(),
                             engine::meshes::RoundedBox(engine::Vec3(1.f), 0.1f)};
  for (int i = 0; i < 500; ++i) {
    // A grid of 25 columns by 20 rows centred near the origin: i = 26 is column 1, row 1, so x =
    // -18.4 and z = -14.4.
    float x = static_cast<float>(i % 25) * 1.6f - 20.f, z = static_cast<float>(i / 25) * 1.6f - 16.f;
    // Four meshes are shared in turn, 125 objects each, while the red step gives every object a
    // colour of its own.
    engine::MakeMeshObject(s, "M" + std::to_string(i), kinds[i % 4],
                           {0.3f + 0.002f * static_cast<float>(i), 0.5f, 0.7f, 1.f}, {x, 0.5f, z});
  }
  auto* canvas = s.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  // Each tile carries an image and a child label, so 100 tiles make the 200 UI elements, laid out
  // 20 to a row.
  for (int i = 0; i < 100; ++i) {
    auto* tile = s.CreateObject("Tile" + std::to_string(i), canvas);
    tile->AddComponent<engine::RectNode>()->Place(
        {0.f, 0.f}, {20.f + static_cast<float>(i % 20) * 94.f, 20.f + static_cast<float>(i / 20) * 60.f},
        {90.f, 56.f});
    tile->AddComponent<engine::Image>()->color = {0.1f, 0.1f, 0.15f, 0.8f};
    auto* label = s.CreateObject("Label", tile);
    label->AddComponent<engine::RectNode>()->Stretch();
    label->AddComponent<engine::Text>()->SetText("<b>" + std::to_string(i) + "</b> kg");
  }
}

void BM_WindowedFrame(benchmark::State& state) {
  std::string why;
  if (!engine::VirtualDisplay::Ensure(why)) {
    state.SkipWithError(("no display: " + why).c_str());
    return;
  }
  engine::WindowOptions o;
  o.hidden = true;
  o.width = 1280;
  o.height = 720;
  o.vsync = false;
  std::string err;
  auto window = engine::Window::Create(o, err);
  if (!window) {
    state.SkipWithError(("no GL window: " + err).c_str());
    return;
  }
  // Set from the drawable, which can differ from the requested window size on a scaled display,
  // and before the scene is built.
  engine::Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());
  {
    // The inner block ends the engine's life while the window still exists.
    engine::Engine e;
    engine::RenderSystem::Get(e).SetRenderer(std::make_unique<engine::GlRenderer>(e));
    e.Scenes().Register("Bench", BuildScene);
    e.Scenes().Load("Bench");
    for (int i = 0; i < 3; ++i) {  // uploads, font atlas, first-use costs
      e.Step(1);
      window->Swap();
    }
    std::vector<double> ms;
    for (auto _ : state) {
      double t0 = ThreadCpuMs();
      e.Step(1);
      window->Swap();
      double t = ThreadCpuMs() - t0;
      ms.push_back(t);
      // Manual time is given in seconds, so 4 ms is passed as 0.004.
      state.SetIterationTime(t * 1e-3);
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
      state.counters["median_ms"] = ms[ms.size() / 2];
      // Needs the sorted samples: with 200 of them this reads index 198, with a single one index
      // 0.
      state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    }
    // The renderer was built on this engine, so it is taken out before the engine goes.
    engine::RenderSystem::Get(e).SetRenderer(nullptr);
  }
  // Global state, dropped last because the benchmark library may call this function several times
  // while it settles on an iteration count.
  ImGui::DestroyContext();
}
BENCHMARK(BM_WindowedFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

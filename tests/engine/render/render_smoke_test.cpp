// Draws tiny scenes through the real GL renderer (Mesa's software rasteriser under a
// private Xvfb when no display is set) and checks known pixels.
#include <gtest/gtest.h>

#include <epoxy/gl.h>
#include <imgui.h>

#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/screen.h"
#include "engine/gl/gl_renderer.h"
#include "engine/gl/shaders.h"
#include "engine/platform/screenshot.h"
#include "engine/platform/virtual_display.h"
#include "engine/platform/window.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/outline.h"
#include "engine/render/props.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_node.h"

namespace {

struct Rgb {
  int r, g, b;
};

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Mesa's software driver keeps a few small allocations past its unload (they show as
// "<unknown module>" in leak reports); they are not ours to free.
struct DriverAllocationsIgnored {
  DriverAllocationsIgnored() { __lsan_disable(); }
  ~DriverAllocationsIgnored() { __lsan_enable(); }
};
#else
struct DriverAllocationsIgnored {};
#endif

class RenderSmoke : public ::testing::Test {
 protected:
  DriverAllocationsIgnored driverAllocations;
  void SetUp() override {
    std::string why;
    if (!engine::VirtualDisplay::Ensure(why)) GTEST_SKIP() << "no display for the GL smoke test: " << why;
    engine::WindowOptions o;
    o.hidden = true;
    o.width = 160;
    o.height = 120;
    o.vsync = false;
    o.msaaSamples = 0;  // exact pixel values
    o.gles = Gles();
    std::string err;
    window = engine::Window::Create(o, err);
    if (!window) GTEST_SKIP() << "no " << (o.gles ? "GL ES 3.0" : "GL 3.3") << " window could be opened: " << err;
    engine::Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());
  }
  virtual bool Gles() const { return false; }
  void TearDown() override {
    if (engine) engine::RenderSystem::Get(*engine).SetRenderer(nullptr);
    engine.reset();
    if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
    window.reset();
    engine::Screen::SetSize(1920, 1080);
  }
  void Render() {
    engine->Step(1);
    ASSERT_TRUE(engine::ReadBackBuffer(engine::Screen::Width(), engine::Screen::Height(), pixels));
  }
  // (x, y) from the top left.
  Rgb At(int x, int y) const {
    size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(engine::Screen::Width()) + static_cast<size_t>(x)) * 3;
    auto u = [&](size_t k) { return static_cast<int>(static_cast<unsigned char>(pixels[i + k])); };
    return {u(0), u(1), u(2)};
  }

  void LitBoxOutlineAndUiImageLandOnKnownPixels();

  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::Engine> engine;
  std::string pixels;
};

// The same scene through an OpenGL ES 3.0 context, as on a phone.
class RenderSmokeGles : public RenderSmoke {
 protected:
  bool Gles() const override { return true; }
};

TEST_F(RenderSmoke, LitBoxOutlineAndUiImageLandOnKnownPixels) {
  LitBoxOutlineAndUiImageLandOnKnownPixels();
}
TEST_F(RenderSmokeGles, LitBoxOutlineAndUiImageLandOnKnownPixels) {
  LitBoxOutlineAndUiImageLandOnKnownPixels();
}

void RenderSmoke::LitBoxOutlineAndUiImageLandOnKnownPixels() {
  engine = std::make_unique<engine::Engine>();
  engine::RenderSystem& rs = engine::RenderSystem::Get(*engine);
  rs.Settings().ambientColor = engine::Vec3(0.f);
  rs.Settings().fog = false;
  engine::GlRendererOptions ro;
  ro.gles = Gles();
  ro.antiAliasing = engine::GlRendererOptions::AntiAliasing::Off;  // exact pixel values
  rs.SetRenderer(std::make_unique<engine::GlRenderer>(*engine, ro));

  engine->Scenes().Register("Tiny", [](engine::Scene& s) {
    auto* cam = s.CreateObject("Cam");
    cam->node().SetPosition({0.f, 0.f, 5.f});
    auto* c = cam->AddComponent<engine::Camera>();
    c->clearColor = {0.f, 0.f, 1.f, 1.f};
    auto* sun = s.CreateObject("Sun");
    sun->node().SetPosition({0.f, 0.f, 10.f});
    sun->node().LookAt({0.f, 0.f, 0.f});
    sun->AddComponent<engine::DirectionalLight>()->color = engine::Vec3(1.f);
    auto* box =
        engine::MakeMeshObject(s, "Box", engine::meshes::Box(engine::Vec3(2.f)), {1.f, 0.f, 0.f, 1.f});
    auto* outline = box->AddComponent<engine::Outline>();
    outline->color = {0.f, 1.f, 0.f, 1.f};
    outline->width = 6.f * 1080.f / 120.f;  // 6 pixels on this 120-pixel-high window
    auto* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* img = s.CreateObject("Corner", canvas);
    img->AddComponent<engine::RectNode>()->Place({0.f, 1.f}, {0.f, 0.f}, {300.f, 300.f});
    img->AddComponent<engine::Image>()->color = {1.f, 1.f, 1.f, 1.f};
  });
  engine->Scenes().Load("Tiny");
  Render();

  const int w = engine::Screen::Width(), h = engine::Screen::Height();
  // Centre: the box's front face, lit head-on, pure red.
  Rgb c = At(w / 2, h / 2);
  EXPECT_GT(c.r, 240);
  EXPECT_LT(c.g, 15);
  EXPECT_LT(c.b, 15);
  // Bottom right corner: the clear colour.
  Rgb bg = At(w - 3, h - 3);
  EXPECT_LT(bg.r, 10);
  EXPECT_GT(bg.b, 245);
  // Top left: the white UI image (about 28 pixels square at this size).
  Rgb ui = At(4, 4);
  EXPECT_GT(ui.r, 245);
  EXPECT_GT(ui.g, 245);
  EXPECT_GT(ui.b, 245);
  // Just right of the box's edge: the green outline, then the background beyond it.
  int x = w / 2;
  while (x < w - 1 && At(x, h / 2).r > 128) ++x;
  ASSERT_LT(x, w - 12) << "the box's right edge was not found";
  Rgb rim = At(x + 1, h / 2);
  EXPECT_GT(rim.g, 200) << "no outline next to the box";
  EXPECT_LT(rim.r, 60);
  Rgb beyond = At(x + 10, h / 2);
  EXPECT_GT(beyond.b, 245) << "the outline is far wider than asked";
}

TEST_F(RenderSmoke, ShadersAlsoBuildAsGlslEs300) {
  if (!epoxy_has_gl_extension("GL_ARB_ES3_compatibility")) {
    GTEST_SKIP() << "this GL cannot compile GLSL ES 3.00 (no GL_ARB_ES3_compatibility)";
  }
  struct {
    const char *name, *vs, *fs;
  } programs[] = {{"lit", engine::gl::kLitVertex, engine::gl::kLitFragment},
                  {"depth", engine::gl::kDepthVertex, engine::gl::kDepthFragment},
                  {"outline", engine::gl::kOutlineVertex, engine::gl::kOutlineFragment},
                  {"particles", engine::gl::kParticleVertex, engine::gl::kParticleFragment},
                  {"sky", engine::gl::kSkyVertex, engine::gl::kSkyFragment},
                  {"post anti-aliasing", engine::gl::kPostAaVertex, engine::gl::kPostAaFragment}};
  for (auto& p : programs) {
    for (const char* version : {engine::gl::kDesktopVersion, engine::gl::kEsVersion}) {
      std::string err;
      unsigned prog = engine::GlRenderer::CompileProgram(version, p.vs, p.fs, err);
      EXPECT_NE(prog, 0u) << p.name << " with " << version << err;
      if (prog) glDeleteProgram(prog);
    }
  }
}

}  // namespace

namespace {

// What is out of view is not drawn: a box behind the camera, one past the fog's end, one off to
// the side far outside the light's box; the sky fills what the meshes leave, zenith above the
// horizon colour.
TEST_F(RenderSmoke, CullsWhatTheCameraAndTheLightCannotSeeAndDrawsTheSky) {
  engine = std::make_unique<engine::Engine>();
  engine::RenderSystem& rs = engine::RenderSystem::Get(*engine);
  rs.Settings().fog = true;
  rs.Settings().fogStart = 10.f;
  rs.Settings().fogEnd = 40.f;
  rs.Settings().fogColor = {0.8f, 0.8f, 0.8f};
  rs.Settings().sky = true;
  rs.Settings().skyZenith = {0.1f, 0.3f, 0.9f};
  auto renderer = std::make_unique<engine::GlRenderer>(*engine);
  engine::GlRenderer* gl = renderer.get();
  rs.SetRenderer(std::move(renderer));

  engine->Scenes().Register("Culling", [](engine::Scene& s) {
    auto* cam = s.CreateObject("Cam");
    cam->node().SetPosition({0.f, 1.f, 0.f});
    cam->AddComponent<engine::Camera>()->clearColor = {1.f, 0.f, 0.f, 1.f};
    auto* sun = s.CreateObject("Sun");
    sun->node().SetEulerAngles({-60.f, 0.f, 0.f});
    sun->AddComponent<engine::DirectionalLight>()->shadowDistance = 20.f;
    const engine::MeshPtr box = engine::meshes::Box(engine::Vec3(1.f));
    engine::MakeMeshObject(s, "InView", box, {0.5f, 0.5f, 0.5f, 1.f}, {0.f, -2.f, -6.f});
    engine::MakeMeshObject(s, "Behind", box, {0.5f, 0.5f, 0.5f, 1.f}, {0.f, 1.f, 200.f});
    engine::MakeMeshObject(s, "PastTheFog", box, {0.5f, 0.5f, 0.5f, 1.f}, {0.f, 1.f, -80.f});
    engine::MakeMeshObject(s, "FarAside", box, {0.5f, 0.5f, 0.5f, 1.f}, {300.f, 0.f, -5.f});
  });
  engine->Scenes().Load("Culling");
  Render();
  // One shadow caster and one lit mesh, plus the sky.
  EXPECT_EQ(gl->LastShadowDrawCalls(), 1);
  EXPECT_EQ(gl->LastDrawCalls(), 3);

  const int w = engine::Screen::Width(), h = engine::Screen::Height();
  const Rgb top = At(w / 2, 2), horizon = At(w - 3, h / 2 - 2);
  EXPECT_LT(top.r, 200) << "no clear colour where the sky is";
  EXPECT_GT(top.b, top.r + 40) << "the zenith is blue";
  EXPECT_NEAR(horizon.r, horizon.b, 25) << "the horizon is the grey fog";
  EXPECT_GT(horizon.r, top.r + 30);
}

}  // namespace

namespace {

// The post pass smooths a slanted edge: drawn with it, the edge has pixels between the box's
// red and the background's blue; drawn without, nearly none.
TEST_F(RenderSmoke, PostPassAntiAliasingBlendsSlantedEdges) {
  auto mixedPixels = [&](engine::GlRendererOptions::AntiAliasing aa) {
    engine = std::make_unique<engine::Engine>();
    engine::RenderSystem& rs = engine::RenderSystem::Get(*engine);
    rs.Settings().ambientColor = engine::Vec3(1.f);
    rs.Settings().fog = false;
    engine::GlRendererOptions ro;
    ro.imgui = false;
    ro.antiAliasing = aa;
    rs.SetRenderer(std::make_unique<engine::GlRenderer>(*engine, ro));
    engine->Scenes().Register("Slant", [](engine::Scene& s) {
      auto* cam = s.CreateObject("Cam");
      cam->node().SetPosition({0.f, 0.f, 5.f});
      cam->AddComponent<engine::Camera>()->clearColor = {0.f, 0.f, 1.f, 1.f};
      auto* box = engine::MakeMeshObject(s, "Box", engine::meshes::Box(engine::Vec3(2.f)), {1.f, 0.f, 0.f, 1.f});
      box->node().SetEulerAngles({0.f, 0.f, 27.f});
    });
    engine->Scenes().Load("Slant");
    Render();
    int mixed = 0;
    for (int y = 0; y < engine::Screen::Height(); ++y)
      for (int x = 0; x < engine::Screen::Width(); ++x) {
        const Rgb p = At(x, y);
        if (p.r > 40 && p.r < 215 && p.b > 40 && p.b < 215) ++mixed;
      }
    engine::RenderSystem::Get(*engine).SetRenderer(nullptr);
    engine.reset();
    return mixed;
  };
  const int without = mixedPixels(engine::GlRendererOptions::AntiAliasing::Off);
  const std::string plain = pixels;
  // The window still holds that picture: wipe it, so only what the pass itself leaves counts.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glClearColor(1.f, 0.f, 1.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT);
  const int with = mixedPixels(engine::GlRendererOptions::AntiAliasing::PostPass);
  EXPECT_LT(without, 10);
  EXPECT_GT(with, 60) << "the slanted edges were left jagged";

  // The pass blends along edges only: away from an edge of the plain picture every pixel is
  // the plain one, exactly.
  const int w = engine::Screen::Width(), h = engine::Screen::Height();
  auto plainAt = [&](int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
    return plain.substr(i, 3);
  };
  int interior = 0, changed = 0;
  for (int y = 2; y < h - 2; ++y)
    for (int x = 2; x < w - 2; ++x) {
      bool nearEdge = false;
      for (int dy = -2; dy <= 2 && !nearEdge; ++dy)
        for (int dx = -2; dx <= 2 && !nearEdge; ++dx) nearEdge = plainAt(x + dx, y + dy) != plainAt(x, y);
      if (nearEdge) continue;
      ++interior;
      const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
      if (pixels.compare(i, 3, plain, i, 3) != 0) ++changed;
    }
  EXPECT_GT(interior, w * h / 2);
  EXPECT_EQ(changed, 0) << "pixels away from any edge were changed by the anti-aliasing pass";
}

}  // namespace

namespace {

// Static renderers near each other are one draw; switching one off merges the rest again, and
// the picture is the same pixel for pixel as drawing them one by one.
TEST_F(RenderSmoke, StaticRenderersAreMergedIntoOneDrawWithTheSamePicture) {
  auto draw = [&](bool merge, int& draws, size_t& batches) {
    if (engine) {  // one engine at a time: the old one's teardown clears the shared registries
      engine::RenderSystem::Get(*engine).SetRenderer(nullptr);
      engine.reset();
    }
    engine = std::make_unique<engine::Engine>();
    engine::RenderSystem& rs = engine::RenderSystem::Get(*engine);
    rs.Settings().fog = false;
    engine::GlRendererOptions ro;
    ro.imgui = false;
    ro.antiAliasing = engine::GlRendererOptions::AntiAliasing::Off;
    auto renderer = std::make_unique<engine::GlRenderer>(*engine, ro);
    engine::GlRenderer* gl = renderer.get();
    rs.SetRenderer(std::move(renderer));
    engine->Scenes().Register("Statics", [merge](engine::Scene& s) {
      auto* cam = s.CreateObject("Cam");
      // All in one merging cell (x from 1 to 7).
      cam->node().SetPosition({4.f, 3.f, 8.f});
      cam->node().LookAt({4.f, 0.f, 0.f});
      cam->AddComponent<engine::Camera>()->clearColor = {0.f, 0.f, 0.f, 1.f};
      auto* sun = s.CreateObject("Sun");
      sun->node().SetEulerAngles({-50.f, 30.f, 0.f});
      sun->AddComponent<engine::DirectionalLight>();
      for (int i = 0; i < 6; ++i) {
        auto* o = engine::MakeMeshObject(s, "Block", engine::meshes::Box({0.8f, 0.5f + 0.2f * i, 0.8f}),
                                         {0.2f + 0.1f * i, 0.6f, 0.4f, 1.f}, {1.f + 1.2f * i, 0.5f, 0.f}, nullptr,
                                         i % 2 ? engine::Surface::Concrete : engine::Surface::Wood);
        o->node().SetEulerAngles({0.f, 20.f * i, 0.f});
        o->GetComponent<engine::MeshRenderer>()->isStatic = merge;
      }
      engine::MakeMeshObject(s, "Mover", engine::meshes::Sphere(0.4f), {0.9f, 0.9f, 0.2f, 1.f}, {4.f, 1.8f, 1.f});
    });
    engine->Scenes().Load("Statics");
    Render();
    draws = gl->LastDrawCalls();
    batches = gl->StaticBatchCount();
  };
  int separateDraws = 0, mergedDraws = 0;
  size_t batches = 0;
  draw(false, separateDraws, batches);
  const std::string separate = pixels;
  EXPECT_EQ(batches, 0u);
  draw(true, mergedDraws, batches);
  EXPECT_EQ(batches, 1u);
  EXPECT_EQ(separateDraws, 14);  // seven meshes, shadow and lit pass
  EXPECT_EQ(mergedDraws, 4);     // the batch and the sphere, twice
  int differing = 0;
  for (size_t i = 0; i < pixels.size(); ++i)
    if (std::abs(static_cast<int>(static_cast<unsigned char>(pixels[i])) -
                 static_cast<int>(static_cast<unsigned char>(separate[i]))) > 2)
      ++differing;
  EXPECT_LE(differing, 6) << "merging changed the picture";

  // One block switched off: the others are merged again without it, and it is gone.
  const std::string before = pixels;
  engine->Scenes().Active().Find("Block")->SetActive(false);
  Render();
  engine::GlRenderer& gl = static_cast<engine::GlRenderer&>(engine::RenderSystem::Get(*engine).GetRenderer());
  EXPECT_EQ(gl.StaticBatchCount(), 1u);
  EXPECT_EQ(gl.LastDrawCalls(), 4);
  EXPECT_TRUE(pixels != before) << "the switched-off block is still drawn";
}

}  // namespace

// A procedural mesh is made when first read, once, however many hold it.
TEST(Meshes, AreMadeWhenFirstReadAndOnlyOnce) {
  int made = 0;
  const auto make = [&made] {
    ++made;
    engine::MeshBuilder b;
    b.Quad({0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {1.f, 1.f, 0.f}, {0.f, 1.f, 0.f});
    return b.Build("Square");
  };
  const engine::MeshPtr a = engine::meshes::Cached("test-square-made-when-read", make);
  const engine::MeshPtr b = engine::meshes::Cached("test-square-made-when-read", make);
  EXPECT_EQ(a, b);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(a->Vertices().size(), 4u);
  EXPECT_EQ(a->Indices().size(), 6u);
  EXPECT_EQ(a->BoundsMax(), engine::Vec3(1.f, 1.f, 0.f));
  EXPECT_EQ(b->Name(), "Square");
  EXPECT_EQ(made, 1);
}

/*
 * Keeps the screen size, insets, refresh rate and cursor lock as process-wide values, and builds
 * the camera's matrices and picking rays on them. These are computed afresh on each call from the
 * node's pose and the current screen, so there is no cache to invalidate.
 */
#include "engine/core/camera.h"

#include <algorithm>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/enabled_registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"

namespace engine {
namespace {
int g_width = 1920, g_height = 1080, g_refresh = 60;
}  // namespace

int Screen::Width() { return g_width; }
int Screen::Height() { return g_height; }
void Screen::SetSize(int w, int h) {
  // A minimum of 1 keeps ScreenPointToRay from dividing by zero.
  g_width = std::max(1, w);
  g_height = std::max(1, h);
}
int Screen::RefreshRate() { return g_refresh; }

namespace {
SafeInsets g_insets;
}  // namespace
SafeInsets Screen::Insets() {
  // Never more than a third of the screen on either axis, whatever the screen shrank to.
  auto clampPair = [](int& a, int& b, int side) {
    const int most = side / 3;
    a = std::clamp(a, 0, most);
    b = std::clamp(b, 0, most);
  };
  // Clamping works on a copy, so the stored insets apply in full again once the screen grows. At
  // width 900, a left inset of 400 is returned as 300.
  SafeInsets s = g_insets;
  clampPair(s.left, s.right, g_width);
  clampPair(s.bottom, s.top, g_height);
  return s;
}
void Screen::SetInsets(const SafeInsets& insets) { g_insets = insets; }

namespace {
bool g_cursorLocked = false;
}  // namespace
void Cursor::SetLocked(bool locked) { g_cursorLocked = locked; }
bool Cursor::Locked() { return g_cursorLocked; }
bool Cursor::LockApplies() { return g_cursorLocked && !Time::IsHeld(); }
void Screen::SetRefreshRate(int hz) { g_refresh = hz; }

Camera* Camera::Main() {
  Camera* first = nullptr;
  for (Camera* c : EnabledRegistry<Camera>::List()) {
    // A camera marked for destruction loses this state before OnDisable takes it off the list.
    if (!c->IsActiveAndEnabled()) continue;
    if (c->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

void Camera::OnEnable() { EnabledRegistry<Camera>::Add(this); }
void Camera::OnDisable() { EnabledRegistry<Camera>::Remove(this); }

Vec3 Camera::Forward() const { return node().Forward(); }
Vec3 Camera::Right() const { return node().Right(); }
Vec3 Camera::Up() const { return node().Up(); }
Vec3 Camera::Position() const { return node().Position(); }

Mat4 Camera::ViewMatrix() const {
  // The view is the inverse of the node's pose: move the camera to the origin, then undo its
  // rotation. The node's scale plays no part.
  Mat4 rot = glm::mat4_cast(glm::inverse(node().Rotation()));
  return rot * glm::translate(Mat4(1.f), -node().Position());
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}
Mat4 Camera::ProjectionMatrix() const { return ProjectionMatrix(Screen::Aspect()); }

Ray Camera::ViewportPointToRay(const Vec2& vp) const {
  float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  float x = (vp.x * 2.f - 1.f) * tanHalf * Screen::Aspect();
  float y = (vp.y * 2.f - 1.f) * tanHalf;
  Vec3 dirLocal = glm::normalize(Vec3(x, y, -1.f));
  Ray r;
  r.direction = glm::normalize(node().Rotation() * dirLocal);
  // Dividing by the cosine to the view axis puts the origin on the near plane: with nearClip 0.1
  // and a ray 60 degrees off axis, it starts 0.2 away.
  r.origin = Position() + r.direction * (nearClip / std::max(1e-6f, -dirLocal.z) );
  return r;
}

Ray Camera::ScreenPointToRay(const Vec2& sp) const {
  return ViewportPointToRay(Vec2(sp.x / static_cast<float>(Screen::Width()), sp.y / static_cast<float>(Screen::Height())));
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  Vec4 view = ViewMatrix() * Vec4(world, 1.f);
  Vec4 clip = ProjectionMatrix() * view;
  // w is 0 for points in the camera's own plane.
  float w = clip.w == 0.f ? 1e-6f : clip.w;
  Vec3 ndc = Vec3(clip) / w;
  return Vec3((ndc.x * 0.5f + 0.5f) * static_cast<float>(Screen::Width()),
              (ndc.y * 0.5f + 0.5f) * static_cast<float>(Screen::Height()), -view.z);
}

}  // namespace engine

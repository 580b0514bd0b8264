#pragma once
// The debug inspector (F1 in a window): scene hierarchy with active flags, the selected
// object's components and their fields, the settings store, the last log lines and frame
// timings, as Dear ImGui windows.
#include <vector>

#include "engine/core/ref.h"

namespace engine {

class Engine;
class SceneObject;

class Inspector {
 public:
  explicit Inspector(Engine& engine) : engine_(engine) {}
  void Draw();
  SceneObject* Selected() const { return selected_.Get(); }

 private:
  void DrawNode(SceneObject& o);
  Engine& engine_;
  Ref<SceneObject> selected_;
  std::vector<float> frameTimes_;
};

}  // namespace engine

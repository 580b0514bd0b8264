#pragma once
// Object templates: a named builder that makes a fresh object tree with its designer-set
// values. Instantiate runs Awake/OnEnable of the new tree before it returns; Start comes
// before the new components' first Update.
#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/core/scene.h"

namespace engine {

struct Template {
  std::string name;
  // Builds the tree under `parent` (may be null: a root of the active scene) and returns
  // its root object.
  std::function<SceneObject*(Scene& scene, Node* parent)> build;

  explicit operator bool() const { return static_cast<bool>(build); }
};

SceneObject* Instantiate(const Template& tmpl, Node* parent = nullptr);
SceneObject* Instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation,
                         Node* parent = nullptr);

// Deferred to the end of the frame; the target stops receiving callbacks at once.
void Destroy(SceneObject* obj, float delaySeconds = 0.f);
void Destroy(Component* component);
inline void Destroy(SceneObject& obj) { Destroy(&obj); }

}  // namespace engine

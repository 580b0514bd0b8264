#pragma once
// ParticlesManager: the garbage puff shown where trash is picked. Each puff is a copy of
// the designer's particle template, shown for 1.1 s and then deactivated. Deactivated copies
// are reused by later puffs, so a long session does not pile up hidden objects.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/template.h"

namespace engine {
class Node;
class SceneObject;
}  // namespace engine

class ParticlesManager : public engine::Behaviour {
 public:
  static engine::Ref<ParticlesManager> instance;

  engine::Template garbageParticles;

  static constexpr float kPuffScale = 0.35f;
  static constexpr float kPuffSeconds = 1.1f;  // 0.1 s, then 1 s

  void Awake() override;
  // Returns the puff shown (null without a template or spawn point).
  engine::SceneObject* SpawnGarabgeParticles(engine::Node* spawnPoint);
  void Start() override;
  const char* TypeName() const override { return "ParticlesManager"; }

 private:
  engine::SceneObject* TakeHiddenCopy();
  std::vector<engine::Ref<engine::SceneObject>> copies_;
};

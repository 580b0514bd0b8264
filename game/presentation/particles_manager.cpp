/*
 * Shows garbage puffs from a pool that refills itself: a spawn takes an inactive copy or creates
 * one, places it and starts a sequence that deactivates it later. Being inactive is the only mark
 * of a free copy.
 */
#include "game/presentation/particles_manager.h"

#include <algorithm>

#include "engine/core/required.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"
#include "engine/render/particle_system.h"

engine::Ref<ParticlesManager> ParticlesManager::instance;

void ParticlesManager::Awake() {
  instance = this;
}

void ParticlesManager::Start() {
  engine::CheckRequired(*this, {{"garbageParticles", garbageParticles}});
}

engine::SceneObject* ParticlesManager::TakeHiddenCopy() {
  // Puffs hang under other objects' parents, so some may be destroyed by now; those must not be
  // handed out.
  std::erase_if(copies_, [](const engine::Ref<engine::SceneObject>& c) { return !c || c->IsDestroying(); });
  for (auto& c : copies_) {
    if (!c->ActiveSelf()) return c.Get();
  }
  return nullptr;
}

engine::SceneObject* ParticlesManager::SpawnGarabgeParticles(engine::Node* spawnPoint) {
  if (!spawnPoint) return nullptr;
  if (!garbageParticles) return nullptr;  // reported at start
  const engine::Vec3 at = spawnPoint->Position();
  engine::SceneObject* puff = TakeHiddenCopy();
  const bool reused = puff != nullptr;
  if (!puff) {
    puff = engine::Instantiate(garbageParticles, at, engine::QuatIdentity(), nullptr);
    if (!puff) return nullptr;
    copies_.push_back(puff);
  }
  // A reused copy still has its last parent, so it moves before the pose is set.
  puff->node().SetParent(spawnPoint->Parent(), true);
  puff->node().SetPosition(at);
  puff->node().SetRotation(engine::QuatIdentity());
  puff->node().SetLocalScale(engine::Vec3(kPuffScale));
  if (reused) {
    puff->SetActive(true);
    // A fresh copy bursts by its template's own settings; a reused one has to be told.
    for (auto* ps : puff->GetComponentsInChildren<engine::ParticleSystem>()) {
      ps->Clear();
      ps->Play();
    }
  }
  engine::Ref<engine::SceneObject> ref = puff;
  // The target is a parameter because a coroutine keeps those in its frame, while captures would
  // die with this lambda.
  auto hideLater = [](engine::Ref<engine::SceneObject> target) -> engine::Sequence {
    co_await engine::Wait(0.1f);
    co_await engine::Wait(1.f);
    if (engine::SceneObject* o = target.Get()) o->SetActive(false);
  };
  StartSequence(hideLater(ref));
  return puff;
}

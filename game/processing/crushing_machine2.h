#pragma once
// CrushingMachine2: a bundle press driven only through its own operations (scene wiring): one
// bundle per inserted item, up to a target of at most kMaxTarget bundles, productionDelay
// seconds apart, restarting itself while items and target remain.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"
#include "engine/core/template.h"

class CrushingMachine2 : public engine::Behaviour {
 public:
  static constexpr int kMaxTarget = 100;
  static constexpr int kUnboundedTarget = 5000000;

  engine::Template paperBundlePrefab;
  engine::Ref<engine::SceneObject> spawnPoint;
  float productionDelay = 1.f;
  int paperItemsInserted = 0;
  int targetPaperBundles = 0;
  int paperBundlesProduced = 0;
  bool isProducing = false;
  int insertedPaperQuantity = 0;
  int productionQuantity = 0;

  void SetInsertedPaper(int value) { insertedPaperQuantity = value; }
  // The argument is not used: the target becomes as large as the cap allows.
  void SetProductionValue(int value);
  void StartProduction();
  void Produce(int additionalPaperItems, int newTargetBundles);
  // A run stops with the object; the next start must not find it still running.
  void OnDisable() override { isProducing = false; }

  const char* TypeName() const override { return "CrushingMachine2"; }

 private:
  engine::Sequence Bundles();
};

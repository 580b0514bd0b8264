/*
 * Turns counted items into bundles, one for one, in a coroutine that waits between them. Produce
 * adds to the totals of items and target and starts Bundles only when no run is going; during a
 * run it just raises the totals, which the loop reads on its next pass. Neither the target nor the
 * produced count is reset between runs, so both are cumulative.
 */
#include "game/processing/crushing_machine2.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "game/presentation/audio_manager.h"

void CrushingMachine2::SetProductionValue(int) {
  // Stored as well as passed on, so a later StartProduction asks for the same amount; from a
  // target of 0, the cap in Produce turns it into 100.
  productionQuantity = kUnboundedTarget;
  Produce(insertedPaperQuantity, kUnboundedTarget);
}

void CrushingMachine2::StartProduction() {
  Produce(insertedPaperQuantity, productionQuantity);
}

void CrushingMachine2::Produce(int additionalPaperItems, int newTargetBundles) {
  // In 64 bits: a designer's large count must not wrap before the cap applies.
  paperItemsInserted = static_cast<int>(
      std::clamp<int64_t>(int64_t{paperItemsInserted} + additionalPaperItems, INT32_MIN, INT32_MAX));
  // A target of 80 raised by 50 becomes 100, not 130.
  targetPaperBundles =
      static_cast<int>(std::min<int64_t>(int64_t{targetPaperBundles} + newTargetBundles, kMaxTarget));
  engine::Log::Info("Updated Production: Total Items: " + std::to_string(paperItemsInserted) +
                    ", Target Bundles: " + std::to_string(targetPaperBundles));
  if (!isProducing) StartSequence(Bundles());
}

engine::Sequence CrushingMachine2::Bundles() {
  bool again = true;
  while (again) {
    isProducing = true;
    while (paperBundlesProduced < targetPaperBundles && paperItemsInserted > 0) {
      if (AudioManager* audio = AudioManager::instance.Get()) audio->PlayOneShot(SoundName::ProductionSound);
      if (paperBundlePrefab) {
        engine::SceneObject* bundle = engine::Instantiate(paperBundlePrefab, &node());
        if (engine::SceneObject* at = spawnPoint.Get(); at && bundle) {
          bundle->node().SetPosition(at->node().Position());
          bundle->node().SetRotation(at->node().Rotation());
        }
      }
      ++paperBundlesProduced;
      --paperItemsInserted;
      engine::Log::Info("Produced bundle " + std::to_string(paperBundlesProduced) + "/" +
                        std::to_string(targetPaperBundles) + ". Items left: " + std::to_string(paperItemsInserted));
      co_await engine::Wait(productionDelay);
      // Tested after the wait, since Produce may have added items or target meanwhile. With 3
      // items and a target of 5, three bundles are made and the run pauses; 2 more items later
      // complete the target.
      if (paperItemsInserted <= 0) {
        engine::Log::Info("No more items to process. Machine paused.");
        break;
      }
      if (paperBundlesProduced >= targetPaperBundles) {
        engine::Log::Info("Reached target production. Machine stopped.");
        break;
      }
    }
    isProducing = false;
    again = paperItemsInserted > 0 && paperBundlesProduced < targetPaperBundles;
  }
}

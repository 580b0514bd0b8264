/*
 * Creates one pool per configuration in the assigned data; an unregistered script name is logged
 * and skipped, so later entries still get theirs.
 */
#include "game/core/pool.h"

namespace Tessary {

void PoolInitManager::Start() {
  if (!enemyPoolData) return;
  for (const auto& config : enemyPoolData->poolConfigurations) {
    auto type = PooledClassRegistry::Resolve(config.scriptName);
    if (!type) {
      engine::Log::Error("Failed to get Type for script: " + config.scriptName);
      continue;
    }
    type->createPool(config.prefab, config.scriptName, config.poolSize, config.preSeed);
  }
}

}  // namespace Tessary

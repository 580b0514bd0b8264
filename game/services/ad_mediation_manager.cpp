#include "game/services/ad_mediation_manager.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"

engine::Ref<AdMediationManager> AdMediationManager::Instance;

void AdMediationManager::Awake() {
  if (Instance) {
    engine::Destroy(&Owner());
    return;
  }
  Instance = this;
  engine::Engine::Current().Scenes().DontDestroyOnLoad(&Owner());
}

#include "game/scenes/services_setup.h"

#include "engine/core/scene_object.h"
#include "game/services/ad_mediation_manager.h"
#include "game/services/remote_config_manager.h"

namespace game {

RemoteConfigManager* AddRemoteServices(engine::Scene& s) {
  auto* ads = s.CreateObject("AdMediationManager")->AddComponent<AdMediationManager>();
  auto* rc = s.CreateObject("RemoteConfigManager")->AddComponent<RemoteConfigManager>();
  // A later scene's pair goes at once; the manager of the run keeps the one it was given.
  rc->adsManager = AdMediationManager::Instance ? AdMediationManager::Instance.Get() : ads;
  rc->delayToEnableAds = kDelayToEnableAds;
  return rc;
}

}  // namespace game

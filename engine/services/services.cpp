#include "engine/services/services.h"

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/services/ad_service.h"
#include "engine/services/analytics.h"
#include "engine/services/app_services.h"
#include "engine/services/haptics.h"
#include "engine/services/push_messaging.h"
#include "engine/services/remote_settings.h"
#include "engine/settings/settings.h"

namespace engine {

void InstallServices(Engine& engine, const ServicesConfig& config) {
  Settings& settings = engine.GetSettings();
  if (!settings.HasKey(ads::AdService::kSdkKeySetting) && !config.defaultAdsSdkKey.empty()) {
    settings.SetString(ads::AdService::kSdkKeySetting, config.defaultAdsSdkKey);
  }
  ads::AdService::Of(engine);
  RemoteSettings::Of(engine).SetDocumentPath(config.remoteSettingsPath);
  Analytics& analytics = Analytics::Of(engine);
  if (!config.dataDir.empty()) {
    analytics.AddSink(std::make_shared<JsonLinesAnalyticsSink>(
        (std::filesystem::path(config.dataDir) / "analytics.jsonl").string()));
  }
  AttributionAnalytics::Of(engine);
  if (!engine.GetSubsystem<PushMessaging>())
    engine.AddSubsystem(std::make_unique<PushMessaging>(config.dataDir));
  if (!config.pushLaunchMessageId.empty())
    PushMessaging::Of(engine).SetLaunchMessage(config.pushLaunchMessageId);
  Haptics::Of(engine);
  App::Of(engine).SetForcedOffline(config.offline);
}

}  // namespace engine

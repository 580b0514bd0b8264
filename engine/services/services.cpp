/*
 * Reads the services' own configuration and hands each service its key, path or option. The
 * override file, the remote cache, the analytics log, the upload outbox and the push inbox all
 * live under the data directory, so an empty one turns the file-backed parts off. Nothing is
 * fetched or signed in here; the game starts those steps later.
 */
#include "engine/services/services.h"

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/ad_service.h"
#include "engine/services/analytics.h"
#include "engine/services/app_services.h"
#include "engine/services/haptics.h"
#include "engine/services/push_messaging.h"
#include "engine/services/remote_settings.h"
#include "engine/services/service_config.h"
#include "engine/settings/settings.h"

namespace engine {

void InstallServices(Engine& engine, const ServicesConfig& config) {
  // Older builds kept the SDK key in the player's store, where New Game wiped it; it is
  // configuration, not progress, so that copy goes and is never carried over.
  Settings& settings = engine.GetSettings();
  if (settings.HasKey(ads::AdService::kLegacySdkKeySetting)) {
    settings.DeleteKey(ads::AdService::kLegacySdkKeySetting);
    Log::Info(
        "services: removed the advertising key from the settings store (it is read from the services "
        "configuration)");
  }
  const std::string overridePath =
      config.dataDir.empty() ? "" : (std::filesystem::path(config.dataDir) / "services.json").string();
  const ServiceConfiguration services = LoadServiceConfiguration(config.servicesConfigPath, overridePath);
  // Passes an empty key when neither configuration file gives one.
  ads::AdService::Of(engine).SetSdkKey(services.adsSdkKey);
  RemoteSettings& remote = RemoteSettings::Of(engine);
  remote.SetDocumentPath(config.remoteSettingsPath);
  if (!config.dataDir.empty())
    remote.SetCachePath((std::filesystem::path(config.dataDir) / RemoteSettings::kCacheFileName).string());
  Analytics& analytics = Analytics::Of(engine);
  if (!config.dataDir.empty()) {
    analytics.AddSink(std::make_shared<JsonLinesAnalyticsSink>(
        (std::filesystem::path(config.dataDir) / "analytics.jsonl").string()));
    // Nested under the data directory check because the uploader needs its outbox there: an
    // endpoint alone adds no uploader.
    if (!services.analyticsEndpoint.empty()) {
      AnalyticsUploadOptions upload;
      upload.endpoint = services.analyticsEndpoint;
      upload.outboxDir = (std::filesystem::path(config.dataDir) / "analytics_outbox").string();
      upload.timeoutSeconds = 5.0;  // also bounds how long quitting waits for a send in progress
      analytics.AddSink(std::make_shared<AnalyticsUploader>(std::move(upload)));
    }
  }
  AttributionAnalytics::Of(engine);
  // Built by hand because Of takes no directory. An instance already registered is kept with the
  // directory it was given, and this must come before the Of call below.
  if (!engine.GetSubsystem<PushMessaging>())
    engine.AddSubsystem(std::make_unique<PushMessaging>(config.dataDir));
  if (!config.pushLaunchMessageId.empty())
    PushMessaging::Of(engine).SetLaunchMessage(config.pushLaunchMessageId);
  Haptics::Of(engine);
  App::Of(engine).SetForcedOffline(config.offline);
}

}  // namespace engine

#pragma once
// Installs the platform services of a run: advertising, remote settings, analytics (with
// its JSON-lines file in the data directory), attribution, push messages, haptics and the
// app service. They start idle; the game initialises each when it wants it.
#include <string>

namespace engine {

class Engine;

struct ServicesConfig {
  std::string dataDir;  // empty: no analytics file, no push inbox
  std::string remoteSettingsPath = "assets/remote_settings.json";
  bool offline = false;
  std::string pushLaunchMessageId;  // --push ID
  // Written to the "ads.sdk_key" setting only when the store has none (the local network
  // accepts any well-formed key).
  std::string defaultAdsSdkKey = "local-development-key";
};

void InstallServices(Engine& engine, const ServicesConfig& config);

}  // namespace engine

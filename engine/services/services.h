#pragma once
// Installs the platform services of a run: advertising (with its key from the services
// configuration), remote settings, analytics (with its JSON-lines file in the data
// directory, and its uploader when the configuration names an endpoint), attribution, push messages, haptics and the app service. They start idle; the
// game initialises each when it wants it.
#include <string>

namespace engine {

class Engine;

struct ServicesConfig {
  std::string dataDir;  // empty: no analytics file, no push inbox
  std::string remoteSettingsPath;  // a file or an http(s) address; empty: the game's own
  bool offline = false;
  std::string pushLaunchMessageId;  // --push ID
  // The services' own configuration (see service_config.h); "services.json" in `dataDir`
  // overrides it.
  std::string servicesConfigPath = "assets/services.json";
};

void InstallServices(Engine& engine, const ServicesConfig& config);

}  // namespace engine

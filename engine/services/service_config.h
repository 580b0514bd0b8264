#pragma once
// The platform services' own configuration (keys and the like): shipped with the game as a
// JSON file in the assets ("services.json"), optionally overridden field by field by a file of
// the same name in the data directory. It is not the player's progress, so it never goes into
// the settings store, and its values are never written to the log.
//
//   { "ads": { "sdk_key": "<the advertising SDK's key for this app>" },
//     "analytics": { "endpoint": "https://collector.example/batch" } }   (empty: no upload)
#include <string>

namespace engine {

struct ServiceConfiguration {
  std::string adsSdkKey;           // "ads.sdk_key"
  std::string analyticsEndpoint;   // "analytics.endpoint"
};

// Reads `builtInPath`, then `overridePath` over it. A missing override is the usual case and
// silent; a missing built-in file, unreadable JSON or a field of the wrong type is reported in
// one line naming the file and the field, and the field keeps its earlier value.
ServiceConfiguration LoadServiceConfiguration(const std::string& builtInPath,
                                              const std::string& overridePath);

}  // namespace engine

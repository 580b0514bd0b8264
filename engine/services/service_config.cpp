#include "engine/services/service_config.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"

namespace engine {

namespace {

using nlohmann::json;

// The parser's own message quotes the text it stopped at, which may be a key: only the
// position is reported.
bool ReadDocument(const std::string& path, json& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Warning("services: cannot read the services configuration " + path);
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  try {
    out = json::parse(text.str());
  } catch (const json::parse_error& e) {
    Log::Error("services: " + path + ": not valid JSON (at byte " + std::to_string(e.byte) +
               "); its settings are ignored");
    return false;
  }
  if (!out.is_object()) {
    Log::Error("services: " + path + ": the document is not a JSON object; its settings are ignored");
    return false;
  }
  return true;
}

void Apply(const std::string& path, const json& doc, ServiceConfiguration& config) {
  const auto ads = doc.find("ads");
  if (ads == doc.end()) return;
  if (!ads->is_object()) {
    Log::Error("services: " + path + ": field ads: not an object; ignored");
    return;
  }
  const auto key = ads->find("sdk_key");
  if (key == ads->end()) return;
  if (!key->is_string()) {
    Log::Error("services: " + path + ": field ads.sdk_key: not a string; ignored");
    return;
  }
  config.adsSdkKey = key->get<std::string>();
}

}  // namespace

ServiceConfiguration LoadServiceConfiguration(const std::string& builtInPath,
                                              const std::string& overridePath) {
  ServiceConfiguration config;
  json doc;
  if (ReadDocument(builtInPath, doc)) Apply(builtInPath, doc, config);
  std::error_code ec;
  if (!overridePath.empty() && std::filesystem::exists(overridePath, ec) && ReadDocument(overridePath, doc))
    Apply(overridePath, doc, config);
  return config;
}

}  // namespace engine

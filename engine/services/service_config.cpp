#include "engine/services/service_config.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"
#include "engine/services/http_get.h"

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

// A string field `section.key` of the document, when present and a string.
void ApplyString(const std::string& path, const json& doc, const char* section, const char* key, std::string& out) {
  const auto sec = doc.find(section);
  if (sec == doc.end()) return;
  const std::string field = std::string(section) + "." + key;
  if (!sec->is_object()) {
    Log::Error("services: " + path + ": field " + section + ": not an object; ignored");
    return;
  }
  const auto value = sec->find(key);
  if (value == sec->end()) return;
  if (!value->is_string()) {
    Log::Error("services: " + path + ": field " + field + ": not a string; ignored");
    return;
  }
  out = value->get<std::string>();
}

void Apply(const std::string& path, const json& doc, ServiceConfiguration& config) {
  ApplyString(path, doc, "ads", "sdk_key", config.adsSdkKey);
  std::string endpoint = config.analyticsEndpoint;
  ApplyString(path, doc, "analytics", "endpoint", endpoint);
  // An empty endpoint switches the upload off; anything else must be an address curl speaks.
  if (endpoint.empty() || IsHttpAddress(endpoint))
    config.analyticsEndpoint = endpoint;
  else
    Log::Error("services: " + path + ": field analytics.endpoint: not an http or https address; ignored");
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

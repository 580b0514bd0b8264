#include "engine/services/remote_settings.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/settings/settings.h"
#include "engine/text/json_input.h"

namespace engine {

struct RemoteSettings::Document {
  std::map<std::string, nlohmann::json> values;
};

namespace {

using nlohmann::json;

const char* TypeOf(const json& v) {
  if (v.is_boolean()) return "a bool";
  if (v.is_number_integer()) return "an integer";
  if (v.is_number()) return "a number";
  if (v.is_string()) return "a string";
  if (v.is_null()) return "null";
  if (v.is_array()) return "an array";
  return "an object";
}

// Strict whole-string parses: "12 " or "1e999" are not numbers here.
bool ParseInt64(const std::string& s, int64_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}
bool ParseDouble(const std::string& s, double& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

// Integral value of a JSON number or numeric string; why says what is wrong.
bool ToInteger64(const json& v, int64_t& out, std::string& why) {
  if (v.is_number_integer()) {
    if (v.is_number_unsigned() &&
        v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
      why = "is out of range";
      return false;
    }
    out = v.get<int64_t>();
    return true;
  }
  double d = 0.0;
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if (ParseInt64(s, out)) return true;
    if (!ParseDouble(s, d)) {
      why = "is a string that is not a whole number";
      return false;
    }
  } else if (v.is_number_float()) {
    d = v.get<double>();
  } else {
    why = std::string("is ") + TypeOf(v) + ", not a number";
    return false;
  }
  if (!std::isfinite(d)) {
    why = "is not a finite number";
    return false;
  }
  if (d != std::floor(d)) {
    why = "is not a whole number";
    return false;
  }
  // Beyond 2^53 a double no longer holds every whole number exactly.
  if (std::fabs(d) > 9.007199254740992e15) {
    why = "is out of range";
    return false;
  }
  out = static_cast<int64_t>(d);
  return true;
}

bool ToInteger(const json& v, int64_t lo, int64_t hi, int64_t& out, std::string& why) {
  if (!ToInteger64(v, out, why)) return false;
  if (out < lo || out > hi) {
    why = "is out of range (" + std::to_string(out) + ")";
    return false;
  }
  return true;
}

}  // namespace

RemoteSettings::RemoteSettings(std::string documentPath) : path_(std::move(documentPath)) {}
RemoteSettings::~RemoteSettings() = default;

RemoteSettings& RemoteSettings::Of(Engine& engine) {
  if (auto* s = engine.GetSubsystem<RemoteSettings>()) return *s;
  return *engine.AddSubsystem(std::make_unique<RemoteSettings>());
}
RemoteSettings& RemoteSettings::Current() {
  return Of(Engine::Current());
}

void RemoteSettings::TestConnection() {
  pendingTest_ = true;
  requestFrame_ = Time::FrameCount();
}
void RemoteSettings::Initialize() {
  pendingInit_ = true;
  requestFrame_ = Time::FrameCount();
}
void RemoteSettings::SignInAnonymously() {
  pendingSignIn_ = true;
  requestFrame_ = Time::FrameCount();
}
void RemoteSettings::Fetch() {
  pendingFetch_ = true;
  requestFrame_ = Time::FrameCount();
}

void RemoteSettings::BeginFrame() {
  // Answers come on a frame after the request (BeginFrame runs after the frame counter
  // moved on, so a request made during frame N is answered at the start of N+1).
  if (Time::FrameCount() <= requestFrame_) return;
  if (pendingTest_) {
    pendingTest_ = false;
    std::ifstream in(path_, std::ios::binary);
    const bool ok = static_cast<bool>(in);
    if (!ok) Log::Warning("remote settings: cannot reach " + path_);
    OnConnectionTested.Invoke(ok);
  }
  if (pendingInit_) {
    pendingInit_ = false;
    initialized_ = true;
    OnInitialized.Invoke(true);
  }
  if (pendingSignIn_) {
    pendingSignIn_ = false;
    Settings& st = Settings::Current();
    std::string id = st.GetString("remote.anonymous_id");
    if (id.size() != 28) {
      static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
      id.clear();
      for (int i = 0; i < 28; ++i) id += kAlphabet[Random::NextU64() % 62];
      st.SetString("remote.anonymous_id", id);
    }
    userId_ = id;
    OnSignedIn.Invoke(true, userId_);
  }
  if (pendingFetch_) {
    pendingFetch_ = false;
    RemoteFetchResult r = RunFetch();
    OnFetchCompleted.Invoke(r);
  }
}

RemoteFetchResult RemoteSettings::RunFetch() {
  RemoteFetchResult r;
  auto fail = [&](std::string why) {
    r.error = why;
    Log::Error("remote settings: " + why +
               (doc_ ? "; keeping the values fetched before" : "; using defaults"));
    return r;
  };
  if (!initialized_) return fail("fetch before Initialize");
  if (path_.rfind("http://", 0) == 0 || path_.rfind("https://", 0) == 0) {
    return fail("cannot fetch " + path_ + ": this build reads remote settings from files only");
  }
  std::ifstream in(path_, std::ios::binary);
  if (!in) return fail("cannot read " + path_ + ": " + std::strerror(errno));
  std::string text;
  text.resize(kMaxDocumentBytes + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  if (in.bad()) return fail("cannot read " + path_);
  if (text.size() > kMaxDocumentBytes)
    return fail(path_ + " is larger than " + std::to_string(kMaxDocumentBytes) + " bytes");
  JsonParse parsed = ParseJson(text);
  if (!parsed.ok) return fail(parsed.where.empty() ? path_ + " is " + parsed.reason : path_ + ": " + parsed.Describe());
  const json& j = parsed.value;
  if (!j.is_object()) return fail(path_ + " must hold a JSON object of keys, not " + TypeOf(j));
  auto doc = std::make_unique<Document>();
  for (auto& [k, v] : j.items()) doc->values[k] = v;
  r.success = true;
  r.keyCount = doc->values.size();
  doc_ = std::move(doc);
  docPath_ = path_;
  fetched_ = true;
  reported_.clear();
  return r;
}

void RemoteSettings::ReportBadKey(const std::string& key, const std::string& why) const {
  if (!reported_.insert(key).second) return;
  Log::Error("remote settings: " + docPath_ + ": key '" + key + "' " + why + "; using the default");
}

bool RemoteSettings::HasKey(const std::string& key) const {
  return doc_ && doc_->values.count(key);
}

bool RemoteSettings::GetBool(const std::string& key, bool defaultValue) const {
  if (!doc_) return defaultValue;
  auto it = doc_->values.find(key);
  if (it == doc_->values.end()) return defaultValue;
  const json& v = it->second;
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if (s == "true") return true;
    if (s == "false") return false;
  }
  ReportBadKey(key, std::string("is ") + TypeOf(v) + ", not a bool");
  return defaultValue;
}

int RemoteSettings::GetInt(const std::string& key, int defaultValue) const {
  if (!doc_) return defaultValue;
  auto it = doc_->values.find(key);
  if (it == doc_->values.end()) return defaultValue;
  int64_t out = 0;
  std::string why;
  if (!ToInteger(it->second, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), out, why)) {
    ReportBadKey(key, why + " for an int");
    return defaultValue;
  }
  return static_cast<int>(out);
}

int64_t RemoteSettings::GetLong(const std::string& key, int64_t defaultValue) const {
  if (!doc_) return defaultValue;
  auto it = doc_->values.find(key);
  if (it == doc_->values.end()) return defaultValue;
  int64_t out = 0;
  std::string why;
  if (!ToInteger(it->second, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), out,
                 why)) {
    ReportBadKey(key, why + " for a long");
    return defaultValue;
  }
  return out;
}

float RemoteSettings::GetFloat(const std::string& key, float defaultValue) const {
  if (!doc_) return defaultValue;
  auto it = doc_->values.find(key);
  if (it == doc_->values.end()) return defaultValue;
  const json& v = it->second;
  double d = 0.0;
  if (v.is_number()) {
    d = v.get<double>();
  } else if (!v.is_string() || !ParseDouble(v.get_ref<const std::string&>(), d)) {
    ReportBadKey(key, std::string("is ") + TypeOf(v) + ", not a number");
    return defaultValue;
  }
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    ReportBadKey(key, "is not a finite float");
    return defaultValue;
  }
  return static_cast<float>(d);
}

std::string RemoteSettings::GetString(const std::string& key, const std::string& defaultValue) const {
  if (!doc_) return defaultValue;
  auto it = doc_->values.find(key);
  if (it == doc_->values.end()) return defaultValue;
  const json& v = it->second;
  if (!v.is_string()) {
    ReportBadKey(key, std::string("is ") + TypeOf(v) + ", not a string");
    return defaultValue;
  }
  const std::string& s = v.get_ref<const std::string&>();
  if (s.size() > kMaxStringBytes) {
    ReportBadKey(key, "is longer than " + std::to_string(kMaxStringBytes) + " bytes");
    return defaultValue;
  }
  return s;
}

}  // namespace engine

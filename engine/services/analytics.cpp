#include "engine/services/analytics.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

const char* ProgressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "start";
    case ProgressionStatus::Complete:
      return "complete";
    case ProgressionStatus::Fail:
      return "fail";
  }
  return "?";
}

std::string AnalyticsRecord::ToJsonLine() const {
  nlohmann::ordered_json j;
  j["ts"] = unixMillis;
  j["time"] = time;
  j["frame"] = frame;
  j["service"] = service;
  j["type"] = type;
  if (type == "event") {
    j["name"] = name;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (auto& [k, v] : parameters) params[k] = v;
    j["params"] = params;
  } else if (type == "progression") {
    j["status"] = status;
    j["progression"] = levels;
  }
  // Game text may carry broken UTF-8; replace it rather than throw out of a log call.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// ---- sinks ----------------------------------------------------------------------------------

JsonLinesAnalyticsSink::JsonLinesAnalyticsSink(std::string path) : path_(std::move(path)) {
  file_ = std::fopen(path_.c_str(), "ab");
  if (!file_) {
    Log::Error("analytics: cannot open " + path_ + ": " + std::strerror(errno) + "; events are not recorded");
    reported_ = true;
  }
}

JsonLinesAnalyticsSink::~JsonLinesAnalyticsSink() {
  if (file_) std::fclose(file_);
}

void JsonLinesAnalyticsSink::Write(const AnalyticsRecord& record) {
  if (!file_) return;
  const std::string line = record.ToJsonLine() + "\n";
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0) {
    if (!reported_) Log::Error("analytics: cannot write " + path_ + ": " + std::strerror(errno));
    reported_ = true;
  }
}

// ---- Analytics ------------------------------------------------------------------------------

Analytics& Analytics::Of(Engine& engine) {
  if (auto* s = engine.GetSubsystem<Analytics>()) return *s;
  return *engine.AddSubsystem(std::make_unique<Analytics>());
}
Analytics& Analytics::Current() {
  return Of(Engine::Current());
}

void Analytics::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  AnalyticsRecord init;
  init.type = "init";
  Emit(std::move(init));
  std::vector<AnalyticsRecord> pending;
  pending.swap(pending_);
  for (auto& r : pending) Emit(std::move(r));
}

void Analytics::Emit(AnalyticsRecord record) {
  if (record.unixMillis == 0) {
    record.frame = Time::FrameCount();
    record.time = Time::RealtimeSinceStartup();
    record.unixMillis = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
  }
  if (!initialized_ && record.type != "init") {
    if (pending_.size() >= kMaxPending) {
      if (!droppedWarned_) Log::Warning("analytics: not initialised; dropping events beyond the first 1000");
      droppedWarned_ = true;
      return;
    }
    pending_.push_back(std::move(record));
    return;
  }
  for (auto& s : sinks_) s->Write(record);
}

void Analytics::LogEvent(const std::string& name, const AnalyticsParameters& parameters) {
  if (name.empty() || name.size() > kMaxNameBytes) {
    Log::Warning("analytics: refused an event with " + std::string(name.empty() ? "an empty" : "a too long") +
                 " name");
    return;
  }
  AnalyticsRecord r;
  r.type = "event";
  r.name = name;
  r.parameters = parameters;
  Emit(std::move(r));
}

void Analytics::LogProgression(ProgressionStatus status, const std::string& level1, const std::string& level2,
                               const std::string& level3) {
  if (level1.empty()) {
    Log::Warning("analytics: refused a progression event without a name");
    return;
  }
  AnalyticsRecord r;
  r.type = "progression";
  r.status = ProgressionStatusName(status);
  r.levels.push_back(level1);
  // Names after an empty one are ignored: a progression is a path from the top.
  if (!level2.empty()) {
    r.levels.push_back(level2);
    if (!level3.empty()) r.levels.push_back(level3);
  }
  Emit(std::move(r));
}

// ---- AttributionAnalytics ---------------------------------------------------------------------

AttributionAnalytics& AttributionAnalytics::Of(Engine& engine) {
  if (auto* s = engine.GetSubsystem<AttributionAnalytics>()) return *s;
  return *engine.AddSubsystem(std::make_unique<AttributionAnalytics>());
}
AttributionAnalytics& AttributionAnalytics::Current() {
  return Of(Engine::Current());
}

void AttributionAnalytics::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  AnalyticsRecord r;
  r.service = "attribution";
  r.type = "init";
  Engine* e = Engine::CurrentOrNull();
  if (e) Analytics::Of(*e).Emit(std::move(r));
}

}  // namespace engine

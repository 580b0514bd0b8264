/*
 * Sends each message down three separate paths: a short history, a console printed through spdlog,
 * and the registered sinks. All three hang off one process-wide state made on first use, and the
 * adjustable level applies to the console alone. The capture class is itself a sink, added in its
 * constructor and removed in its destructor.
 */
#include "engine/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <deque>
#include <map>

namespace engine {
namespace {

struct LogState {
  LogLevel level = LogLevel::Info;
  bool console = true;
  // Ordered by id, and ids only count up, so sinks run in the order they were added.
  std::map<int, std::function<void(const LogEntry&)>> sinks;
  int nextSink = 1;
  std::deque<LogEntry> recent;
  std::shared_ptr<spdlog::logger> logger;

  spdlog::logger& Logger() {
    if (!logger) {
      logger = spdlog::stderr_color_mt("sortyard");
      logger->set_pattern("[%L] %v");
      // Opens spdlog's own filter fully, so the threshold tested in Write decides alone; its usual
      // default of info would drop Debug lines.
      logger->set_level(spdlog::level::trace);
    }
    return *logger;
  }
};

LogState& State() {
  static LogState state;
  return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Trace: return spdlog::level::trace;
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
    case LogLevel::Off: return spdlog::level::off;
  }
  return spdlog::level::info;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  auto& s = State();
  LogEntry entry{level, std::string(message)};
  // The history ignores the console threshold: an Info line is kept even when the console shows
  // errors only.
  if (level >= LogLevel::Info) {
    s.recent.push_back(entry);
    if (s.recent.size() > 500) s.recent.pop_front();
  }
  if (s.console && level >= s.level && level != LogLevel::Off) {
    // The message is passed as an argument, not as the format string, so braces in it print as
    // written.
    s.Logger().log(ToSpd(level), "{}", entry.message);
  }
  if (!s.sinks.empty()) {
    // A sink may remove itself while running; iterate over a copy of the ids.
    std::vector<int> ids;
    for (auto& [id, fn] : s.sinks) ids.push_back(id);
    for (int id : ids) {
      // Looked up again because an earlier sink may have removed this one. A sink added during the
      // loop is not among the ids and misses this entry.
      auto it = s.sinks.find(id);
      if (it != s.sinks.end()) it->second(entry);
    }
  }
}

void Log::SetLevel(LogLevel level) { State().level = level; }
LogLevel Log::Level() { return State().level; }

// Matching is exact and case-sensitive: "Info" is unknown, and then out keeps its old value.
bool Log::ParseLevel(std::string_view text, LogLevel& out) {
  static const std::pair<const char*, LogLevel> names[] = {
      {"trace", LogLevel::Trace}, {"debug", LogLevel::Debug},  {"info", LogLevel::Info},
      {"warning", LogLevel::Warning}, {"warn", LogLevel::Warning}, {"error", LogLevel::Error},
      {"off", LogLevel::Off}};
  for (auto& [name, level] : names) {
    if (text == name) {
      out = level;
      return true;
    }
  }
  return false;
}

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Trace: return "trace";
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Off: return "off";
  }
  return "?";
}

std::vector<LogEntry> Log::Recent(size_t max) {
  auto& r = State().recent;
  // With 30 entries kept and max at 200, n is 30, so the range cannot start before the first
  // entry.
  size_t n = std::min(max, r.size());
  return std::vector<LogEntry>(r.end() - static_cast<long>(n), r.end());
}

Log::SinkId Log::AddSink(std::function<void(const LogEntry&)> sink) {
  auto& s = State();
  int id = s.nextSink++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void Log::RemoveSink(SinkId id) { State().sinks.erase(id); }
void Log::SetConsoleEnabled(bool enabled) { State().console = enabled; }

LogCapture::LogCapture() {
  // The sink holds this object's address, which is why a capture must not be copied.
  id_ = Log::AddSink([this](const LogEntry& e) { entries_.push_back(e); });
}
LogCapture::~LogCapture() { Log::RemoveSink(id_); }

// Compares whole messages, tags included; ContainsSubstring is the looser test.
bool LogCapture::Contains(std::string_view message) const { return Count(message) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view message) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const LogEntry& e) { return e.level == level && e.message == message; });
}

int LogCapture::Count(std::string_view message) const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                        [&](const LogEntry& e) { return e.message == message; }));
}

bool LogCapture::ContainsSubstring(std::string_view part) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
    return e.message.find(part) != std::string::npos;
  });
}

}  // namespace engine

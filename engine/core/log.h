#pragma once
// Console log of the engine and the game. Messages keep their rich-text tags
// ("<color=orange>...</color>") exactly as written: the console shows them verbatim and
// tests compare them verbatim.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Trace = 0, Debug, Info, Warning, Error, Off };

struct LogEntry {
  LogLevel level;
  std::string message;
};

class Log {
 public:
  static void Trace(std::string_view message) { Write(LogLevel::Trace, message); }
  static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }
  static void Write(LogLevel level, std::string_view message);

  // Console threshold; capture sinks always see every entry.
  static void SetLevel(LogLevel level);
  static LogLevel Level();
  // "trace", "debug", "info", "warning"/"warn", "error", "off"; false when unknown.
  static bool ParseLevel(std::string_view text, LogLevel& out);
  static const char* LevelName(LogLevel level);

  // Keeps the last lines for the debug inspector.
  static std::vector<LogEntry> Recent(size_t max = 200);

  using SinkId = int;
  static SinkId AddSink(std::function<void(const LogEntry&)> sink);
  static void RemoveSink(SinkId id);
  // Silences the console (tests); sinks still run.
  static void SetConsoleEnabled(bool enabled);
};

// Records every log entry written while alive. Tests assert on exact lines with it.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& Entries() const { return entries_; }
  bool Contains(std::string_view message) const;
  bool Contains(LogLevel level, std::string_view message) const;
  int Count(std::string_view message) const;
  bool ContainsSubstring(std::string_view part) const;
  void Clear() { entries_.clear(); }

 private:
  Log::SinkId id_;
  std::vector<LogEntry> entries_;
};

}  // namespace engine

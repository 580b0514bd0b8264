#pragma once
// A recorded run: how it started (seed, options, the store's contents, the calendar time,
// the install-id entropy, the screen), then every frame's time and raw input, and the state hashes taken along the
// way. Stored as versioned text lines closed by a checksum: a file from another format
// version, cut short or altered is refused with one line saying which.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/input_system.h"
#include "engine/replay/state_hash.h"
#include "engine/settings/settings.h"

namespace engine {

inline constexpr int kRecordingFormatVersion = 1;

struct RecordedFrame {
  float deltaTime = 0.f;
  std::optional<std::pair<int, int>> screen;  // the screen changed size before this frame
  std::vector<bool> pauses;                   // application pause / resume before this frame
  std::vector<InputEvent> events;
  std::optional<AxisOverrides> overrides;     // the overrides changed (to these) for this frame
};

struct RecordedHash {
  uint64_t frame = 0;  // 1-based: the state after that frame
  StateHashes parts;
};

struct Recording {
  uint64_t seed = 0;
  std::vector<std::pair<std::string, std::string>> options;  // what the run was started with
  int64_t clock = 0;                                         // calendar seconds at the start
  uint64_t entropy = 0;                                      // the seed Entropy was pinned to
  int screenWidth = 1920, screenHeight = 1080;
  int hashEvery = 10;
  std::map<std::string, SettingValue> store;  // the store's contents at the start
  std::vector<RecordedFrame> frames;
  std::vector<RecordedHash> hashes;  // in frame order

  std::string Option(const std::string& name) const;
};

bool WriteRecording(const std::string& path, const Recording& recording, std::string& error);
// False with `error` ("<path>: ..." in one line) for a file that is missing, not a recording,
// of another format version, damaged or cut short.
bool ReadRecording(const std::string& path, Recording& recording, std::string& error);

}  // namespace engine

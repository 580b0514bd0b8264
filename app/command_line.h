#pragma once
// The game's command line: the options, their checks and the one-line refusals. Kept out of
// main.cpp so every option's range can be tested without starting the game.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace sortyard {

struct Options {
  bool headless = false;
  std::optional<int> frames;
  std::optional<double> seconds;
  uint64_t seed = 0;
  std::string dataDir;
  std::string scene;
  std::string logLevel = "info";
  std::string screenshot;
  std::string screenshotAt;
  bool fullscreen = false;
  // --window WxH: the size the window opens at (headless: the screen the UI lays out for);
  // 0 when not given.
  int windowWidth = 0;
  int windowHeight = 0;
  // --safe-area L,T,R,B: pixels along each edge the UI keeps clear (a phone's notch and
  // rounded corners); all zero on a desktop.
  std::array<int, 4> safeArea{};  // left, top, right, bottom
  bool noVsync = false;
  bool gles = false;
  std::string font;
  bool inspector = false;
  std::string exportSounds;
  std::string assets;          // empty: found from the executable's directory
  std::string remoteSettings;  // empty: the assets' remote_settings.json
  std::string pushMessageId;
  bool offline = false;
  std::string spawn;
  std::string autoplay;
  // `--autoplay NAME N`: how often the scenario plays its unit (days 10); 0 when not given.
  int autoplayCount = 0;
  std::string record;  // write this run's recording here
  std::string replay;  // play this recording headless and compare its state hashes
};

struct ParsedCommandLine {
  Options options;
  // Set when the run ends here: 0 with the help text in `message`, 2 with one line saying
  // what is wrong.
  std::optional<int> exitCode;
  std::string message;
};

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace sortyard

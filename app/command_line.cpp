#include "command_line.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace sortyard {
namespace {

// The longest run --seconds asks for; its frame count stays far inside a 64-bit counter.
constexpr double kMaxSeconds = 1000000.0;

// Digits only (no sign, no spaces), at most `max`: "-1" must not wrap round to a huge seed.
CLI::Validator WholeNumberUpTo(unsigned long long max) {
  return CLI::Validator(
      [max](std::string& v) -> std::string {
        unsigned long long n = 0;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        if (v.empty() || ec != std::errc() || end != v.data() + v.size() || n > max)
          return "'" + v + "' is not a whole number from 0 to " + std::to_string(max);
        return "";
      },
      "N");
}

CLI::Validator Seconds() {
  return CLI::Validator(
      [](std::string& v) -> std::string {
        char* end = nullptr;
        const double d = std::strtod(v.c_str(), &end);
        if (v.empty() || *end != '\0' || !(d >= 0.0 && d <= kMaxSeconds))
          return "'" + v + "' is not a number of seconds from 0 to " +
                 std::to_string(static_cast<long>(kMaxSeconds));
        return "";
      },
      "S");
}

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  ParsedCommandLine result;
  Options& opt = result.options;
  CLI::App app{"Sortyard: run a recycling warehouse."};
  app.add_flag("--headless", opt.headless, "Run without a window, at a fixed frame time");
  app.add_option("--frames", opt.frames, "Stop after N frames (0 to 2147483647)")
      ->check(WholeNumberUpTo(std::numeric_limits<int>::max()));
  app.add_option("--seconds", opt.seconds, "Stop after S seconds of game time (0 to 1000000)")
      ->check(Seconds());
  app.add_option("--seed", opt.seed, "Seed of the random generator (0 to 18446744073709551615)")
      ->check(WholeNumberUpTo(std::numeric_limits<uint64_t>::max()));
  app.add_option("--data-dir", opt.dataDir, "Where the settings store lives");
  app.add_option("--scene", opt.scene, "Scene to start in");
  app.add_option("--log-level", opt.logLevel, "trace, debug, info, warning, error or off")
      ->check(CLI::IsMember({"trace", "debug", "info", "warning", "warn", "error", "off"}));
  app.add_option("--screenshot", opt.screenshot, "Write a PNG of the last frame (with --frames N) and exit");
  app.add_option("--screenshot-at", opt.screenshotAt,
                 "With --autoplay and --screenshot: take it when the scenario enters the step whose name "
                 "contains TEXT (TEXT#N: its N-th entry), and exit");
  app.add_flag("--fullscreen", opt.fullscreen, "Start in fullscreen (F11 toggles)");
  app.add_option_function<std::string>(
         "--window-size",
         [&opt](const std::string& v) {
           int w = 0, h = 0;
           char x = 0, rest = 0;
           if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w < 160 ||
               h < 120 || w > 16384 || h > 16384)
             throw CLI::ValidationError("--window-size", "must be WIDTHxHEIGHT, 160x120 to 16384x16384");
           opt.windowWidth = w;
           opt.windowHeight = h;
         },
         "Size of the window in pixels, WIDTHxHEIGHT (default 1280x720)")
      ->type_name("WxH");
  app.add_flag("--no-vsync", opt.noVsync, "Do not wait for the display's refresh");
  app.add_option("--font", opt.font, "Path of the UI font (DejaVuSans.ttf)");
  app.add_flag("--inspector", opt.inspector, "Open the debug inspector at start (F1 toggles it)");
  app.add_option("--export-sounds", opt.exportSounds,
                 "Write every synthesised sound as a WAV file into DIR and exit")
      ->type_name("DIR");
  app.add_option("--assets", opt.assets,
                 "The assets directory (default: found from the executable's directory)")
      ->type_name("DIR")
      ->check(CLI::ExistingDirectory);
  app.add_option("--remote-settings", opt.remoteSettings,
                 "The remote settings document: a JSON file or an http(s) address")
      ->type_name("FILE|URL");
  app.add_option("--push", opt.pushMessageId, "Start as if opened from the push notification of message ID")
      ->type_name("ID");
  app.add_flag("--offline", opt.offline, "Report the internet as unreachable");
  app.add_option("--spawn", opt.spawn,
                 "Where the player starts: warehouse, site:0..3 or view:corner|machines|door")
      ->type_name("WHERE");
  app.add_option("--autoplay", opt.autoplay,
                 "Play the named scenario with the scripted player; headless, the run ends with it "
                 "(exit 0 passed, 1 failed)")
      ->type_name("NAME");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    result.exitCode = 0;
    result.message = app.help();
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    if (auto nl = what.find('\n'); nl != std::string::npos) what.resize(nl);
    result.exitCode = 2;
    result.message = what + " (see --help)";
  }
  return result;
}

}  // namespace sortyard

/*
 * Turns argv into an Options value, or into an exit code and a message when the run must end
 * before it starts. ParseCommandLine registers the options with CLI11, whose validators see the
 * raw text of a value before it is converted, so a bad value is refused with a message written
 * here. Simple values go straight into Options. The window size, the safe area and the autoplay
 * name and count land in local strings first and become numbers once parsing has succeeded.
 * Validators and that later step share the same parsing functions, so both accept the same text.
 */
#include "command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace sortyard {
namespace {

// The longest run --seconds asks for; its frame count stays far inside a 64-bit counter.
constexpr double kMaxSeconds = 1000000.0;

// Digits only (no sign, no spaces), at most `max`: "-1" must not wrap round to a huge seed.
CLI::Validator WholeNumberUpTo(unsigned long long max) {
  // CLI11 reads the returned string as the verdict: empty accepts the value, anything else is the
  // error text.
  return CLI::Validator(
      [max](std::string& v) -> std::string {
        unsigned long long n = 0;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        // Each test catches a different input: ec reports no digits or a number past 64 bits, end
        // stops early on trailing text such as "12abc", and n > max refuses 2147483648 for
        // --frames.
        if (v.empty() || ec != std::errc() || end != v.data() + v.size() || n > max)
          return "'" + v + "' is not a whole number from 0 to " + std::to_string(max);
        return "";
      },
      "N");
}

// Fractions and exponents are accepted, so "0.5" and "1e3" (1000 seconds) both pass.
CLI::Validator Seconds() {
  return CLI::Validator(
      [](std::string& v) -> std::string {
        char* end = nullptr;
        const double d = std::strtod(v.c_str(), &end);
        // The empty test is needed because strtod leaves end on the terminator for "" and would
        // look successful. The range is written as a negated "inside" test so that "nan", for
        // which both comparisons are false, is refused; "inf" fails the upper bound.
        if (v.empty() || *end != '\0' || !(d >= 0.0 && d <= kMaxSeconds))
          return "'" + v + "' is not a number of seconds from 0 to " +
                 std::to_string(static_cast<long>(kMaxSeconds));
        return "";
      },
      "S");
}

// A scripted run of more days than this would take longer than anyone waits for.
constexpr int kMaxAutoplayCount = 100000;

// A window smaller than this has no room for the UI; larger than this no display shows.
constexpr int kMinWindowWidth = 320, kMinWindowHeight = 240, kMaxWindowSide = 16384;
// A safe-area inset is at most a third of the largest window.
constexpr int kMaxSafeInset = kMaxWindowSide / 3;

// Whole decimal digits only, no sign: "1280".
bool ParseWhole(std::string_view text, int& out) {
  // from_chars accepts a minus sign for an int, so the first character is checked beforehand. On a
  // false return, out may still have been overwritten: "12x" stores 12 and then fails.
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// `count` whole numbers of at most `max`, split by `separators`; none when the text is not that.
template <size_t N>
std::optional<std::array<int, N>> ParseList(std::string_view text, std::string_view separators, int max) {
  std::array<int, N> out{};
  for (size_t i = 0; i < N; ++i) {
    // Each number but the last ends at the next separator; the last takes all the remaining text.
    // A surplus field therefore fails as a number: in "1x2x3" the second field is "2x3".
    const size_t cut = i + 1 < N ? text.find_first_of(separators) : text.size();
    // npos means a separator is missing, as in "1280". The order matters, since out[i] is compared
    // with max only after ParseWhole has filled it.
    if (cut == std::string_view::npos || !ParseWhole(text.substr(0, cut), out[i]) || out[i] > max)
      return std::nullopt;
    // Drops the number and its separator. After the last number there is no separator, so min
    // keeps the cut inside the text: "1280x720" leaves "720" (cut 4), then removes 3 characters,
    // not 4.
    text.remove_prefix(std::min(text.size(), cut + 1));
  }
  return out;
}

std::optional<std::array<int, 2>> ParseWindowSize(std::string_view text) {
  auto size = ParseList<2>(text, "xX", kMaxWindowSide);
  // ParseList knows only an upper bound, so the minimums are checked here, per side: "320x240"
  // passes, "240x320" does not because its width is below 320.
  if (size && ((*size)[0] < kMinWindowWidth || (*size)[1] < kMinWindowHeight)) return std::nullopt;
  return size;
}

// The order is left, top, right, bottom, and each inset may be at most 16384 / 3 = 5461 pixels.
std::optional<std::array<int, 4>> ParseSafeArea(std::string_view text) {
  return ParseList<4>(text, ",", kMaxSafeInset);
}

CLI::Validator WindowSize() {
  return CLI::Validator(
      [](std::string& v) -> std::string {
        // Only the verdict is used; the numbers are read again from the same text after parsing.
        if (ParseWindowSize(v)) return "";
        return "'" + v + "' is not WIDTHxHEIGHT with a width from " + std::to_string(kMinWindowWidth) +
               " and a height from " + std::to_string(kMinWindowHeight) + " to " +
               std::to_string(kMaxWindowSide) + " pixels (e.g. 1280x720)";
      },
      "WxH");
}

CLI::Validator SafeArea() {
  return CLI::Validator(
      [](std::string& v) -> std::string {
        if (ParseSafeArea(v)) return "";
        return "'" + v + "' is not LEFT,TOP,RIGHT,BOTTOM in pixels from 0 to " + std::to_string(kMaxSafeInset) +
               " (e.g. 90,0,0,0)";
      },
      "L,T,R,B");
}

}  // namespace

// When exitCode is set, options may be only partly filled, so callers must look at exitCode first.
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  ParsedCommandLine result;
  Options& opt = result.options;
  CLI::App app{"Sortyard: run a recycling warehouse."};
  app.add_flag("--headless", opt.headless, "Run without a window, at a fixed frame time");
  // The optional stays empty when the flag is absent, which keeps "no limit" apart from an
  // explicit 0.
  app.add_option("--frames", opt.frames, "Stop after N frames (0 to 2147483647)")
      ->check(WholeNumberUpTo(std::numeric_limits<int>::max()));
  app.add_option("--seconds", opt.seconds, "Stop after S seconds of game time (0 to 1000000)")
      ->check(Seconds());
  app.add_option("--seed", opt.seed, "Seed of the random generator (0 to 18446744073709551615)")
      ->check(WholeNumberUpTo(std::numeric_limits<uint64_t>::max()));
  app.add_option("--data-dir", opt.dataDir, "Where the settings store lives");
  app.add_option("--scene", opt.scene, "Scene to start in");
  // The match is exact, so "INFO" is refused.
  app.add_option("--log-level", opt.logLevel, "trace, debug, info, warning, error or off")
      ->check(CLI::IsMember({"trace", "debug", "info", "warning", "warn", "error", "off"}));
  app.add_option("--screenshot", opt.screenshot, "Write a PNG of the last frame (with --frames N) and exit");
  app.add_option("--screenshot-at", opt.screenshotAt,
                 "With --autoplay and --screenshot: take it when the scenario enters the step whose name "
                 "contains TEXT (TEXT#N: its N-th entry; +Ss after either: S seconds after that entry), and exit");
  app.add_flag("--fullscreen", opt.fullscreen, "Start in fullscreen (F11 toggles)");
  // The app keeps references to these strings and writes them during parse, so they must outlive
  // that call.
  std::string window, safeArea;
  // --window-size is the same option under the name the scripted windowed runs use.
  app.add_option("--window,--window-size", window,
                 "Open the window at this size in pixels (default 1280x720; it can be resized)")
      ->check(WindowSize());
  app.add_option("--safe-area", safeArea,
                 "Keep the UI clear of this many pixels at the left, top, right and bottom edges, as a "
                 "phone's notch needs")
      ->check(SafeArea());
  app.add_flag("--no-vsync", opt.noVsync, "Do not wait for the display's refresh");
  app.add_flag("--gles", opt.gles, "Draw through an OpenGL ES 3.0 context, as on a phone");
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
  std::vector<std::string> autoplay;
  app.add_option("--autoplay", autoplay,
                 "Play the named scenario with the scripted player; headless, the run ends with it "
                 "(exit 0 passed, 1 failed); N for a scenario that plays a count (days N)")
      ->type_name("NAME [N]")
      ->expected(1, 2)
      ->check(CLI::Validator(
          [](std::string& v) -> std::string {
            // The name comes first; a second value must be a count.
            if (v.empty() || v[0] < '0' || v[0] > '9') return "";
            int n = 0;
            // "0", "10x" and "100001" are all refused here; a value that does not start with a
            // digit has already passed as a possible name.
            if (!ParseWhole(v, n) || n < 1 || n > kMaxAutoplayCount)
              return "count '" + v + "' is not a whole number from 1 to " + std::to_string(kMaxAutoplayCount);
            return "";
          },
          "NAME [N]"));
  // Kept so that --replay can exclude it. The options --replay excludes by name are looked up at
  // once, so they must be registered before it.
  CLI::Option* record = app.add_option("--record", opt.record,
                                       "Write the seed, the options and every frame's input to FILE as the run "
                                       "plays, with a state hash every few frames")
                            ->type_name("FILE");
  // The recording says how the run starts; options that would start it differently are refused.
  app.add_option("--replay", opt.replay,
                 "Play the recording FILE headless at full speed and compare its state hashes (exit 0 all "
                 "matching, 1 diverged, 2 refused)")
      ->type_name("FILE")
      ->excludes(record)
      ->excludes("--autoplay")
      ->excludes("--scene")
      ->excludes("--spawn")
      ->excludes("--seed")
      ->excludes("--screenshot")
      ->excludes("--frames")
      ->excludes("--seconds")
      ->excludes("--push")
      ->excludes("--offline")
      ->excludes("--remote-settings");
  try {
    app.parse(argc, argv);
    // Both were checked above: they parse.
    if (auto size = ParseWindowSize(window)) {
      opt.windowWidth = (*size)[0];
      opt.windowHeight = (*size)[1];
    }
    // Without the option the text is empty, parsing gives nothing and the insets stay zero; the
    // window size works the same way.
    if (auto inset = ParseSafeArea(safeArea)) opt.safeArea = *inset;
    if (!autoplay.empty()) {
      opt.autoplay = autoplay[0];
      // The validator sees one value at a time and lets "abc" through as a name, so "--autoplay
      // days abc" is caught only here. The throw lands in the ParseError handler below.
      if (autoplay.size() > 1 && !ParseWhole(autoplay[1], opt.autoplayCount))
        throw CLI::ValidationError("--autoplay", "count '" + autoplay[1] + "' is not a whole number");
    }
  } catch (const CLI::CallForHelp&) {
    // CallForHelp derives from ParseError, so its handler has to come first or --help would end
    // with code 2.
    result.exitCode = 0;
    result.message = app.help();
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    // Keeps the refusal to one line when the library's text has several.
    if (auto nl = what.find('\n'); nl != std::string::npos) what.resize(nl);
    result.exitCode = 2;
    result.message = what + " (see --help)";
  }
  return result;
}

}  // namespace sortyard

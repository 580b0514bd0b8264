// sortyard: the game's executable. Parses the command line, then runs the game in a window
// or headless.
#ifdef __ANDROID__
#include <SDL_main.h>  // SDL's activity calls SDL_main
#endif

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "executable_directory.h"
#include "window_front.h"
#include "engine/ads_ui/ui_ad_presenter.h"
#include "engine/ads_ui/ui_ad_views.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/wav_writer.h"
#include "engine/core/engine.h"
#include "engine/core/entropy.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/wall_clock.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/platform/run_windowed.h"
#include "engine/replay/recording.h"
#include "engine/replay/replay.h"
#include "engine/services/ad_service.h"
#include "engine/services/haptics.h"
#include "engine/services/http_get.h"
#include "engine/services/app_services.h"
#include "engine/services/services.h"
#include "engine/settings/settings.h"
#include "engine/ui/ui_system.h"
#include "game/autoplay/autopilot.h"
#include "game/autoplay/pointer_routing.h"
#include "game/autoplay/scenario_registry.h"
#include "game/autoplay/step_watch.h"
#include "game/data/data_files.h"
#include "game/guidance/tutorial_controller.h"
#include "game/scenes/content.h"
#include "game/scenes/scenes.h"
#include "game/scenes/splash_scene.h"
#include "game/scenes/start_options.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
  g_stop = 1;
}

std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/sortyard";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/sortyard";
  return ".sortyard";
}

// A directory of its own for a replay's files (analytics, caches), removed when it ends: a
// replay neither reads nor changes the player's data.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sortyard-replay-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Milliseconds since main began, for the start-up lines.
struct StartClock {
  std::chrono::steady_clock::time_point at = std::chrono::steady_clock::now();
  std::string Since() const {
    return std::to_string(
               std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - at).count()) +
           " ms";
  }
};

bool HaveDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

}  // namespace

int main(int argc, char** argv) {
  const StartClock started;
  sortyard::ParsedCommandLine parsed = sortyard::ParseCommandLine(argc, argv);
  if (parsed.exitCode) {
    std::fprintf(*parsed.exitCode == 0 ? stdout : stderr, *parsed.exitCode == 0 ? "%s" : "sortyard: %s\n",
                 parsed.message.c_str());
    return *parsed.exitCode;
  }
  sortyard::Options& opt = parsed.options;

  // A replay starts the way its recording did: the seed and the options come from the file.
  engine::Recording replayed;
  const bool replaying = !opt.replay.empty();
  if (replaying) {
    std::string error;
    if (!engine::ReadRecording(opt.replay, replayed, error)) {
      std::fprintf(stderr, "sortyard: %s\n", error.c_str());
      return 2;
    }
    opt.headless = true;
    opt.seed = replayed.seed;
    opt.scene = replayed.Option("scene");
    opt.spawn = replayed.Option("spawn");
    opt.offline = replayed.Option("offline") == "1";
    opt.pushMessageId = replayed.Option("push");
    opt.remoteSettings = replayed.Option("remote-settings");
  }
  const bool recording = !opt.record.empty();

  game::autoplay::RegisterBuiltInScenarios();
  const game::autoplay::Scenario* scenario = nullptr;
  if (!opt.autoplay.empty()) {
    scenario = game::autoplay::FindScenario(opt.autoplay);
    if (!scenario) {
      std::string names;
      for (auto& n : game::autoplay::ScenarioNames()) names += (names.empty() ? "" : ", ") + n;
      std::fprintf(stderr, "sortyard: unknown scenario '%s' (known: %s)\n", opt.autoplay.c_str(),
                   names.c_str());
      return 2;
    }
    // A count goes with the scenarios that play one (days N) and with no other.
    if (scenario->buildCounted && opt.autoplayCount < 1) {
      std::fprintf(stderr, "sortyard: scenario '%s' needs a count: --autoplay %s N\n", opt.autoplay.c_str(),
                   opt.autoplay.c_str());
      return 2;
    }
    if (!scenario->buildCounted && opt.autoplayCount > 0) {
      std::fprintf(stderr, "sortyard: scenario '%s' takes no count\n", opt.autoplay.c_str());
      return 2;
    }
  }
  game::autoplay::Scenario counted;
  if (scenario && scenario->buildCounted) {
    counted = *scenario;
    counted.count = opt.autoplayCount;
    scenario = &counted;
  }

  // A scenario that tests something else plays with the tutorial script idle, and so does the
  // replay of its recording; a person's run (and its replay) meets the tutorial.
  {
    const std::string scripted = replaying ? replayed.Option("autoplay") : opt.autoplay;
    const game::autoplay::Scenario* played = scripted.empty() ? nullptr : game::autoplay::FindScenario(scripted);
    TutorialController::ScriptIdle() = played && !played->tutorial;
  }

  if (!opt.spawn.empty()) {
    std::string error;
    game::GetStartOptions().spawn = game::ParseSpawn(opt.spawn, error);
    if (!game::GetStartOptions().spawn) {
      std::fprintf(stderr, "sortyard: %s\n", error.c_str());
      return 2;
    }
  }

  engine::LogLevel level = engine::LogLevel::Info;
  engine::Log::ParseLevel(opt.logLevel, level);
  engine::Log::SetLevel(level);
  game::RegisterContent();

  if (!opt.exportSounds.empty()) {
    const int failed = engine::ExportAllSounds(opt.exportSounds);
    if (failed == 0) std::printf("sortyard: sounds written to %s\n", opt.exportSounds.c_str());
    return failed == 0 ? 0 : 1;
  }

  if (!opt.screenshot.empty()) {
    if (opt.headless) {
      std::fprintf(stderr, "sortyard: --screenshot draws the frame and needs a window; drop --headless\n");
      return 2;
    }
    if (!scenario && (!opt.frames || *opt.frames < 1)) {
      std::fprintf(stderr, "sortyard: --screenshot needs --frames N (N >= 1) or --autoplay NAME\n");
      return 2;
    }
  }
  std::optional<game::autoplay::StepWatch> screenshotStep;
  if (!opt.screenshotAt.empty()) {
    screenshotStep = game::autoplay::StepWatch::Parse(opt.screenshotAt);
    if (!screenshotStep || !scenario || opt.screenshot.empty()) {
      std::fprintf(stderr,
                   "sortyard: --screenshot-at needs --autoplay NAME, --screenshot FILE and TEXT, TEXT#N or either +Ss\n");
      return 2;
    }
  }
  // A window opens before anything else is set up and shows the splash's first picture at
  // once; the data, the store, the scene and the renderer follow while it shows.
  engine::RunWindowedOptions run;
  sortyard::WindowFront* front = nullptr;
  if (!opt.headless && HaveDisplay()) {
    run.window.fullscreen = opt.fullscreen;
    if (opt.windowWidth > 0) {
      run.window.width = opt.windowWidth;
      run.window.height = opt.windowHeight;
    }
    run.window.vsync = !opt.noVsync;
    run.window.gles = opt.gles;
    run.screenshotPath = opt.screenshot;
    std::string error;
    front = sortyard::LoadWindowFront(error);
    if (!front || !front->OpenWindow(run, error)) {
      std::fprintf(stderr, "sortyard: %s\n", error.c_str());
      return 1;
    }
    const std::string first = !opt.scene.empty() ? opt.scene : scenario ? scenario->scene : game::DefaultScene();
    if (first == game::kSplashScene) {
      front->PresentBootFrame(game::SplashBootFrame());
      // Start-up is timed to this line (bench/speed_figures.sh).
      engine::Log::Debug("window: first frame presented (the splash's boot frame, " + started.Since() + " after start)");
    }
  }

  // The assets: --assets, or found from where the executable is, never from the build tree.
  std::string assets = opt.assets;
  if (assets.empty()) {
    std::vector<std::string> tried;
    assets = game::FindAssetDirectory(sortyard::ExecutableDirectory(), &tried);
    if (assets.empty()) {
      std::string list;
      for (auto& t : tried) list += (list.empty() ? "" : ", ") + t;
      std::fprintf(stderr, "sortyard: no assets found (looked in %s); name them with --assets DIR\n",
                   list.c_str());
      return 1;
    }
  }
  game::SetAssetDirectory(assets);
  const std::string givenRemoteSettings = opt.remoteSettings;
  if (opt.remoteSettings.empty()) opt.remoteSettings = assets + "/remote_settings.json";
  engine::Log::Debug("assets: " + assets + "; remote settings: " + engine::AddressForLog(opt.remoteSettings));
  // A shipped data file that cannot be used is a packaging fault: say which and stop.
  if (const std::string error = game::LoadShippedData(); !error.empty()) {
    std::fprintf(stderr, "sortyard: %s\n", error.c_str());
    return 1;
  }

  if (!opt.headless && !HaveDisplay()) {
    std::fprintf(stderr,
                 "sortyard: no display found (DISPLAY is not set); to run without a window: "
                 "sortyard --headless --frames 600\n");
    return 1;
  }

  // A scripted run without a data directory of its own keeps its settings in memory: it
  // neither starts from nor changes the player's saved game.
  const bool scratchSettings = (scenario && opt.dataDir.empty()) || replaying;
  std::optional<ScratchDirectory> replayDir;
  if (replaying && opt.dataDir.empty()) {
    replayDir.emplace();
    if (replayDir->Path().empty()) {
      std::fprintf(stderr, "sortyard: cannot make a scratch directory for the replay\n");
      return 1;
    }
    opt.dataDir = replayDir->Path();
  }
  if (opt.dataDir.empty()) opt.dataDir = DefaultDataDir();
  std::error_code ec;
  std::filesystem::create_directories(opt.dataDir, ec);
  if (ec) {
    std::fprintf(stderr, "sortyard: cannot create the data directory %s: %s\n", opt.dataDir.c_str(),
                 ec.message().c_str());
    return 1;
  }

  engine::Screen::SetInsets({opt.safeArea[0], opt.safeArea[1], opt.safeArea[2], opt.safeArea[3]});
  // Headless, the UI lays out for the screen --window names (the window sets it otherwise).
  if (opt.headless && opt.windowWidth > 0) engine::Screen::SetSize(opt.windowWidth, opt.windowHeight);
  engine::EngineConfig config;
  config.headless = opt.headless;
  config.seed = opt.seed;
  config.dataDir = opt.dataDir;
  config.inMemorySettings = scratchSettings;
  engine::Engine eng(config);
  // What the run starts from, as the recording carries it: the store's contents, the calendar
  // time (pinned to the run's own clock from here on), the seed of the ids made for this
  // install and the screen.
  engine::Recording recordStart;
  if (replaying) {
    engine::LoadRecordedStore(eng.GetSettings(), replayed);
    engine::WallClock::Pin(replayed.clock);
    engine::Entropy::Pin(replayed.entropy);
    engine::Screen::SetSize(replayed.screenWidth, replayed.screenHeight);
  } else if (recording) {
    recordStart.seed = opt.seed;
    recordStart.store = eng.GetSettings().Values();
    recordStart.clock = engine::WallClock::SystemUtcSeconds();
    engine::WallClock::Pin(recordStart.clock);
    recordStart.entropy = engine::Entropy::Next();
    engine::Entropy::Pin(recordStart.entropy);
    recordStart.screenWidth = engine::Screen::Width();
    recordStart.screenHeight = engine::Screen::Height();
  }
  if (opt.headless || !opt.screenshot.empty()) {
    engine::AudioSystem::Of(eng);  // silent device: playback advances by frame time
  } else {
    eng.AddSubsystem(std::make_unique<engine::AudioSystem>(front->MakeAudioDevice()));
  }
  engine::ServicesConfig services;
  services.dataDir = opt.dataDir;
  services.remoteSettingsPath = opt.remoteSettings;
  services.offline = opt.offline;
  services.pushLaunchMessageId = opt.pushMessageId;
  services.servicesConfigPath = assets + "/services.json";
  engine::InstallServices(eng, services);
  // No one plays a headless, scripted or screenshot run: it must not stall behind the
  // no-internet screen on a machine without a network. A recorded run is played again
  // headless, so it sees the same network as its replay. --offline still takes it off line.
  if (!opt.offline && (opt.headless || !opt.autoplay.empty() || !opt.screenshot.empty() || recording))
    engine::App::Of(eng).ForceReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  if (!opt.headless) engine::Haptics::Of(eng).SetBackend(front->MakeRumbleBackend());
  // A person is watching, or a scenario plays one: full-screen ads are drawn and closed by hand.
  bool adPresenter = !opt.headless || (scenario && scenario->ads);
  bool askAdConsent = !scenario || scenario->ads;
  // A replay has no scenario and runs headless: it takes both from the run it plays again,
  // since a consent card or a drawn ad changes what the recorded pointer lands on.
  if (replaying) {
    if (const std::string v = replayed.Option("ad-presenter"); !v.empty()) adPresenter = v == "1";
    if (const std::string v = replayed.Option("ad-consent"); !v.empty()) askAdConsent = v == "1";
  }
  if (adPresenter)
    engine::ads::AdService::Of(eng).SetPresenter(
        std::make_unique<engine::ads::UiAdPresenter>(game::HouseAdCreative()));
  game::GetStartOptions().askAdConsent = askAdConsent;
  // Banners and MRECs are screen elements in every run (laid out headless, drawn in a window).
  engine::ads::UiAdViews::Install(eng, game::HouseAdCreative());

  // Input samples first in every frame, then the UI routes the pointer from it.
  game::autoplay::RouteUiPointerFromInput(eng);

  game::RegisterScenes(eng.Scenes());
  game::RegisterPreviewScenes(eng.Scenes());
  std::string scene = !opt.scene.empty() ? opt.scene : scenario ? scenario->scene : game::DefaultScene();
  if (!eng.Scenes().IsRegistered(scene)) {
    std::string names;
    for (auto& n : eng.Scenes().RegisteredNames()) names += (names.empty() ? "" : ", ") + n;
    std::fprintf(stderr, "sortyard: unknown scene '%s' (known: %s)\n", scene.c_str(), names.c_str());
    return 2;
  }
  eng.Scenes().Load(scene);
  game::autoplay::Autopilot* pilot = nullptr;
  if (scenario) {
    pilot = &game::autoplay::Autopilot::Get(eng);
    pilot->Run(*scenario);
  }
  // 0 passed, 1 failed or not finished (the frame limit came first, the window was closed).
  engine::ReplayRecorder* recorder = nullptr;
  if (recording) {
    recordStart.options = {{"scene", scene},
                           {"spawn", opt.spawn},
                           {"offline", opt.offline ? "1" : "0"},
                           {"push", opt.pushMessageId},
                           {"remote-settings", givenRemoteSettings},
                           {"autoplay", opt.autoplay + (opt.autoplayCount > 0 ? " " + std::to_string(opt.autoplayCount) : "")},
                           {"ad-presenter", adPresenter ? "1" : "0"},
                           {"ad-consent", askAdConsent ? "1" : "0"},
                           {"made", opt.headless ? "headless" : "window"}};
    recorder = &engine::ReplayRecorder::Install(eng, std::move(recordStart));
  }
  // Written when the run's last frame is done (before the quit notification).
  auto writeRecording = [&]() -> int {
    if (!recorder) return 0;
    std::string error;
    const engine::Recording r = recorder->Finish();
    if (!engine::WriteRecording(opt.record, r, error)) {
      std::fprintf(stderr, "sortyard: %s\n", error.c_str());
      return 1;
    }
    engine::Log::Info("recording of " + std::to_string(r.frames.size()) + " frames written to " + opt.record);
    return 0;
  };
  auto autoplayExit = [&]() -> int {
    if (!pilot) return 0;
    if (!pilot->Finished()) pilot->Abort("the run ended first (frame limit, signal or closed window)");
    return pilot->Passed() ? 0 : 1;
  };

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  if (replaying) {
    const engine::ReplayOutcome out = engine::PlayRecording(eng, replayed, [] { return g_stop != 0; });
    std::fprintf(out.matched ? stdout : stderr, "sortyard: %s\n", out.message.c_str());
    return out.matched ? 0 : 1;
  }
  long long frames = -1;
  if (opt.frames) frames = *opt.frames;
  if (opt.seconds) {
    long long bySeconds = static_cast<long long>(std::ceil(*opt.seconds / config.fixedFrameTime - 1e-4));
    frames = frames < 0 ? bySeconds : std::min(frames, bySeconds);
  }
  if (!opt.headless) {
    run.frames = frames;
    run.fontPath = opt.font;
    run.showInspector = opt.inspector;
    run.shouldStop = [] { return g_stop != 0; };
    // Watching a scripted run: with --screenshot the picture is taken when the scenario ends
    // (or, with --screenshot-at, enters that step) and the run stops; without, the window stays
    // open with the controls handed back.
    if (pilot && !opt.screenshot.empty())
      run.screenshotWhen = [pilot, watch = screenshotStep]() mutable {
        return pilot->Finished() ||
               (watch && watch->Reached(pilot->CurrentPlace(), engine::Time::RealtimeSinceStartup()));
      };
    // While a scenario plays, the watcher's mouse, keys and controllers are left out so they
    // cannot knock it off course; once it ends, the controls are theirs.
    const int windowExit = front->Run(eng, run, [pilot] { return pilot && pilot->Running(); });
    const int recordExit = writeRecording();
    const int scenarioExit = autoplayExit();
    return windowExit != 0 ? windowExit : recordExit != 0 ? recordExit : scenarioExit;
  }
  for (long long i = 0; (frames < 0 || i < frames) && !g_stop && !eng.QuitRequested(); ++i) {
    eng.Step(1);
    // What bench/speed_figures.sh times a headless start by (the window's counterpart is
    // "window: first frame presented").
    if (i == 0) engine::Log::Debug("headless: first frame done");
    if (pilot && pilot->Finished()) break;
  }
  const int recordExit = writeRecording();
  const int scenarioExit = autoplayExit();
  eng.SendApplicationQuit();
  return recordExit != 0 ? recordExit : scenarioExit;
}

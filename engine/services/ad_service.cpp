/*
 * Runs the life of simulated ads: requests get their outcome at once from LocalAdNetwork, and
 * BeginFrame reveals it when the latency has run out. Full-screen ads go from Load through Ready
 * to Show, which hands them to the presenter and holds game time until the viewer closes them.
 * Banners and MRECs live in their own maps and load as soon as they are created. Results reach
 * listeners through one queue filled by Post and emptied by BeginFrame, so InitializeSdk must be
 * followed by a frame before loads are accepted.
 */
#include "engine/services/ad_service.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/services/app_services.h"
#include "engine/settings/settings.h"

namespace engine::ads {
namespace {

bool ValidKey(const std::string& key) {
  if (key.size() < 8 || key.size() > 256) return false;
  return std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

bool ValidUnitId(const std::string& id) {
  return !id.empty() && id.size() <= 128 &&
         std::all_of(id.begin(), id.end(), [](char c) { return c > ' ' && c < 127; });
}

// Requests fail the way a real network does when this machine is offline.
LoadOutcome WithReachability(LoadOutcome o) {
  // With no engine or no App subsystem the outcome passes through unchanged.
  Engine* e = Engine::CurrentOrNull();
  App* app = e ? e->GetSubsystem<App>() : nullptr;
  if (app && app->InternetReachability() == NetworkReachability::NotReachable) {
    // This overrides a scripted outcome as well. The latency is kept, so the failure still arrives
    // after the usual wait.
    o.filled = false;
    o.error = ErrorCode::NoNetwork;
  }
  return o;
}

float SettingSeconds(const char* key, float def, float lo, float hi) {
  const float v = Settings::Current().GetFloat(key, def);
  // The finite check comes first because std::clamp would let NaN through. With bounds 0 and 120,
  // a setting of 500 gives 120, while NaN or infinity gives the default.
  return std::isfinite(v) ? std::clamp(v, lo, hi) : def;
}

const char* ErrorMessage(ErrorCode code) {
  switch (code) {
    case ErrorCode::NoFill:
      return "no fill";
    case ErrorCode::NoNetwork:
      return "no internet connection";
    case ErrorCode::NetworkTimeout:
      return "the request timed out";
    default:
      return "the request failed";
  }
}

// UnitState is private to AdService, so it arrives here as an int. The names follow the
// enumerators' order, and a new state needs its name at the same position.
const char* StateName(int s) {
  static const char* names[] = {"idle", "loading", "ready", "showing"};
  return names[s];
}

}  // namespace

const char* FormatLabel(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "INTER";
    case AdFormat::Rewarded:
      return "REWARDED";
    case AdFormat::AppOpen:
      return "APPOPEN";
    case AdFormat::Banner:
      return "BANNER";
    case AdFormat::MRec:
      return "MREC";
  }
  return "?";
}

const char* ErrorCodeName(ErrorCode code) {
  switch (code) {
    case ErrorCode::Unspecified:
      return "Unspecified";
    case ErrorCode::NoFill:
      return "NoFill";
    case ErrorCode::NetworkError:
      return "NetworkError";
    case ErrorCode::NetworkTimeout:
      return "NetworkTimeout";
    case ErrorCode::NoNetwork:
      return "NoNetwork";
    case ErrorCode::FullscreenAdAlreadyShowing:
      return "FullscreenAdAlreadyShowing";
    case ErrorCode::FullscreenAdNotReady:
      return "FullscreenAdNotReady";
    case ErrorCode::NotInitialized:
      return "NotInitialized";
    case ErrorCode::InvalidAdUnitId:
      return "InvalidAdUnitId";
    case ErrorCode::PresentationFailed:
      return "PresentationFailed";
  }
  return "Unspecified";
}

// ---- HeadlessAdPresenter ------------------------------------------------------------------

bool HeadlessAdPresenter::Begin(const AdPresentation& ad) {
  // A refused ad leaves Last, LastState and Shown as they were.
  if (viewer_ == Viewer::FailToShow) return false;
  last_ = ad;
  lastState_ = {};
  showing_ = true;
  clicked_ = false;
  ++shown_;
  return true;
}

ViewerAction HeadlessAdPresenter::Update(const AdPresentationState& state) {
  lastState_ = state;
  // A click goes ahead of a close due in the same frame. With a click at 5 s on a 5 s ad, the
  // first update past that mark returns Click and the next one Close.
  if (clickAfter_ >= 0.f && !clicked_ && state.elapsed >= clickAfter_) {
    clicked_ = true;
    return ViewerAction::Click;
  }
  if (viewer_ == Viewer::WatchToEnd && state.completed) return ViewerAction::Close;
  // Both times must have passed: with closeAfter_ at 1 s and a close delay of 3 s, the viewer
  // closes at about 3 s.
  if (viewer_ == Viewer::CloseEarly && state.elapsed >= closeAfter_ && state.closeAvailable)
    return ViewerAction::Close;
  return ViewerAction::None;
}

// ---- LocalAdNetwork -------------------------------------------------------------------------

double LocalAdNetwork::NextUniform() {
  // SplitMix64: the state only steps by a constant and the lines below scramble a copy, so the
  // same seed repeats the same sequence.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The result lies
  // in [0, 1) and never reaches 1.
  return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

float LocalAdNetwork::FillRate() {
  const float v = Settings::Current().GetFloat("ads.fill_rate", 1.f);
  return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 1.f;
}

float LocalAdNetwork::LoadLatency() {
  return SettingSeconds("ads.load_latency", 1.5f, 0.f, 60.f);
}

LoadOutcome LocalAdNetwork::NextLoad() {
  LoadOutcome o;
  if (!script_.empty()) {
    // A scripted outcome takes no random draw, so the sequence resumes where it stopped once the
    // script is empty.
    o = script_.front();
    script_.pop_front();
  } else {
    // Always draw, so the sequence of outcomes does not depend on the fill rate's history.
    o.filled = NextUniform() < static_cast<double>(FillRate());
    // Set even when the request is filled; the error is only read when it is not.
    o.error = ErrorCode::NoFill;
  }
  // Written as a negation so that NaN, like a negative latency, is replaced by the configured one.
  if (!(o.latency >= 0.f)) o.latency = LoadLatency();
  return o;
}

double LocalAdNetwork::Revenue(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return 0.012;
    case AdFormat::Rewarded:
      return 0.02;
    case AdFormat::AppOpen:
      return 0.008;
    case AdFormat::Banner:
      return 0.0004;
    case AdFormat::MRec:
      return 0.0008;
  }
  return 0.0;
}

// ---- AdService ------------------------------------------------------------------------------

AdService::AdService(uint64_t seed) : network_(seed), presenter_(std::make_unique<HeadlessAdPresenter>()) {}

AdService::~AdService() {
  // A presenter whose Begin succeeded gets its End even when the service is destroyed in the
  // middle of an ad.
  if (showing_) presenter_->End();
}

// Creates the service on first use, seeded from the engine's configuration so that load outcomes
// can be repeated.
AdService& AdService::Of(Engine& engine) {
  if (auto* s = engine.GetSubsystem<AdService>()) return *s;
  return *engine.AddSubsystem(std::make_unique<AdService>(engine.Config().seed));
}

AdService& AdService::Current() {
  return Of(Engine::Current());
}

void AdService::SetPresenter(std::unique_ptr<AdPresenter> presenter) {
  // The presenter that received Begin must also receive End, so it cannot be swapped in between.
  if (showing_) {
    Log::Warning("ads: the presenter cannot change while an ad is on screen");
    return;
  }
  // Null brings back the headless presenter, which keeps presenter_ non-null for the unchecked
  // calls elsewhere.
  presenter_ = presenter ? std::move(presenter) : std::make_unique<HeadlessAdPresenter>();
}

void AdService::InitializeSdk() {
  // A failed attempt leaves both flags false, so the call can be repeated after setting another
  // key.
  if (initialized_ || initializing_) return;
  const bool ok = ValidKey(sdkKey_);
  if (!ok) {
    Log::Error(
        std::string("ads: cannot initialise: the SDK key (ads.sdk_key of the services configuration) is ") +
        (sdkKey_.empty() ? "missing" : "not a valid key"));
  }
  initializing_ = true;
  // The key was checked above, so changing it before delivery does not alter this result. The
  // flags are set before the event is raised, which lets a listener start loading right away; a
  // bad key raises the event too, with success false.
  Post([this, ok] {
    initializing_ = false;
    initialized_ = ok;
    SdkConfiguration config;
    config.isSuccessfullyInitialized = ok;
    config.countryCode = "ZZ";  // unknown region: the local network serves everywhere
    OnSdkInitializedEvent.Invoke(config);
  });
}

FullscreenAdEvents& AdService::EventsFor(AdFormat format) {
  switch (format) {
    case AdFormat::Rewarded:
      return Rewarded;
    case AdFormat::AppOpen:
      return AppOpen;
    // Interstitial takes this branch, as does a format with no full-screen events of its own.
    default:
      return Interstitial;
  }
}

ViewAdEvents& AdService::ViewEventsFor(AdFormat format) {
  return format == AdFormat::MRec ? MRec : Banner;
}

AdInfo AdService::InfoFor(AdFormat format, const std::string& adUnitId, const std::string& placement) const {
  AdInfo info;
  info.adUnitIdentifier = adUnitId;
  info.format = format;
  info.networkName = LocalAdNetwork::kName;
  info.placement = placement;
  info.revenue = LocalAdNetwork::Revenue(format);
  return info;
}

void AdService::Load(AdFormat format, const std::string& adUnitId) {
  // Logs at once but reports to listeners through the queue. The notification copies what it
  // needs, because the caller's references may be gone when it runs.
  auto fail = [&](ErrorCode code, std::string message) {
    Log::Warning("ads: cannot load " + std::string(FormatLabel(format)) + " '" + adUnitId + "': " + message);
    Post([this, format, adUnitId, code, message] {
      EventsFor(format).OnAdLoadFailedEvent.Invoke(adUnitId, ErrorInfo{code, message});
    });
  };
  if (!ValidUnitId(adUnitId)) return fail(ErrorCode::InvalidAdUnitId, "invalid ad unit id");
  if (!initialized_) return fail(ErrorCode::NotInitialized, "the SDK is not initialised");
  // An existing unit is kept as it is, so the first accepted load ties the id to its format and
  // the next line rejects others.
  Unit& u = units_.try_emplace(adUnitId, MakeUnit(format)).first->second;
  if (u.format != format) return fail(ErrorCode::InvalidAdUnitId, "the ad unit belongs to another format");
  // No event follows from such a repeated call; the caller can ask IsReady instead.
  if (u.state == UnitState::Loading || u.state == UnitState::Ready) return;  // one request at a time
  // The outcome is settled here, so losing the connection during the wait does not change it.
  u.outcome = WithReachability(network_.NextLoad());
  u.loadRemaining = u.outcome.latency;
  u.state = UnitState::Loading;
}

bool AdService::IsReady(AdFormat format, const std::string& adUnitId) const {
  auto it = units_.find(adUnitId);
  return it != units_.end() && it->second.format == format && it->second.state == UnitState::Ready;
}

void AdService::Show(AdFormat format, const std::string& adUnitId, const std::string& placement,
                     Reward reward) {
  const AdInfo info = InfoFor(format, adUnitId, placement);
  auto fail = [&](ErrorCode code, std::string message) {
    Log::Warning("ads: cannot show " + std::string(FormatLabel(format)) + " '" + adUnitId + "': " + message);
    Post([this, format, adUnitId, code, message, info] {
      EventsFor(format).OnAdDisplayFailedEvent.Invoke(adUnitId, ErrorInfo{code, message}, info);
    });
  };
  // The order of these checks decides which error is reported when several apply.
  if (!initialized_) return fail(ErrorCode::NotInitialized, "the SDK is not initialised");
  if (showing_) return fail(ErrorCode::FullscreenAdAlreadyShowing, "another ad is on screen");
  if (!IsReady(format, adUnitId)) return fail(ErrorCode::FullscreenAdNotReady, "no ad is loaded");
  // IsReady has just found this id, so the lookup cannot insert a new unit. The ad is spent even
  // if Begin fails below, and needs another load.
  units_[adUnitId].state = UnitState::Idle;  // a loaded ad is shown once

  AdPresentation p;
  p.adUnitId = adUnitId;
  p.format = format;
  p.networkName = info.networkName;
  p.rewarded = format == AdFormat::Rewarded;
  p.duration = p.rewarded ? SettingSeconds("ads.rewarded_duration", 15.f, 1.f, 120.f)
                          : SettingSeconds("ads.interstitial_duration", 5.f, 1.f, 120.f);
  // A rewarded ad may be closed from the start, at the price of the reward. For the others the
  // delay is capped by the duration: a 2 s ad with a 3 s delay offers its button at 2 s.
  p.closeDelay = p.rewarded ? 0.f : std::min(p.duration, SettingSeconds("ads.close_delay", 3.f, 0.f, 120.f));
  p.reward = std::move(reward);
  // Begin comes before showing_ is set and time is held, so a failure has nothing to undo.
  if (!presenter_->Begin(p)) return fail(ErrorCode::PresentationFailed, "the ad could not be presented");
  showing_ = Showing{adUnitId, info, p, 0.f, false};
  Time::Hold(kTimeHold);
  // One notification raises both events, so revenue always follows display with no other
  // notification between them.
  Post([this, format, adUnitId, info] {
    EventsFor(format).OnAdDisplayedEvent.Invoke(adUnitId, info);
    EventsFor(format).OnAdRevenuePaidEvent.Invoke(adUnitId, info);
  });
}

void AdService::AdvancePresentation(float dt) {
  if (!showing_) return;
  Showing& s = *showing_;
  s.elapsed += dt;
  AdPresentationState st;
  st.elapsed = s.elapsed;
  st.remaining = std::max(0.f, s.presentation.duration - s.elapsed);
  // The small tolerance absorbs rounding from adding up frame times: 4.99995 s counts as the full
  // 5 s.
  st.completed = s.elapsed + 1e-4f >= s.presentation.duration;
  st.closeAvailable = s.elapsed + 1e-4f >= s.presentation.closeDelay;
  switch (presenter_->Update(st)) {
    case ViewerAction::Click:
      // The presenter may report several clicks, but listeners hear of one per presentation.
      if (!s.clicked) {
        s.clicked = true;
        Post([this, f = s.presentation.format, id = s.adUnitId, info = s.info] {
          EventsFor(f).OnAdClickedEvent.Invoke(id, info);
        });
      }
      break;
    case ViewerAction::Close:
      // A close before the button is offered is dropped and the ad runs on.
      if (st.closeAvailable) {
        presenter_->End();
        // Closing a 15 s rewarded ad at 14 s hides it without a reward.
        const bool reward = s.presentation.rewarded && st.completed;
        // Copies everything out of s, because showing_ is cleared before the notification runs.
        // The reward is raised ahead of the hidden event, so a listener that resumes the game
        // there already has it.
        Post([this, f = s.presentation.format, id = s.adUnitId, info = s.info, r = s.presentation.reward,
              reward] {
          if (reward) EventsFor(f).OnAdReceivedRewardEvent.Invoke(id, r, info);
          EventsFor(f).OnAdHiddenEvent.Invoke(id, info);
        });
        // This ends the life of s, so nothing below may use it. As showing_ is empty by the time
        // listeners run, the hidden event may start another ad.
        showing_.reset();
        Time::Release(kTimeHold);
      }
      break;
    case ViewerAction::None:
      break;
  }
}

void AdService::AdvanceLoads(float dt) {
  for (auto& [id, u] : units_) {
    if (u.state != UnitState::Loading) continue;
    u.loadRemaining -= dt;
    // A remainder this small is only rounding and counts as elapsed. A latency of 0 therefore
    // completes at the next BeginFrame.
    if (u.loadRemaining > 1e-6f) continue;
    if (u.outcome.filled) {
      u.state = UnitState::Ready;
      Post([this, f = u.format, id = id, info = InfoFor(u.format, id)] {
        EventsFor(f).OnAdLoadedEvent.Invoke(id, info);
      });
    } else {
      // Back to Idle, so Load accepts the id again; nothing here retries by itself.
      u.state = UnitState::Idle;
      ErrorInfo err{u.outcome.error, ErrorMessage(u.outcome.error)};
      Post([this, f = u.format, id = id, err] { EventsFor(f).OnAdLoadFailedEvent.Invoke(id, err); });
    }
  }
  for (auto it = viewLoads_.begin(); it != viewLoads_.end();) {
    Unit& u = it->second;
    u.loadRemaining -= dt;
    if (u.loadRemaining > 1e-6f) {
      ++it;
      continue;
    }
    const std::string id = it->first;
    auto view = views_.find(id);
    if (view != views_.end()) {
      if (u.outcome.filled) {
        view->second.loaded = true;
        Post([this, f = u.format, id, info = InfoFor(u.format, id)] {
          ViewEventsFor(f).OnAdLoadedEvent.Invoke(id, info);
        });
      } else {
        ErrorInfo err{u.outcome.error, ErrorMessage(u.outcome.error)};
        Post([this, f = u.format, id, err] { ViewEventsFor(f).OnAdLoadFailedEvent.Invoke(id, err); });
      }
    }
    // A view load is dropped once it has finished, whether or not it was filled. The iterator must
    // come from erase, since the old one and u are no longer valid.
    it = viewLoads_.erase(it);
  }
  // A view earns one impression per load, once it is both loaded and on screen.
  for (auto& [id, v] : views_) {
    // Running after the loads lets a banner that was shown early earn in the very frame its load
    // completes. Hiding and showing it again does not pay twice, as the flag stays set until
    // CreateView replaces the state.
    if (v.loaded && v.visible && !v.revenueReported) {
      v.revenueReported = true;
      Post([this, f = v.format, id = id, info = InfoFor(v.format, id)] {
        ViewEventsFor(f).OnAdRevenuePaidEvent.Invoke(id, info);
      });
    }
  }
}

void AdService::CreateView(AdFormat format, const std::string& adUnitId, AdViewPosition position) {
  if (!ValidUnitId(adUnitId) || !initialized_) {
    // A missing initialisation is reported first, even if the id is invalid as well.
    const ErrorInfo err{initialized_ ? ErrorCode::InvalidAdUnitId : ErrorCode::NotInitialized,
                        initialized_ ? "invalid ad unit id" : "the SDK is not initialised"};
    Log::Warning("ads: cannot create " + std::string(FormatLabel(format)) + " '" + adUnitId +
                 "': " + err.message);
    Post([this, format, adUnitId, err] { ViewEventsFor(format).OnAdLoadFailedEvent.Invoke(adUnitId, err); });
    return;
  }
  AdViewState v;
  v.format = format;
  v.position = position;
  // Creating an existing id again starts it over as hidden, unloaded and unpaid, and its pending
  // load is replaced below. Views share one map, so a banner and an MREC cannot use the same id at
  // once.
  views_[adUnitId] = v;
  Unit load = MakeUnit(format);
  load.outcome = WithReachability(network_.NextLoad());
  load.loadRemaining = load.outcome.latency;
  load.state = UnitState::Loading;
  viewLoads_[adUnitId] = load;
}

void AdService::SetBannerBackgroundColor(const std::string& adUnitId, const Vec4& color) {
  auto it = views_.find(adUnitId);
  if (it == views_.end()) {
    Log::Warning("ads: no banner '" + adUnitId + "' (create it first)");
    return;
  }
  // Each channel is limited to 0..1, so 1.5 is stored as 1.
  it->second.backgroundColor = glm::clamp(color, Vec4(0.f), Vec4(1.f));
}

void AdService::SetViewVisible(AdFormat format, const std::string& adUnitId, bool visible) {
  auto it = views_.find(adUnitId);
  if (it == views_.end() || it->second.format != format) {
    Log::Warning("ads: no " + std::string(FormatLabel(format)) + " '" + adUnitId + "' (create it first)");
    return;
  }
  // Visibility is independent of loading, so it may be set while the request is still pending.
  it->second.visible = visible;
}

void AdService::DestroyView(AdFormat format, const std::string& adUnitId) {
  auto it = views_.find(adUnitId);
  if (it == views_.end() || it->second.format != format) return;
  views_.erase(it);
  // Dropping the pending load as well means no load event follows for a destroyed view.
  viewLoads_.erase(adUnitId);
}

// The pointer stays valid while other views come and go, since map entries do not move, but not
// after this view is destroyed.
const AdViewState* AdService::View(const std::string& adUnitId) const {
  auto it = views_.find(adUnitId);
  return it == views_.end() ? nullptr : &it->second;
}

// Writes a snapshot to the log and raises a flag that stays set until HideMediationDebugger.
void AdService::ShowMediationDebugger() {
  debuggerShowing_ = true;
  Log::Info(std::string("ads: mediation debugger: SDK ") +
            (initialized_ ? "initialised" : "not initialised") + "; network " + LocalAdNetwork::kName +
            ", fill rate " + std::to_string(LocalAdNetwork::FillRate()) + ", load latency " +
            std::to_string(LocalAdNetwork::LoadLatency()) + " s");
  for (auto& [id, u] : units_) {
    Log::Info("ads:   " + std::string(FormatLabel(u.format)) + " '" + id +
              "': " + StateName(static_cast<int>(u.state)));
  }
  for (auto& [id, v] : views_) {
    Log::Info("ads:   " + std::string(FormatLabel(v.format)) + " '" + id +
              "': " + (v.loaded ? "loaded" : "loading") + (v.visible ? ", shown" : ", hidden"));
  }
}

void AdService::BeginFrame() {
  // Unscaled time is needed because game time is held while an ad is up; scaled time would stop
  // the countdown.
  const float dt = Time::UnscaledDeltaTime();
  // Both steps run before the queue is taken, so what they post is delivered in this same frame.
  AdvanceLoads(dt);
  AdvancePresentation(dt);
  // Notifications posted by listeners wait for the next frame.
  std::deque<std::function<void()>> now;
  // Listeners may post while this batch runs, and appending to a deque invalidates its iterators,
  // so the loop walks a separate one.
  now.swap(queue_);
  for (auto& n : now) n();
}

}  // namespace engine::ads

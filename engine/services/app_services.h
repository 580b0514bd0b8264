#pragma once
// App: what the game asks of the platform: quit, open an address in the browser, the app
// identifier, whether the internet is reachable, the target frame rate and the screen's
// refresh rate.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/frame.h"
#include "engine/services/url_opener.h"

namespace engine {

class Engine;

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class App final : public Subsystem {
 public:
  static constexpr const char* kIdentifierSetting = "app.identifier";
  static constexpr const char* kDefaultIdentifier = "com.sortyard.game";
  static constexpr size_t kMaxUrlBytes = 2048;

  App();
  static App& Of(Engine& engine);
  static App& Current();

  void Quit();

  // Only http and https addresses with a host, and no spaces or control characters, go to
  // the opener; anything else is refused with a log line and nothing runs.
  bool OpenURL(const std::string& url);
  static bool IsOpenableUrl(const std::string& url, std::string* why = nullptr);
  void SetUrlOpener(std::unique_ptr<UrlOpener> opener) { opener_ = std::move(opener); }

  std::string Identifier() const;

  // A real check of this machine's network state: an interface that is up, not loopback,
  // and carries a default route (IPv4 or IPv6). Re-checked at most once a second.
  NetworkReachability InternetReachability();
  // --offline. Tests that must not depend on the machine's network force a state instead.
  void SetForcedOffline(bool offline) { forcedOffline_ = offline; }
  bool ForcedOffline() const { return forcedOffline_; }
  void ForceReachability(NetworkReachability state) {
    forced_ = state;
    hasForced_ = true;
  }
  void ClearForcedReachability() { hasForced_ = false; }
  // For tests: where the route tables and interface flags are read from.
  void SetNetworkRoot(std::string procNet, std::string sysClassNet);

  // Interfaces carrying a default route, from the text of /proc/net/route or
  // /proc/net/ipv6_route.
  static std::vector<std::string> DefaultRouteInterfaces(const std::string& procNetRoute);
  static std::vector<std::string> DefaultRouteInterfacesV6(const std::string& procNetIpv6Route);

  // Frames per second the window loop aims for; -1 = the display's pace.
  int TargetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps);
  int ScreenRefreshRate() const;

 private:
  NetworkReachability Probe() const;
  std::unique_ptr<UrlOpener> opener_;
  bool forcedOffline_ = false;
  bool hasForced_ = false;
  NetworkReachability forced_ = NetworkReachability::NotReachable;
  int targetFrameRate_ = -1;
  std::string procNet_ = "/proc/net";
  std::string sysClassNet_ = "/sys/class/net";
  double lastProbe_ = -1e9;
  NetworkReachability cached_ = NetworkReachability::NotReachable;
};

}  // namespace engine

/*
 * Answers the game's requests to the host system: quitting, opening web addresses, reading the app
 * identifier and judging connectivity. An address passes IsOpenableUrl before OpenURL hands it to
 * the replaceable opener, which starts a separate program. Reachability is worked out from the
 * kernel's route tables and interface files; InternetReachability puts forced states first and
 * caches the result of Probe.
 */
#include "engine/services/app_services.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/settings/settings.h"

// Handed to the spawned program so that it inherits this process's environment.
extern char** environ;

namespace engine {
namespace {

// A missing or unreadable file gives an empty string, which Probe's parsing treats as no routes or
// no flags.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

// ---- DesktopUrlOpener -----------------------------------------------------------------------

bool DesktopUrlOpener::Open(const std::string& url) {
  // argv is passed straight to exec: no shell ever sees the address.
  std::string program = program_;
  // Copied because the argv array needs pointers to writable characters.
  std::string arg = url;
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so rc and not errno goes to strerror.
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Log::Error("App: cannot run " + program_ + ": " + std::strerror(rc));
    return false;
  }
  // Reap the opener when it exits so it does not linger as a zombie.
  std::thread([pid] {
    // waitpid blocks until the opener exits, hence the detached thread; an interrupting signal
    // just restarts the wait.
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  // True means the program was started, not that the address was shown.
  return true;
}

// ---- App ------------------------------------------------------------------------------------

App::App() : opener_(std::make_unique<DesktopUrlOpener>()) {}

App& App::Of(Engine& engine) {
  if (auto* s = engine.GetSubsystem<App>()) return *s;
  return *engine.AddSubsystem(std::make_unique<App>());
}
App& App::Current() {
  return Of(Engine::Current());
}

void App::Quit() {
  if (Engine* e = Engine::CurrentOrNull()) e->RequestQuit();
}

bool App::IsOpenableUrl(const std::string& url, std::string* why) {
  auto refuse = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (url.empty()) return refuse("it is empty");
  if (url.size() > kMaxUrlBytes) return refuse("it is too long");
  for (unsigned char c : url) {
    // The unsigned type matters: bytes from 0x80 up would be negative in a signed char and be
    // refused here as control characters.
    if (c <= 0x20 || c == 0x7F) return refuse("it contains spaces or control characters");
  }
  const size_t colon = url.find(':');
  if (colon == std::string::npos) return refuse("it has no scheme");
  std::string scheme = url.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  if (scheme != "http" && scheme != "https") return refuse("only http and https addresses are opened");
  // For "http:" the start position equals the length, which compare allows; it sees an empty piece
  // and the address is refused.
  if (url.compare(colon + 1, 2, "//") != 0) return refuse("it has no host");
  const size_t hostStart = colon + 3;
  const size_t hostEnd = url.find_first_of("/?#", hostStart);
  std::string authority =
      url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
  // The last '@' is used, since what follows it is the host and port.
  if (auto at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
  if (authority.empty() || authority[0] == ':') return refuse("it has no host");
  return true;
}

bool App::OpenURL(const std::string& url) {
  std::string why;
  if (!IsOpenableUrl(url, &why)) {
    // Show only a short, printable prefix: the address may be hostile.
    std::string shown;
    for (unsigned char c : url.substr(0, 80)) shown += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    Log::Warning("App: refused to open '" + shown + "': " + why);
    return false;
  }
  // With no opener set this is false and nothing runs.
  return opener_ && opener_->Open(url);
}

std::string App::Identifier() const {
  if (!Engine::CurrentOrNull()) return kDefaultIdentifier;
  std::string id = Settings::Current().GetString(kIdentifierSetting, kDefaultIdentifier);
  // A setting that is present but empty also falls back to the default.
  return id.empty() ? kDefaultIdentifier : id;
}

void App::SetNetworkRoot(std::string procNet, std::string sysClassNet) {
  procNet_ = std::move(procNet);
  sysClassNet_ = std::move(sysClassNet);
  // Makes the cached state look very old, so the next query reads the new paths.
  lastProbe_ = -1e9;
}

std::vector<std::string> App::DefaultRouteInterfaces(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string iface, dest, gateway, flags, refcnt, use, metric, mask;
    // The mask is the eighth column; shorter lines are skipped.
    if (!(f >> iface >> dest >> gateway >> flags >> refcnt >> use >> metric >> mask)) continue;
    unsigned long fl = std::strtoul(flags.c_str(), nullptr, 16);
    const bool up = fl & 0x1;        // RTF_UP
    const bool reject = fl & 0x200;  // RTF_REJECT
    // Zero destination and zero mask together mean a route to everything. A line with flags 0003
    // has bit 0x1 set and 0x200 clear, so its interface is taken.
    if (dest == "00000000" && mask == "00000000" && up && !reject && iface != "lo") out.push_back(iface);
  }
  return out;
}

std::vector<std::string> App::DefaultRouteInterfacesV6(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  // This table has no header line, so reading starts with the first one.
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string dest, destLen, src, srcLen, next, metric, refcnt, use, flags, iface;
    if (!(f >> dest >> destLen >> src >> srcLen >> next >> metric >> refcnt >> use >> flags >> iface))
      continue;
    unsigned long fl = std::strtoul(flags.c_str(), nullptr, 16);
    // The IPv6 form of a default route: 32 zero digits with prefix length 00.
    if (dest == std::string(32, '0') && destLen == "00" && (fl & 0x1) && !(fl & 0x200) && iface != "lo") {
      out.push_back(iface);
    }
  }
  return out;
}

// Tries IPv4 interfaces before IPv6 ones and returns on the first usable one, so table order
// decides between carrier and local when both are up.
NetworkReachability App::Probe() const {
  std::vector<std::string> ifaces = DefaultRouteInterfaces(ReadText(procNet_ + "/route"));
  for (auto& i : DefaultRouteInterfacesV6(ReadText(procNet_ + "/ipv6_route"))) ifaces.push_back(i);
  for (const std::string& iface : ifaces) {
    // The name becomes part of a file path, so one that could lead outside the directory is
    // skipped.
    if (iface.find('/') != std::string::npos || iface.find("..") != std::string::npos) continue;
    const std::string base = sysClassNet_ + "/" + iface;
    // Base 16 accepts the 0x prefix. A value of 0x1003 has the up bit but not 0x40, so operstate
    // then decides.
    const unsigned long flags = std::strtoul(ReadText(base + "/flags").c_str(), nullptr, 16);
    // IFF_UP, and a carrier: IFF_RUNNING, or an operational state of "up" (some virtual
    // interfaces carry traffic without ever setting IFF_RUNNING).
    std::string oper = ReadText(base + "/operstate");
    // The line end is cut off because the comparison with "up" is exact.
    oper = oper.substr(0, oper.find_first_of("\r\n"));
    const bool up = (flags & 0x1) && ((flags & 0x40) || oper == "up");
    const bool loopback = flags & 0x8;
    if (!up || loopback) continue;
    // Judged by name prefix alone: wwan0 counts as carrier data, and other names, such as eth0, as
    // local network.
    const bool cellular =
        iface.rfind("wwan", 0) == 0 || iface.rfind("rmnet", 0) == 0 || iface.rfind("ppp", 0) == 0;
    return cellular ? NetworkReachability::ReachableViaCarrierDataNetwork
                    : NetworkReachability::ReachableViaLocalAreaNetwork;
  }
  return NetworkReachability::NotReachable;
}

NetworkReachability App::InternetReachability() {
  // Forced offline outranks a forced state, and both skip the probe.
  if (forcedOffline_) return NetworkReachability::NotReachable;
  if (hasForced_) return forced_;
  const double now = Engine::CurrentOrNull() ? Time::RealtimeSinceStartup() : 0.0;
  // After a probe at 10.0, a call at 10.6 uses the cache and one at 11.0 probes again. A time
  // before the last probe also probes, so a restarted clock cannot freeze the cached state.
  if (now - lastProbe_ >= 1.0 || now < lastProbe_) {
    cached_ = Probe();
    lastProbe_ = now;
  }
  return cached_;
}

void App::SetTargetFrameRate(int fps) {
  // 0 and -5 become -1, 60 stays 60, and 5000 becomes 1000.
  targetFrameRate_ = fps <= 0 ? -1 : std::min(fps, 1000);
}

int App::ScreenRefreshRate() const {
  return Screen::RefreshRate();
}

}  // namespace engine

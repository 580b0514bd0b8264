#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/services/app_services.h"
#include "engine/settings/settings.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// Gives each test its own Engine and an App whose opener only records, so no browser starts.
// App::Of needs a live Engine, so e must stay declared before app.
class AppTest : public ::testing::Test {
 protected:
  AppTest() {
    // The App takes ownership of the opener; the raw pointer kept here is for looking at it and is
    // valid only while the App holds that opener.
    auto r = std::make_unique<RecordingUrlOpener>();
    opener = r.get();
    app.SetUrlOpener(std::move(r));
  }
  Engine e;
  App& app = App::Of(e);
  RecordingUrlOpener* opener = nullptr;
};

TEST_F(AppTest, OpensOnlyHttpAndHttpsAddresses) {
  // Covers other schemes, including one in mixed case, near misses such as httpx or a single
  // slash, addresses without a host (only a user or only a port), and spaces or control
  // characters.
  const char* refused[] = {
      "file:///etc/passwd",
      "javascript:alert(1)",
      "JavaScript://%0aalert(1)",
      "data:text/html,<b>x</b>",
      "ftp://example.com",
      "mailto:a@example.com",
      "steam://run/1",
      "http:/example.com",
      "http://",
      "https://user@",
      "http://:80/",
      "https://exa mple.com",
      "https://example.com/\n",
      "https://x.com/\t",
      "",
      "example.com",
      "-https://example.com",
      "httpx://example.com",
      "about:blank",
  };
  LogCapture log;
  for (const char* url : refused) {
    EXPECT_FALSE(app.OpenURL(url)) << url;
  }
  EXPECT_TRUE(opener->opened.empty());  // nothing was run
  EXPECT_EQ(log.Count("App: refused to open 'file:///etc/passwd': only http and https addresses are opened"),
            1);
  // The newline shows up as '?' in the message, so a refused address cannot break the log line.
  EXPECT_TRUE(
      log.ContainsSubstring("App: refused to open 'https://example.com/?': it contains spaces or control"));

  const char* allowed[] = {"https://example.com", "http://example.com/path?q=1&r=2#frag",
                           "HTTPS://EXAMPLE.COM/", "https://user@example.com:8443/x",
                           "http://localhost:8080/"};
  for (const char* url : allowed) EXPECT_TRUE(app.OpenURL(url)) << url;
  // Accepted addresses reach the opener unchanged and in order; the upper-case one is not
  // normalised.
  EXPECT_EQ(opener->opened, std::vector<std::string>(std::begin(allowed), std::end(allowed)));
}

TEST_F(AppTest, OverlongAddressesAreRefused) {
  // The 20 characters of the prefix push the address past the limit.
  EXPECT_FALSE(app.OpenURL("https://example.com/" + std::string(App::kMaxUrlBytes, 'a')));
  EXPECT_TRUE(opener->opened.empty());
}

TEST(DesktopUrlOpener, RunsTheProgramWithoutAShellWithTheAddressAsOneArgument) {
  const fs::path dir = fs::temp_directory_path() / ("sortyard_opener_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // A shell would split this at ';' and run a second command creating "pwned".
  const fs::path target = dir / "a;touch pwned";
  DesktopUrlOpener touch("touch");
  const fs::path old = fs::current_path();
  // A stray "pwned" from a shell would be created in the working directory, so that has to be the
  // test's own directory for the check below to find it.
  fs::current_path(dir);
  ASSERT_TRUE(touch.Open(target.string()));
  // The program runs as a separate process, so the file may appear after Open returns; this waits
  // up to 2 seconds (200 times 10 ms).
  for (int i = 0; i < 200 && !fs::exists(target); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  fs::current_path(old);
  EXPECT_TRUE(fs::exists(target));
  EXPECT_FALSE(fs::exists(dir / "pwned"));
  fs::remove_all(dir);

  LogCapture log;
  DesktopUrlOpener missing("sortyard-no-such-opener");
  // A program that cannot be started has to come back as false to the caller, besides being
  // logged.
  EXPECT_FALSE(missing.Open("https://example.com"));
  EXPECT_TRUE(log.ContainsSubstring("App: cannot run sortyard-no-such-opener"));
}

TEST_F(AppTest, QuitAsksTheEngineToStop) {
  EXPECT_FALSE(e.QuitRequested());
  app.Quit();
  EXPECT_TRUE(e.QuitRequested());
}

TEST_F(AppTest, IdentifierComesFromTheSettingsWithADefault) {
  EXPECT_EQ(app.Identifier(), "com.sortyard.game");
  // The App already exists here, so the identifier must be looked up in the settings on each call.
  e.GetSettings().SetString(App::kIdentifierSetting, "com.example.other");
  EXPECT_EQ(app.Identifier(), "com.example.other");
}

TEST_F(AppTest, FrameRates) {
  EXPECT_EQ(app.TargetFrameRate(), -1);
  app.SetTargetFrameRate(60);
  EXPECT_EQ(app.TargetFrameRate(), 60);
  // Zero means no target and reads back as -1, the same as the initial state.
  app.SetTargetFrameRate(0);
  EXPECT_EQ(app.TargetFrameRate(), -1);
  Screen::SetRefreshRate(144);
  EXPECT_EQ(app.ScreenRefreshRate(), 144);
  // The refresh rate is static and outlives this test's Engine, so it is put back to 0 for the
  // tests that follow.
  Screen::SetRefreshRate(0);
}

constexpr const char* kRouteHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(Reachability, ReadsDefaultRoutesFromTheRouteTables) {
  // Only eth0 counts. Its second row has a non-zero destination and is no default route, wlan0
  // lacks the up bit (0x1) in its flags, and lo is left out although its row is up with a zero
  // destination.
  const std::string v4 = std::string(kRouteHeader) +
                         "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                         "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"
                         "wlan0\t00000000\t0102A8C0\t0002\t0\t0\t600\t00000000\t0\t0\t0\n"  // not up
                         "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n";
  EXPECT_EQ(App::DefaultRouteInterfaces(v4), std::vector<std::string>{"eth0"});
  // In the IPv6 table the interface name is the last column and the flags come just before it;
  // 00000003 has the up bit, while 00200200 on lo does not.
  const std::string v6 =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
      "fe800000000000000000000000000001 "
      "00000400 00000001 00000000 00000003 wlan0\n"
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
      "00000000000000000000000000000000 "
      "ffffffff 00000001 00000000 00200200 lo\n";
  EXPECT_EQ(App::DefaultRouteInterfacesV6(v6), std::vector<std::string>{"wlan0"});
  EXPECT_TRUE(App::DefaultRouteInterfaces("").empty());
}

TEST(Reachability, NeedsAnUpInterfaceWithADefaultRouteAndHonoursOffline) {
  const fs::path root = fs::temp_directory_path() / ("sortyard_net_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "proc");
  auto iface = [&](const std::string& name, const char* flags) {
    fs::create_directories(root / "sys" / name);
    std::ofstream(root / "sys" / name / "flags") << flags << "\n";
  };
  auto routes = [&](const std::string& body) {
    // Opening the stream truncates the file, so each call replaces the whole table.
    std::ofstream(root / "proc" / "route") << kRouteHeader << body;
  };
  iface("eth0", "0x1043");   // up, running
  iface("eth1", "0x1002");   // down
  iface("wwan0", "0x1051");  // up, running, point-to-point
  // 0x1003 has the up bit (0x1) but not the running bit (0x40), so here operstate decides: "up"
  // makes veth0 usable and "down" rules veth1 out.
  iface("veth0", "0x1003");  // up, not flagged running, but operationally up
  std::ofstream(root / "sys" / "veth0" / "operstate") << "up\n";
  iface("veth1", "0x1003");  // up, no carrier
  std::ofstream(root / "sys" / "veth1" / "operstate") << "down\n";
  Engine e;
  App& app = App::Of(e);
  struct Case {
    const char* routes;
    NetworkReachability expect;
  };
  // A default route alone is not enough, as eth1 and veth1 show, and neither is an interface that
  // is up without one, as in the second eth0 case. Point-to-point wwan0 counts as carrier data,
  // the other usable ones as local network.
  const Case cases[] = {
      {"eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n",
       NetworkReachability::ReachableViaLocalAreaNetwork},
      {"eth1\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n", NetworkReachability::NotReachable},
      {"eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n", NetworkReachability::NotReachable},
      {"wwan0\t00000000\t00000000\t0001\t0\t0\t100\t00000000\t0\t0\t0\n",
       NetworkReachability::ReachableViaCarrierDataNetwork},
      {"veth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n",
       NetworkReachability::ReachableViaLocalAreaNetwork},
      {"veth1\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n", NetworkReachability::NotReachable},
      {"", NetworkReachability::NotReachable},
  };
  for (const Case& c : cases) {
    routes(c.routes);
    app.SetNetworkRoot((root / "proc").string(), (root / "sys").string());
    EXPECT_EQ(app.InternetReachability(), c.expect) << c.routes;
  }
  // The files now describe a working local network, so the two results below can only come from
  // the overrides.
  routes(cases[0].routes);
  app.SetNetworkRoot((root / "proc").string(), (root / "sys").string());
  app.ForceReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_EQ(app.InternetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
  app.SetForcedOffline(true);  // --offline wins
  EXPECT_EQ(app.InternetReachability(), NetworkReachability::NotReachable);
  fs::remove_all(root);
}

}  // namespace
}  // namespace engine

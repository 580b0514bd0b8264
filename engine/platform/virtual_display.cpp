/*
 * Provides an X display by starting an Xvfb child process when the environment names none. The
 * child's process id is kept for the whole process, so later calls reuse the server and an exit
 * handler can stop it.
 */
#include "engine/platform/virtual_display.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace engine {
namespace {
pid_t g_server = 0;
void StopServer() {
  // Waiting after the signal reaps the child; resetting the id makes a repeated call harmless.
  if (g_server > 0) {
    kill(g_server, SIGTERM);
    waitpid(g_server, nullptr, 0);
    g_server = 0;
  }
}
bool Exists(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0;
}
std::string FindOnPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::string all = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // An empty PATH entry means the current directory. The `<=` lets a trailing colon produce such
  // an entry too.
  while (start <= all.size()) {
    size_t end = all.find(':', start);
    std::string dir = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return "";
}
}  // namespace

bool VirtualDisplay::Ensure(std::string& why) {
  if (const char* d = std::getenv("DISPLAY"); d && *d) return true;
  if (g_server > 0) return true;
  std::string xvfb = FindOnPath("Xvfb");
  if (xvfb.empty()) {
    why = "no DISPLAY and no Xvfb on PATH (install xvfb)";
    return false;
  }
  // A display number unlikely to clash with other runs on the machine.
  for (int attempt = 0; attempt < 8; ++attempt) {
    // Gives numbers from 200 to 899. Process id 1000 tries 200 first, then 331, because each
    // attempt shifts by 131.
    int n = 200 + static_cast<int>((getpid() * 7 + attempt * 131) % 700);
    std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    if (Exists(socket) || Exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
    std::string display = ":" + std::to_string(n);
    pid_t pid = fork();
    if (pid < 0) break;
    if (pid == 0) {
      // Quiet child: the server's chatter is not the test's output.
      (void)!freopen("/dev/null", "w", stdout);
      (void)!freopen("/dev/null", "w", stderr);
      execl(xvfb.c_str(), "Xvfb", display.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
            "-noreset", static_cast<char*>(nullptr));
      // Reached only if `execl` fails. `_exit` skips the exit handlers and stdio buffers inherited
      // from the parent.
      _exit(127);
    }
    // The socket's appearance signals that the server is up; the wait is about 5 seconds per
    // attempt.
    for (int i = 0; i < 100; ++i) {
      if (Exists(socket)) {
        g_server = pid;
        std::atexit(StopServer);
        // Overwriting is needed because DISPLAY may be set but empty.
        setenv("DISPLAY", display.c_str(), 1);
        return true;
      }
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) break;  // it died (display taken?)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  why = "Xvfb did not start";
  return false;
}

}  // namespace engine

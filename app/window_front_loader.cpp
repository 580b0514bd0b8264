// Finds the window half: the module beside the executable (or where the install rules put
// it), or, in a build that links it in (SORTYARD_WINDOW_MODULE off), the linked copy.
#include <string>

#include "executable_directory.h"
#include "window_front.h"

#ifdef SORTYARD_WINDOW_MODULE
#include <dlfcn.h>

#include <filesystem>
#endif

namespace sortyard {

WindowFront* LoadWindowFront(std::string& error) {
#ifdef SORTYARD_WINDOW_MODULE
  static WindowFront* front = nullptr;
  if (front) return front;
  namespace fs = std::filesystem;
  const fs::path exe(ExecutableDirectory());
  std::string tried;
  for (const fs::path& p : {exe / SORTYARD_WINDOW_MODULE, exe / ".." / "lib" / "sortyard" / SORTYARD_WINDOW_MODULE}) {
    const std::string path = p.lexically_normal().string();
    std::error_code ec;
    if (!fs::exists(path, ec)) {
      tried += (tried.empty() ? "" : ", ") + path;
      continue;
    }
    // Its engine code is the executable's own (exported to it): one engine, one of each
    // singleton. Kept loaded to the end of the process.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      error = "cannot load the window module " + path + ": " + dlerror();
      return nullptr;
    }
    auto entry = reinterpret_cast<WindowFront* (*)()>(dlsym(handle, "SortyardWindowFront"));
    if (!entry) {
      error = "the window module " + path + " has no entry point";
      return nullptr;
    }
    return front = entry();
  }
  error = "no window module found (looked for " + tried + ")";
  return nullptr;
#else
  (void)error;
  return SortyardWindowFront();
#endif
}

}  // namespace sortyard

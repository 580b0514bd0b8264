#include "executable_directory.h"

#include <filesystem>
#include <system_error>

namespace sortyard {

std::string ExecutableDirectory() {
#ifdef __ANDROID__
  return ".";  // the app's files are not beside app_process
#else
  // What SDL_GetBasePath reads on Linux, without loading SDL for it.
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return ".";
  return exe.parent_path().string();
#endif
}

}  // namespace sortyard

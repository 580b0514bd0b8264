#pragma once
// UrlOpener: hands a checked address to the desktop. DesktopUrlOpener runs the opener
// program (xdg-open) directly, without a shell, with the address as its single argument;
// RecordingUrlOpener keeps the addresses (tests).
#include <string>
#include <vector>

namespace engine {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual bool Open(const std::string& url) = 0;
};

class DesktopUrlOpener final : public UrlOpener {
 public:
  explicit DesktopUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  // False when the program could not be started; it is reaped in the background.
  bool Open(const std::string& url) override;

 private:
  std::string program_;
};

class RecordingUrlOpener final : public UrlOpener {
 public:
  bool Open(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  std::vector<std::string> opened;
};

}  // namespace engine

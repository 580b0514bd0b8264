#include "engine/gl/fonts.h"

#include <cstdio>
#include <filesystem>

#include <imgui.h>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr float kSizes[] = {16.f, 24.f, 36.f, 54.f, 80.f};
constexpr float kBoldSizes[] = {24.f, 36.f, 54.f};

// Latin-1 plus the dashes, bullet, ellipsis, euro sign, arrows and tick the UI uses.
const ImWchar kRanges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0x20AC, 0x20AC, 0x2190, 0x2193, 0x2713, 0x2714, 0};

bool IsFile(const std::string& p) {
  std::error_code ec;
  return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

std::string FcMatch(const char* pattern) {
  std::string cmd = std::string("fc-match -f '%{file}' '") + pattern + "' 2>/dev/null";
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return "";
  char buf[1024];
  std::string out;
  while (size_t n = fread(buf, 1, sizeof buf, f)) out.append(buf, n);
  pclose(f);
  return out;
}

}  // namespace

std::string FontSet::Find(const std::string& pathSetting, bool bold, std::vector<std::string>* tried) {
  auto consider = [&](const std::string& p) {
    if (tried) tried->push_back(p);
    return IsFile(p);
  };
  if (!pathSetting.empty()) {
    std::string p = pathSetting;
    if (bold) {
      // A regular path "X.ttf" implies "X-Bold.ttf" next to it.
      auto dot = p.rfind('.');
      p = dot == std::string::npos ? p + "-Bold" : p.substr(0, dot) + "-Bold" + p.substr(dot);
    }
    if (consider(p)) return p;
  }
  // fontconfig substitutes another family when DejaVu is missing: accept only DejaVu Sans.
  std::string fc = FcMatch(bold ? "DejaVu Sans:style=Bold" : "DejaVu Sans:style=Book");
  std::string name = std::filesystem::path(fc).filename().string();
  if (tried) tried->push_back("fc-match 'DejaVu Sans'" + std::string(bold ? " bold" : ""));
  if (name == (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf") && IsFile(fc)) return fc;
  const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  for (const char* dir : {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/TTF/",
                          "/usr/share/fonts/dejavu/", "/usr/local/share/fonts/", "/system/fonts/"}) {
    if (consider(std::string(dir) + file)) return std::string(dir) + file;
  }
  return "";
}

void FontSet::Load(const std::string& pathSetting) {
  ImGuiIO& io = ImGui::GetIO();
  std::vector<std::string> tried;
  regularPath_ = Find(pathSetting, false, &tried);
  if (regularPath_.empty()) {
    std::string list;
    for (auto& t : tried) list += (list.empty() ? "" : ", ") + t;
    Log::Warning("UI font DejaVu Sans (DejaVuSans.ttf) not found; looked at: " + list +
                 ". Using the built-in font instead (install fonts-dejavu-core)");
    fallback_ = true;
    ImFont* f = io.Fonts->AddFontDefault();
    regular_.push_back({13.f, f});
    return;
  }
  ImFontConfig cfg;
  cfg.OversampleH = 2;
  cfg.OversampleV = 1;
  for (float s : kSizes) {
    cfg.OversampleH = s > 40.f ? 1 : 2;
    if (ImFont* f = io.Fonts->AddFontFromFileTTF(regularPath_.c_str(), s, &cfg, kRanges))
      regular_.push_back({s, f});
  }
  std::string boldPath = Find(pathSetting, true);
  if (!boldPath.empty()) {
    for (float s : kBoldSizes) {
      cfg.OversampleH = s > 40.f ? 1 : 2;
      if (ImFont* f = io.Fonts->AddFontFromFileTTF(boldPath.c_str(), s, &cfg, kRanges))
        bold_.push_back({s, f});
    }
  }
  if (regular_.empty()) {
    Log::Warning("UI font " + regularPath_ + " could not be loaded; using the built-in font instead");
    fallback_ = true;
    regular_.push_back({13.f, io.Fonts->AddFontDefault()});
  }
  io.FontDefault = regular_.front().font;
}

ImFont* FontSet::Pick(float pixels, bool bold) const {
  const auto& set = (bold && !bold_.empty()) ? bold_ : regular_;
  if (set.empty()) return nullptr;
  for (const Baked& b : set) {
    if (b.size >= pixels * 0.92f) return b.font;
  }
  return set.back().font;
}

}  // namespace engine

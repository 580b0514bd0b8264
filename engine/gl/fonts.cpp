#include "engine/gl/fonts.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <imgui.h>
#include <stb_truetype.h>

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

uint32_t BigEndian(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
  return v;
}

// stb_truetype trusts the offsets in a font: every table the directory lists must lie
// inside the file, or a truncated download is read past its end.
bool TablesInside(const std::string& bytes, size_t fontOffset) {
  if (fontOffset + 12 > bytes.size()) return false;
  const size_t tables = BigEndian(bytes, fontOffset + 4, 2);
  if (fontOffset + 12 + 16 * tables > bytes.size()) return false;
  for (size_t i = 0; i < tables; ++i) {
    const size_t record = fontOffset + 12 + 16 * i;
    const uint64_t start = BigEndian(bytes, record + 8, 4), length = BigEndian(bytes, record + 12, 4);
    if (start + length > bytes.size()) return false;
  }
  return true;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

std::string FontSet::FontFileProblem(const std::string& path) {
  if (!IsFile(path)) return "not found";
  constexpr uintmax_t kMaxFontBytes = 64 << 20;
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return "cannot be read";
  if (size > kMaxFontBytes) return "is larger than 64 MiB";
  std::ifstream in(path, std::ios::binary);
  std::string bytes(static_cast<size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  if (!in || static_cast<uintmax_t>(in.gcount()) != size) return "cannot be read";
  // The checks the atlas builder makes (and asserts on), on the same bytes, first.
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  // stb reads a collection header up to byte 16 before it checks anything.
  const int offset = bytes.size() >= 16 ? stbtt_GetFontOffsetForIndex(data, 0) : -1;
  stbtt_fontinfo info;
  if (offset < 0 || !TablesInside(bytes, static_cast<size_t>(offset)) || !stbtt_InitFont(&info, data, offset))
    return "is not a TrueType or OpenType font";
  return "";
}

std::string FontSet::Find(const std::string& pathSetting, bool bold, std::vector<std::string>* tried,
                          std::string* problem) {
  auto consider = [&](const std::string& p) {
    if (tried) tried->push_back(p);
    return FontFileProblem(p).empty();
  };
  if (!pathSetting.empty()) {
    std::string p = pathSetting;
    if (bold) {
      // A regular path "X.ttf" implies "X-Bold.ttf" next to it.
      auto dot = p.rfind('.');
      p = dot == std::string::npos ? p + "-Bold" : p.substr(0, dot) + "-Bold" + p.substr(dot);
    }
    const std::string why = FontFileProblem(p);
    if (tried) tried->push_back(p);
    if (why.empty()) return p;
    // Only the regular face was asked for by name; a bold one beside it is optional.
    if (problem && (!bold || why != "not found")) *problem = "UI font " + p + " " + why;
  }
  // The places distributions install DejaVu first: asking fontconfig costs a shell and a
  // process at every start.
  const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  for (const char* dir : {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/TTF/",
                          "/usr/share/fonts/dejavu/", "/usr/local/share/fonts/", "/system/fonts/"}) {
    if (consider(std::string(dir) + file)) return std::string(dir) + file;
  }
  // fontconfig substitutes another family when DejaVu is missing: accept only DejaVu Sans.
  std::string fc = FcMatch(bold ? "DejaVu Sans:style=Bold" : "DejaVu Sans:style=Book");
  std::string name = std::filesystem::path(fc).filename().string();
  if (tried) tried->push_back("fc-match 'DejaVu Sans'" + std::string(bold ? " bold" : ""));
  if (name == file && FontFileProblem(fc).empty()) return fc;
  return "";
}

void FontSet::Load(const std::string& pathSetting) {
  ImGuiIO& io = ImGui::GetIO();
  std::vector<std::string> tried;
  std::string problem;  // why the font named by the setting is passed over
  regularPath_ = Find(pathSetting, false, &tried, &problem);
  if (regularPath_.empty()) {
    std::string list;
    for (auto& t : tried) list += (list.empty() ? "" : ", ") + t;
    Log::Warning((problem.empty() ? "" : problem + "; ") +
                 "UI font DejaVu Sans (DejaVuSans.ttf) not found; looked at: " + list +
                 ". Using the built-in font instead (install fonts-dejavu-core)");
    fallback_ = true;
    ImFont* f = io.Fonts->AddFontDefault();
    regular_.push_back({13.f, f});
    return;
  }
  if (!problem.empty()) Log::Warning(problem + "; using " + regularPath_ + " instead");
  ImFontConfig cfg;
  cfg.OversampleH = 2;
  cfg.OversampleV = 1;
  // Every size reads the one copy of the file held here (the atlas would copy it per size).
  cfg.FontDataOwnedByAtlas = false;
  regularData_ = ReadFile(regularPath_);
  for (float s : kSizes) {
    cfg.OversampleH = s > 40.f ? 1 : 2;
    if (regularData_.empty()) break;
    if (ImFont* f = io.Fonts->AddFontFromMemoryTTF(regularData_.data(), static_cast<int>(regularData_.size()), s,
                                                   &cfg, kRanges))
      regular_.push_back({s, f});
  }
  // The bold face of the family in use: beside the named font, or the default's.
  std::string boldProblem;
  std::string boldPath = Find(problem.empty() ? pathSetting : "", true, nullptr, &boldProblem);
  if (!boldProblem.empty())
    Log::Warning(boldProblem + "; using " + (boldPath.empty() ? "no bold face" : boldPath) + " instead");
  if (!boldPath.empty()) boldData_ = ReadFile(boldPath);
  if (!boldData_.empty()) {
    for (float s : kBoldSizes) {
      cfg.OversampleH = s > 40.f ? 1 : 2;
      if (ImFont* f = io.Fonts->AddFontFromMemoryTTF(boldData_.data(), static_cast<int>(boldData_.size()), s, &cfg,
                                                     kRanges))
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

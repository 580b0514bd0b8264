#pragma once
// FontSet: DejaVu Sans (regular and bold) baked into the ImGui atlas at a few pixel sizes;
// text picks the nearest size at or above what it needs and scales down. Where the font is
// looked for: the given path, then fontconfig (fc-match), then the usual install paths. Each
// file is checked before the atlas gets it (the atlas builder asserts on a file that is not
// a font). A given path that is missing or not a font is reported in one line and the
// default stands in; when none has it, one warning names what was tried and ImGui's
// built-in font stands in.
#include <string>
#include <vector>

struct ImFont;

namespace engine {

class FontSet {
 public:
  // Adds the fonts to the current ImGui context's atlas (before the atlas is built).
  void Load(const std::string& pathSetting);
  // A font for drawing at `pixels` (null before Load).
  ImFont* Pick(float pixels, bool bold) const;
  bool HasBold() const { return !bold_.empty(); }
  bool UsingFallback() const { return fallback_; }
  const std::string& RegularPath() const { return regularPath_; }

  // The lookup without loading (for tests and the warning): the first usable file. When the
  // setting names a file that cannot be used, `problem` says which and why.
  static std::string Find(const std::string& pathSetting, bool bold,
                          std::vector<std::string>* tried = nullptr, std::string* problem = nullptr);
  // Why the file cannot serve as a UI font ("not found", "is not a TrueType or OpenType
  // font"), or "" when it can.
  static std::string FontFileProblem(const std::string& path);

 private:
  struct Baked {
    float size;
    ImFont* font;
  };
  std::vector<Baked> regular_, bold_;
  std::string regularPath_;
  // The font files, read once; the atlas bakes every size from them in place.
  std::string regularData_, boldData_;
  bool fallback_ = false;
};

}  // namespace engine

#pragma once
// Rich text: <color=name|#rrggbb|#rrggbbaa>, <b>, <size=n> tags parsed into runs of plain
// text with one style each. Tags nest; a closing tag must match the innermost open one.
// Anything that is not a well-formed tag (unknown names, bad values, stray closers) stays
// in the text as written, so a message never silently loses characters.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct TextRun {
  std::string text;
  std::optional<Vec4> color;  // unset: the Text's own colour
  bool bold = false;
  std::optional<float> size;  // unset: the Text's own font size

  bool operator==(const TextRun&) const = default;
};

std::vector<TextRun> ParseRichText(std::string_view source);
// Colour names understood in <color=...> (lowercase), and #rrggbb / #rrggbbaa.
std::optional<Vec4> ParseColor(std::string_view value);
// The text without its tags.
std::string StripRichText(std::string_view source);

}  // namespace engine

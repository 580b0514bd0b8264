/*
 * Parses marked-up text in one pass from left to right, with a stack of open styles and a buffer
 * of plain characters. A recognised tag first flushes the buffer as a run in the style open so
 * far, then pushes or pops a style. Whatever fails to parse goes into the buffer one character at
 * a time. Colour values go through ParseColor, which also works on its own, and StripRichText
 * joins the text of the same runs, so both views of a string agree on what counts as a tag.
 */
#include "engine/ui/rich_text.h"

#include <array>
#include <cctype>
#include <charconv>
#include <utility>

namespace engine {
namespace {

struct NamedColor {
  std::string_view name;
  uint32_t rgb;
};
constexpr std::array<NamedColor, 23> kNamed{{
    {"aqua", 0x00ffff},    {"black", 0x000000},    {"blue", 0x0000ff},      {"brown", 0xa52a2a},
    {"cyan", 0x00ffff},    {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff},   {"green", 0x008000},
    {"grey", 0x808080},    {"gray", 0x808080},     {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
    {"magenta", 0xff00ff}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
    {"orange", 0xffa500},  {"purple", 0x800080},   {"red", 0xff0000},       {"silver", 0xc0c0c0},
    {"teal", 0x008080},    {"white", 0xffffff},    {"yellow", 0xffff00},
}};

// Returns -1 for a character that is not a hex digit, which ParseColor tests before using the
// value; 'C' gives 10 + 2 = 12.
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return 10 + c - 'a';
  return -1;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

enum class TagKind { Color, Bold, Size };

struct Style {
  TagKind kind;
  std::optional<Vec4> color;
  std::optional<float> size;
};

}  // namespace

std::optional<Vec4> ParseColor(std::string_view v) {
  // The size test comes first because front() and back() need a non-empty view, and it keeps a
  // lone quote from counting as a pair.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  if (!v.empty() && v[0] == '#') {
    std::string_view h = v.substr(1);
    if (h.size() != 6 && h.size() != 8) return std::nullopt;
    // Alpha starts at 1 and is overwritten only by a fourth pair: #ff8000 gives 1, 128/255 =
    // 0.502, 0 and alpha 1.
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < h.size() / 2; ++i) {
      int hi = Hex(h[2 * i]), lo = Hex(h[2 * i + 1]);
      if (hi < 0 || lo < 0) return std::nullopt;
      c[i] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    return Vec4(c[0], c[1], c[2], c[3]);
  }
  std::string name = Lower(v);
  for (auto& n : kNamed) {
    if (n.name == name) {
      return Vec4(static_cast<float>((n.rgb >> 16) & 0xff) / 255.f,
                  static_cast<float>((n.rgb >> 8) & 0xff) / 255.f, static_cast<float>(n.rgb & 0xff) / 255.f,
                  1.f);
    }
  }
  return std::nullopt;
}

std::vector<TextRun> ParseRichText(std::string_view s) {
  std::vector<TextRun> runs;
  std::vector<Style> stack;
  std::string pending;

  auto current = [&] {
    TextRun r;
    // Walks from the outermost style to the innermost, so the innermost colour or size wins, while
    // one open bold is enough.
    for (auto& st : stack) {
      if (st.kind == TagKind::Color) r.color = st.color;
      if (st.kind == TagKind::Bold) r.bold = true;
      if (st.kind == TagKind::Size) r.size = st.size;
    }
    return r;
  };
  // Must run before the stack changes, because the buffered text takes the style open at this
  // moment. Neighbours of equal style are merged: "a<b></b>c" ends as the single run "ac".
  auto flush = [&] {
    if (pending.empty()) return;
    TextRun r = current();
    r.text = std::move(pending);
    pending.clear();
    if (!runs.empty() && runs.back().color == r.color && runs.back().bold == r.bold &&
        runs.back().size == r.size) {
      runs.back().text += r.text;
    } else {
      runs.push_back(std::move(r));
    }
  };

  size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '<') {
      pending += s[i++];
      continue;
    }
    size_t close = s.find('>', i + 1);
    if (close == std::string_view::npos) {
      pending += s[i++];
      continue;
    }
    std::string_view body = s.substr(i + 1, close - i - 1);
    bool handled = false;
    if (!body.empty() && body[0] == '/') {
      std::string name = Lower(body.substr(1));
      TagKind kind;
      bool known = true;
      if (name == "color")
        kind = TagKind::Color;
      else if (name == "b")
        kind = TagKind::Bold;
      else if (name == "size")
        kind = TagKind::Size;
      else
        known = false;
      // Only the innermost style can be closed: in "<b><size=20>x</b>" the closer is kept as text
      // and both styles run on to the end.
      if (known && !stack.empty() && stack.back().kind == kind) {
        flush();
        stack.pop_back();
        handled = true;
      }
    } else {
      size_t eq = body.find('=');
      std::string name = Lower(body.substr(0, eq));
      std::string_view value = eq == std::string_view::npos ? std::string_view{} : body.substr(eq + 1);
      if (name == "b" && eq == std::string_view::npos) {
        flush();
        stack.push_back({TagKind::Bold, std::nullopt, std::nullopt});
        handled = true;
      } else if (name == "color" && eq != std::string_view::npos) {
        if (auto c = ParseColor(value)) {
          flush();
          stack.push_back({TagKind::Color, c, std::nullopt});
          handled = true;
        }
      } else if (name == "size" && eq != std::string_view::npos) {
        float n = 0.f;
        auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        // The whole value must be consumed, so "24px" is refused, and the range test also turns
        // away nan and inf.
        if (ec == std::errc() && p == value.data() + value.size() && n > 0.f && n < 10000.f) {
          flush();
          stack.push_back({TagKind::Size, std::nullopt, n});
          handled = true;
        }
      }
    }
    if (handled) {
      i = close + 1;
    } else {
      // Advancing by one character, not past the '>', lets a later tag still be found: in "1 < 2
      // <b>x</b>" the first '<' becomes text and <b> is parsed afterwards.
      pending += s[i++];  // not a tag: keep the '<' and go on
    }
  }
  flush();
  return runs;
}

std::string StripRichText(std::string_view source) {
  std::string out;
  for (auto& r : ParseRichText(source)) out += r.text;
  return out;
}

}  // namespace engine

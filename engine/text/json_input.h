#pragma once
// JSON from outside (data files, remote settings, push messages), parsed with a nesting limit
// and quoted in log lines by a short excerpt only. Every recursive walk of a JSON value
// (printing, copying, comparing) is bounded by the limit, so no input can run the stack out.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Deeper than any document of ours needs; far below what a walk of the value can take.
inline constexpr int kMaxJsonDepth = 64;
// How much of a bad value or token an error line quotes.
inline constexpr std::size_t kJsonExcerptChars = 40;

struct JsonParse {
  bool ok = false;
  nlohmann::json value;  // the document when ok
  // When not ok: where the problem is ("items[1].price"; empty for the document or a syntax
  // error) and what it is ("nested deeper than 64 levels", "not valid JSON: parse error at
  // line 2, column 7: ...").
  std::string where;
  std::string reason;

  // "where: reason", or the reason alone.
  std::string Describe() const { return where.empty() ? reason : where + ": " + reason; }
};

// Refuses nesting deeper than `maxDepth` while parsing, before the value exists.
JsonParse ParseJson(std::string_view text, int maxDepth = kMaxJsonDepth);

// At most `maxChars` of the value's JSON text (plus "..." when cut), built without walking
// more of the value than it prints.
std::string JsonExcerpt(const nlohmann::json& value, std::size_t maxChars = kJsonExcerptChars);

// `text` cut to at most `maxChars` bytes on a UTF-8 boundary, with "..." when cut.
std::string ClipText(std::string_view text, std::size_t maxChars);

}  // namespace engine

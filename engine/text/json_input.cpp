/*
 * Parses JSON text under a nesting limit and turns a failure into a short reason fit for a log
 * line. ParseJson gives nlohmann a callback that mirrors the open containers in a stack of Frames;
 * the stack supplies both the depth and, through PathOf, the place to report. Syntax errors arrive
 * as exceptions, which SyntaxReason shortens. JsonExcerpt prints a value through Excerpt, which
 * stops once it has enough text, and leaves the exact cut to ClipText.
 */
#include "engine/text/json_input.h"

#include <vector>

namespace engine {
namespace {

using nlohmann::json;

// One open container on the way down, and the member or element being read in it.
struct Frame {
  bool array = false;
  // Starts at -1 because elementStarts adds one as each element begins, so the first element gets
  // index 0.
  long index = -1;
  std::string key;
};

// Thrown from inside the parser callback to abandon the parse. It isn't a json::exception, so
// ParseJson can tell it from a syntax error.
struct TooDeep {
  std::string where;
};

// The path to the innermost named member ("items[1].price"): what a designer looks for.
// The run of bare indexes below it says nothing more and is left out.
std::string PathOf(const std::vector<Frame>& frames) {
  size_t end = 0;
  for (size_t i = 0; i < frames.size(); ++i)
    if (!frames[i].array && !frames[i].key.empty()) end = i + 1;
  std::string path;
  for (size_t i = 0; i < end; ++i) {
    const Frame& f = frames[i];
    if (f.array) {
      path += "[" + std::to_string(f.index) + "]";
    } else {
      if (!path.empty()) path += ".";
      path += ClipText(f.key, 24);
    }
    if (path.size() > 80) return ClipText(path, 80);
  }
  return path;
}

// nlohmann's message without its "[json.exception...] " tag, with each token it quotes
// ("last read: '...'", "parsing '...'") cut short: a bad token can be as long as the file.
std::string SyntaxReason(const std::string& what) {
  std::string_view s = what;
  if (s.rfind("[json.exception", 0) == 0) {
    if (auto p = s.find("] "); p != std::string_view::npos) s.remove_prefix(p + 2);
  }
  std::string out;
  while (!s.empty()) {
    const size_t open = s.find('\'');
    const size_t close = open == std::string_view::npos ? open : s.find('\'', open + 1);
    // With no closing quote left, the rest goes in uncut; the clip to 200 on return still bounds
    // it.
    if (close == std::string_view::npos) {
      out += s;
      break;
    }
    out += s.substr(0, open + 1);
    out += ClipText(s.substr(open + 1, close - open - 1), kJsonExcerptChars);
    out += '\'';
    s.remove_prefix(close + 1);
  }
  return "not valid JSON: " + ClipText(out, 200);
}

// May run past `limit` on purpose: the excess is what tells ClipText in JsonExcerpt that text was
// cut, so that it adds the "...".
void Excerpt(const json& v, std::string& out, size_t limit) {
  if (out.size() > limit) return;
  switch (v.type()) {
    case json::value_t::object: {
      out += '{';
      bool first = true;
      for (auto it = v.begin(); it != v.end() && out.size() <= limit; ++it) {
        if (!first) out += ',';
        first = false;
        // Clipped before escaping, so a huge key costs little. The replace handler matters because
        // dump() throws on invalid UTF-8 by default.
        out += json(ClipText(it.key(), limit)).dump(-1, ' ', false, json::error_handler_t::replace);
        out += ':';
        Excerpt(it.value(), out, limit);
      }
      out += '}';
      break;
    }
    case json::value_t::array: {
      out += '[';
      bool first = true;
      for (auto it = v.begin(); it != v.end() && out.size() <= limit; ++it) {
        if (!first) out += ',';
        first = false;
        Excerpt(*it, out, limit);
      }
      out += ']';
      break;
    }
    case json::value_t::string:
      out += json(ClipText(v.get_ref<const std::string&>(), limit))
                 .dump(-1, ' ', false, json::error_handler_t::replace);
      break;
    default:
      out += v.dump();
  }
}

}  // namespace

// The "..." comes on top of maxChars. Cutting the three bytes of "aé" to 2 would split the é, so
// the cut moves back to 1 and gives "a...".
std::string ClipText(std::string_view text, size_t maxChars) {
  if (text.size() <= maxChars) return std::string(text);
  size_t cut = maxChars;
  // Never split a UTF-8 sequence: back up over continuation bytes.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "...";
}

JsonParse ParseJson(std::string_view text, int maxDepth) {
  JsonParse result;
  std::vector<Frame> frames;
  auto elementStarts = [&] {
    if (!frames.empty() && frames.back().array) ++frames.back().index;
  };
  const json::parser_callback_t watch = [&](int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start:
        elementStarts();
        // Tested before the push, so with a maxDepth of 64 the 65th nested container throws. A
        // bare scalar passes at any limit.
        if (static_cast<int>(frames.size()) >= maxDepth) throw TooDeep{PathOf(frames)};
        frames.push_back({event == json::parse_event_t::array_start, -1, {}});
        break;
      case json::parse_event_t::key:
        frames.back().key = parsed.get<std::string>();
        break;
      case json::parse_event_t::value:
        elementStarts();
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        frames.pop_back();
        break;
    }
    return true;
  };
  try {
    result.value = json::parse(text.begin(), text.end(), watch);
    result.ok = true;
  } catch (const TooDeep& e) {
    result.where = e.where;
    result.reason = "nested deeper than " + std::to_string(maxDepth) + " levels";
  } catch (const json::exception& e) {
    result.reason = SyntaxReason(e.what());
  }
  return result;
}

std::string JsonExcerpt(const json& value, size_t maxChars) {
  std::string out;
  Excerpt(value, out, maxChars);
  return ClipText(out, maxChars);
}

}  // namespace engine

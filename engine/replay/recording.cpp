/*
 * Turns a Recording into checksummed text and back. WriteRecording emits a format line, header
 * lines in a fixed order, the counted store, one line per frame with its input as short tokens,
 * hash lines behind the frames they belong to, an end line and the checksum. ReadRecording checks
 * format, version and checksum first, then walks the lines with one index and refuses the first
 * that does not fit. The helpers must stay in step with each other: Escape with Unescape, Hex32
 * with ParseFloatBits, WriteEvent with ParseToken. Frame times and input floats travel as their
 * bits, so a replay gets exactly the recorded values.
 */
#include "engine/replay/recording.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>

namespace engine {
namespace {

// First word of the format line, followed by a space and the version. Changing it makes
// ReadRecording refuse the files written before.
constexpr const char* kMagic = "sortyard-recording";
// Far above any real session (an hour of frames is a few MB); a bigger file is not read.
constexpr std::streamoff kMaxBytes = 512ll << 20;

// The file checksum runs through the same StateHasher as the state hashes, so a change to that
// hasher also invalidates the checksum of existing files.
uint64_t Fnv(std::string_view s) {
  StateHasher h;
  h.Bytes(s.data(), s.size());
  return h.Value();
}

// Keys, option values and axis names may hold spaces and any byte: everything outside
// printable ASCII, and the separators, is written as %XX.
std::string Escape(std::string_view s) {
  // "a b" becomes "a%20b" and "50%" becomes "50%25". Since a real percent sign always carries two
  // digits, a lone % is free to mean the empty string, and no escaped value is ever an empty
  // token.
  std::string out;
  // Room for the percent sign, two digits and the terminating zero.
  char buf[4];
  for (unsigned char c : s) {
    if (c > 0x20 && c < 0x7f && c != '%' && c != '=' && c != ',' && c != ':') {
      out += static_cast<char>(c);
    } else {
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out.empty() ? "%" : out;  // a lone % is the empty string
}

bool Unescape(std::string_view s, std::string& out) {
  out.clear();
  // Has to come before the loop, which would refuse a percent sign without two digits behind it.
  if (s == "%") return true;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // Both digits must lie inside s, as from_chars below is given a fixed range of two: "%4" has
    // size 2 and stops here.
    if (i + 2 >= s.size()) return false;
    unsigned v = 0;
    auto [p, ec] = std::from_chars(s.data() + i + 1, s.data() + i + 3, v, 16);
    // from_chars also succeeds on a partial number: for "%4g" it reads 4 and stops at the g, which
    // only the pointer comparison catches.
    if (ec != std::errc() || p != s.data() + i + 3) return false;
    out += static_cast<char>(v);
    i += 2;
  }
  return true;
}

// The bit pattern rather than a decimal keeps the value exact, with leading zeros so that it is
// always 8 digits: 1.0f gives 3f800000.
std::string Hex32(float f) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08x", std::bit_cast<uint32_t>(f));
  return buf;
}

std::string Hex64(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// Reads a whole token; refuses trailing text and (for floats) values that are not finite.
bool ParseFloatBits(std::string_view s, float& out) {
  uint32_t bits = 0;
  // Exactly the 8 digits Hex32 writes, so a shortened number is refused instead of being read as
  // another value.
  if (s.size() != 8) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), bits, 16);
  if (ec != std::errc() || p != s.data() + s.size()) return false;
  out = std::bit_cast<float>(bits);
  return std::isfinite(out);
}

// An overflow comes back in ec, and leading spaces or a plus sign are refused. On failure `out`
// may already be changed: "12x" returns false but leaves 12 in it.
template <class T>
bool ParseInt(std::string_view s, T& out, int base = 10) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
  return ec == std::errc() && p == s.data() + s.size();
}

// Returns at least one piece, even for an empty string, so callers may use element 0 unchecked.
// Neighbouring separators give empty pieces: "a,,b" has three. The pieces are views into s and
// must not outlive its text.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return out;
}

// Each token starts with the space that separates it from the one before. Keys and touch phases
// are stored as their enum numbers, so renumbering those enums changes the meaning of existing
// recordings.
void WriteEvent(std::ostream& out, const InputEvent& e) {
  using T = InputEvent::Type;
  switch (e.type) {
    case T::Key:
      out << " k" << static_cast<int>(e.key) << ':' << (e.down ? 1 : 0);
      break;
    case T::Motion:
      out << " m" << Hex32(e.position.x) << ',' << Hex32(e.position.y) << ',' << Hex32(e.delta.x) << ','
          << Hex32(e.delta.y) << ',' << e.id;
      break;
    case T::Button:
      out << " b" << e.id << ':' << (e.down ? 1 : 0) << ',' << Hex32(e.position.x) << ',' << Hex32(e.position.y);
      break;
    case T::Scroll:
      out << " s" << Hex32(e.value);
      break;
    case T::Touch:
      out << " t" << e.id << ':' << static_cast<int>(e.phase) << ',' << Hex32(e.position.x) << ','
          << Hex32(e.position.y);
      break;
    case T::Stick:
      out << " j" << e.id << ':' << Hex32(e.value);
      break;
    case T::ReleaseAll:
      out << " r";
      break;
  }
}

// "<id>:<rest>" as the id and the comma-separated fields of the rest.
bool IdAndFields(std::string_view body, int& id, std::vector<std::string_view>& fields) {
  // "2:1,3f800000,00000000" gives id 2 and three fields. Motion tokens have no colon and are split
  // by their own case.
  const size_t colon = body.find(':');
  if (colon == std::string_view::npos || !ParseInt(body.substr(0, colon), id)) return false;
  fields = Split(body.substr(colon + 1), ',');
  return true;
}

// One frame token; `why` says what is wrong with it.
bool ParseToken(std::string_view tok, RecordedFrame& f, std::string& why) {
  using T = InputEvent::Type;
  // Needs a token that is not empty; ReadRecording checks that before the call.
  const char kind = tok[0];
  const std::string_view body = tok.substr(1);
  InputEvent e;
  int id = 0;
  std::vector<std::string_view> fields;
  // In every case a break leads to the refusal at the bottom and a return true accepts the token.
  // Events are built in the local `e`, so a refused one never reaches the frame.
  switch (kind) {
    case 'W': {
      auto wh = Split(body, 'x');
      int w = 0, h = 0;
      // The same limits as the screen line of the header: 1 to 65536 on each side.
      if (wh.size() != 2 || !ParseInt(wh[0], w) || !ParseInt(wh[1], h) || w < 1 || h < 1 || w > 65536 ||
          h > 65536)
        break;
      f.screen = std::make_pair(w, h);
      return true;
    }
    case 'P':
      if (body != "0" && body != "1") break;
      f.pauses.push_back(body == "1");
      return true;
    case 'O':
      if (!body.empty()) break;
      // Creates an empty set. An O with no o tokens behind it therefore means that the overrides
      // were cleared, while a frame without O leaves them as they were.
      f.overrides.emplace();
      return true;
    case 'o': {
      const size_t eq = body.find('=');
      std::string name;
      float v = 0.f;
      // An o token is valid only after the O that creates the set. Escape encodes '=' inside
      // names, so the first one found is the separator.
      if (!f.overrides || eq == std::string_view::npos || !Unescape(body.substr(0, eq), name) ||
          !ParseFloatBits(body.substr(eq + 1), v))
        break;
      (*f.overrides)[name] = v;
      return true;
    }
    case 'k': {
      // The range check comes before the cast, so that no number outside the key range becomes a
      // KeyCode.
      if (!IdAndFields(body, id, fields) || fields.size() != 1 || id <= 0 || id >= kKeyCount ||
          (fields[0] != "0" && fields[0] != "1"))
        break;
      e.type = T::Key;
      e.key = static_cast<KeyCode>(id);
      e.down = fields[0] == "1";
      f.events.push_back(e);
      return true;
    }
    case 'm': {
      fields = Split(body, ',');
      if (fields.size() != 5 || !ParseFloatBits(fields[0], e.position.x) ||
          !ParseFloatBits(fields[1], e.position.y) || !ParseFloatBits(fields[2], e.delta.x) ||
          !ParseFloatBits(fields[3], e.delta.y) || !ParseInt(fields[4], e.id) || e.id < 0 || e.id > 1)
        break;
      e.type = T::Motion;
      f.events.push_back(e);
      return true;
    }
    case 'b': {
      if (!IdAndFields(body, id, fields) || fields.size() != 3 || id < 0 || id > 2 ||
          (fields[0] != "0" && fields[0] != "1") || !ParseFloatBits(fields[1], e.position.x) ||
          !ParseFloatBits(fields[2], e.position.y))
        break;
      e.type = T::Button;
      e.id = id;
      e.down = fields[0] == "1";
      f.events.push_back(e);
      return true;
    }
    case 's':
      if (!ParseFloatBits(body, e.value)) break;
      e.type = T::Scroll;
      f.events.push_back(e);
      return true;
    case 't': {
      int phase = 0;
      // The phase is limited to the enum's range before it is cast; Canceled is taken as the
      // highest value.
      if (!IdAndFields(body, id, fields) || fields.size() != 3 || !ParseInt(fields[0], phase) || phase < 0 ||
          phase > static_cast<int>(TouchPhase::Canceled) || !ParseFloatBits(fields[1], e.position.x) ||
          !ParseFloatBits(fields[2], e.position.y))
        break;
      e.type = T::Touch;
      e.id = id;
      e.phase = static_cast<TouchPhase>(phase);
      f.events.push_back(e);
      return true;
    }
    case 'j':
      // Stick values beyond 1 in either direction are refused rather than clamped, since clamping
      // would replay something other than the file says.
      if (!IdAndFields(body, id, fields) || fields.size() != 1 || id < 0 || id > 3 ||
          !ParseFloatBits(fields[0], e.value) || std::fabs(e.value) > 1.f)
        break;
      e.type = T::Stick;
      e.id = id;
      f.events.push_back(e);
      return true;
    case 'r':
      if (!body.empty()) break;
      e.type = T::ReleaseAll;
      f.events.push_back(e);
      return true;
    default:
      break;
  }
  // At most 40 characters of the token are quoted, which keeps the message short for a damaged
  // file with a huge token.
  why = "unreadable input '" + std::string(tok.substr(0, 40)) + "'";
  return false;
}

}  // namespace

// The first entry wins when a name occurs twice. A missing option and one with an empty value both
// give an empty string.
std::string Recording::Option(const std::string& name) const {
  for (auto& [n, v] : options) {
    if (n == name) return v;
  }
  return {};
}

bool WriteRecording(const std::string& path, const Recording& r, std::string& error) {
  std::ostringstream out;
  out << kMagic << ' ' << kRecordingFormatVersion << '\n';
  out << "seed " << r.seed << '\n';
  for (auto& [name, value] : r.options) out << "option " << Escape(name) << ' ' << Escape(value) << '\n';
  out << "clock " << r.clock << '\n';
  out << "entropy " << r.entropy << '\n';
  out << "screen " << r.screenWidth << ' ' << r.screenHeight << '\n';
  out << "hash-every " << r.hashEvery << '\n';
  // The count is what separates the store from the frames: a float entry and a frame line both
  // start with "f ".
  out << "store " << r.store.size() << '\n';
  for (auto& [key, value] : r.store) {
    if (auto* i = std::get_if<int>(&value)) out << "i " << Escape(key) << ' ' << *i << '\n';
    // std::dec must follow, or the integers streamed later, such as screen sizes and frame
    // numbers, would come out in hex. There is no zero padding here (0.0f is written as 0), so the
    // reader uses ParseInt with base 16 and not ParseFloatBits.
    if (auto* f = std::get_if<float>(&value))
      out << "f " << Escape(key) << ' ' << std::hex << std::bit_cast<uint32_t>(*f) << std::dec << '\n';
    if (auto* s = std::get_if<std::string>(&value)) out << "s " << Escape(key) << ' ' << Escape(*s) << '\n';
  }
  size_t nextHash = 0;
  for (size_t i = 0; i < r.frames.size(); ++i) {
    const RecordedFrame& f = r.frames[i];
    // The tokens follow in the order in which PlayRecording applies them: screen, pauses, events,
    // overrides. The order within the events is kept too.
    out << "f " << Hex32(f.deltaTime);
    if (f.screen) out << " W" << f.screen->first << 'x' << f.screen->second;
    for (bool p : f.pauses) out << " P" << (p ? 1 : 0);
    for (const InputEvent& e : f.events) WriteEvent(out, e);
    if (f.overrides) {
      out << " O";
      for (auto& [name, v] : *f.overrides) out << " o" << Escape(name) << '=' << Hex32(v);
    }
    out << '\n';
    // Frames count from 1, so the hash of frame 10 follows the frame at index 9. The cursor only
    // moves forward, which requires the hashes to be in frame order.
    for (; nextHash < r.hashes.size() && r.hashes[nextHash].frame == i + 1; ++nextHash) {
      out << "h " << r.hashes[nextHash].frame;
      for (auto& [name, v] : r.hashes[nextHash].parts) out << ' ' << Escape(name) << '=' << Hex64(v);
      out << '\n';
    }
  }
  out << "end " << r.frames.size() << '\n';
  std::string text = out.str();
  // The sum is taken before its own line is appended, so it covers everything up to and including
  // the newline after the end line.
  text += "checksum " + Hex64(Fnv(text)) + '\n';

  // Written beside the target and renamed over it: a run killed while writing leaves the
  // previous recording (or none), never half of one.
  const std::string tmp = path + ".tmp";
  {
    std::ofstream file(tmp, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.flush();
    // One check covers opening, writing and flushing, because a stream that failed stays failed.
    // The enclosing block closes the file before the rename.
    if (!file) {
      error = "cannot write " + tmp;
      std::remove(tmp.c_str());
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    error = "cannot rename " + tmp + " to " + path;
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

bool ReadRecording(const std::string& path, Recording& r, std::string& error) {
  // Clears whatever the caller passed in. After a failure r may hold the part read so far, so it
  // is only to be used when the result is true.
  r = Recording{};
  // Opened at the end so that tellg gives the size, which is checked before any memory is reserved
  // for the text.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) {
    error = path + ": cannot open the recording";
    return false;
  }
  const std::streamoff size = file.tellg();
  if (size > kMaxBytes) {
    error = path + ": not a recording this build can read (larger than 512 MB)";
    return false;
  }
  std::string text(static_cast<size_t>(std::max<std::streamoff>(size, 0)), '\0');
  file.seekg(0);
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (!file) {
    error = path + ": cannot read the recording";
    return false;
  }

  // The format line first: an older file's checksum and lines need not look like ours.
  const std::string_view all(text);
  const size_t firstEnd = all.find('\n');
  const std::string_view first = all.substr(0, firstEnd);
  const std::string magic = std::string(kMagic) + ' ';
  if (first.substr(0, magic.size()) != magic) {
    error = path + ": not a Sortyard recording";
    return false;
  }
  int version = 0;
  if (!ParseInt(first.substr(magic.size()), version)) {
    error = path + ": damaged recording (unreadable format version)";
    return false;
  }
  if (version != kRecordingFormatVersion) {
    error = path + ": recording format " + std::to_string(version) + " is " +
            (version < kRecordingFormatVersion ? "older" : "newer") + " than this build plays (format " +
            std::to_string(kRecordingFormatVersion) + "); record it again";
    return false;
  }
  // Searched from the back, because an option may itself be named "checksum" and put the same word
  // earlier in the file.
  const size_t sumAt = all.rfind("checksum ");
  uint64_t sum = 0;
  // The order matters: the final newline guarantees that the subtraction below cannot go under
  // zero. The 10 characters taken off are "checksum " and that newline, which leaves 16 digits of
  // a 26 character line.
  if (text.empty() || text.back() != '\n' || sumAt == std::string_view::npos ||
      (sumAt > 0 && all[sumAt - 1] != '\n') ||
      !ParseInt(all.substr(sumAt + 9, all.size() - sumAt - 10), sum, 16)) {
    error = path + ": damaged recording (cut short: no checksum at the end)";
    return false;
  }
  if (sum != Fnv(all.substr(0, sumAt))) {
    error = path + ": damaged recording (checksum mismatch)";
    return false;
  }

  // Ends before the newline of the last line, as Split would otherwise add an empty line after it.
  std::vector<std::string_view> lines = Split(all.substr(0, sumAt - 1), '\n');
  size_t n = 1;
  auto fail = [&](const std::string& why) {
    error = path + ": damaged recording (line " + std::to_string(n + 1) + ": " + why + ")";
    return false;
  };
  // Moves to the next line only when the name matches, so the header has to come in exactly the
  // order WriteRecording uses.
  auto header = [&](std::string_view name, std::string_view& value) {
    if (n >= lines.size()) return false;
    const std::string_view line = lines[n];
    if (line.substr(0, name.size() + 1) != std::string(name) + ' ') return false;
    value = line.substr(name.size() + 1);
    ++n;
    return true;
  };
  std::string_view v;
  if (!header("seed", v) || !ParseInt(v, r.seed)) return fail("no seed");
  while (n < lines.size() && lines[n].substr(0, 7) == "option ") {
    auto parts = Split(lines[n].substr(7), ' ');
    std::string name, value;
    // Escaped names and values contain no spaces and are never empty, so a well-formed option has
    // exactly two pieces.
    if (parts.size() != 2 || !Unescape(parts[0], name) || !Unescape(parts[1], value)) return fail("bad option");
    r.options.emplace_back(std::move(name), std::move(value));
    ++n;
  }
  if (!header("clock", v) || !ParseInt(v, r.clock)) return fail("no start time");
  if (!header("entropy", v) || !ParseInt(v, r.entropy)) return fail("no entropy seed");
  if (!header("screen", v)) return fail("no screen size");
  {
    auto wh = Split(v, ' ');
    if (wh.size() != 2 || !ParseInt(wh[0], r.screenWidth) || !ParseInt(wh[1], r.screenHeight) ||
        r.screenWidth < 1 || r.screenHeight < 1 || r.screenWidth > 65536 || r.screenHeight > 65536)
      return fail("bad screen size");
  }
  if (!header("hash-every", v) || !ParseInt(v, r.hashEvery) || r.hashEvery < 1) return fail("no hash interval");
  size_t storeCount = 0;
  if (!header("store", v) || !ParseInt(v, storeCount)) return fail("no store");
  // Reads exactly the announced number of entries. One too many or too few shifts the lines and
  // fails here or in the frame loop.
  for (size_t i = 0; i < storeCount; ++i, ++n) {
    if (n >= lines.size()) return fail("the store is cut short");
    auto parts = Split(lines[n], ' ');
    std::string key;
    if (parts.size() != 3 || parts[0].size() != 1 || !Unescape(parts[1], key)) return fail("bad store entry");
    if (parts[0] == "i") {
      int value = 0;
      if (!ParseInt(parts[2], value)) return fail("bad int in the store");
      r.store[key] = value;
    } else if (parts[0] == "f") {
      uint32_t bits = 0;
      if (!ParseInt(parts[2], bits, 16)) return fail("bad float in the store");
      r.store[key] = std::bit_cast<float>(bits);  // any bits: a store may hold NaN
    } else if (parts[0] == "s") {
      std::string value;
      if (!Unescape(parts[2], value)) return fail("bad text in the store");
      r.store[key] = std::move(value);
    } else {
      return fail("bad store entry");
    }
  }
  for (; n < lines.size(); ++n) {
    const std::string_view line = lines[n];
    if (line.substr(0, 2) == "f ") {
      auto toks = Split(line.substr(2), ' ');
      RecordedFrame f;
      if (!ParseFloatBits(toks[0], f.deltaTime) || f.deltaTime < 0.f) return fail("bad frame time");
      std::string why;
      for (size_t t = 1; t < toks.size(); ++t) {
        // `why` is still empty only when the token was, for example after a double space, since
        // ParseToken fills it on each refusal.
        if (toks[t].empty() || !ParseToken(toks[t], f, why)) return fail(why.empty() ? "empty input" : why);
      }
      r.frames.push_back(std::move(f));
    } else if (line.substr(0, 2) == "h ") {
      auto toks = Split(line.substr(2), ' ');
      RecordedHash h;
      // A hash must directly follow the frame it names. The test for 0 catches a hash line before
      // the first frame, where both numbers would be equal.
      if (!ParseInt(toks[0], h.frame) || h.frame != r.frames.size() || h.frame == 0)
        return fail("a state hash out of place");
      for (size_t t = 1; t < toks.size(); ++t) {
        const size_t eq = toks[t].find('=');
        std::string name;
        uint64_t value = 0;
        if (eq == std::string_view::npos || !Unescape(toks[t].substr(0, eq), name) ||
            !ParseInt(toks[t].substr(eq + 1), value, 16))
          return fail("bad state hash");
        h.parts.emplace_back(std::move(name), value);
      }
      r.hashes.push_back(std::move(h));
    } else if (line.substr(0, 4) == "end ") {
      // The only way to succeed: the count has to agree with the frames read, and this must be the
      // last line.
      size_t count = 0;
      if (!ParseInt(line.substr(4), count) || count != r.frames.size()) return fail("frame count mismatch");
      if (n + 1 != lines.size()) return fail("text after the end");
      return true;
    } else {
      return fail("unknown line");
    }
  }
  return fail("no end line");
}

}  // namespace engine

/*
 * Answers push requests on later frames and delivers message files from an inbox directory.
 * Request methods set a pending flag and note the frame; BeginFrame turns the flags into events
 * once the frame counter has moved on, then polls the inbox at an interval after Initialize. Poll
 * lists the candidates, has ParseMessage check each, moves the file out and raises
 * OnMessageReceived for good ones. Token and permission live in the settings store, so they carry
 * over between runs.
 */
#include "engine/services/push_messaging.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/settings/settings.h"
#include "engine/text/json_input.h"

namespace engine {
namespace fs = std::filesystem;

// The limit counts input bytes, and an escaped byte takes four characters, so 64 bytes can give
// 256 characters plus quotes and dots. The text a"b comes out as "a\x22b".
std::string EscapeForLog(const std::string& text, size_t maxBytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (size_t i = 0; i < text.size() && i < maxBytes; ++i) {
    // Unsigned, because a negative char would give a negative index into kHex after the shift.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '<' && c != '>') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  out += '"';
  if (text.size() > maxBytes) out += "...";
  return out;
}

// An empty inbox_ is the mark for "no inbox" that BeginFrame tests.
PushMessaging::PushMessaging(std::string dataDir) {
  if (!dataDir.empty()) inbox_ = (fs::path(dataDir) / "inbox").string();
}

PushMessaging& PushMessaging::Of(Engine& engine) {
  if (auto* s = engine.GetSubsystem<PushMessaging>()) return *s;
  return *engine.AddSubsystem(std::make_unique<PushMessaging>(engine.Config().dataDir));
}
PushMessaging& PushMessaging::Current() {
  return Of(Engine::Current());
}

// Asking again before the answer leads to a single event. requestFrame_ is shared by the requests,
// so a newer one also holds back those still waiting.
void PushMessaging::CheckDependencies() {
  pendingDeps_ = true;
  requestFrame_ = Time::FrameCount();
}

void PushMessaging::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  pendingToken_ = true;
  // The launch id may be set before or after Initialize; here the earlier one is queued, and
  // SetLaunchMessage queues the later one.
  if (openedFromNotification_) pendingLaunch_ = true;
  requestFrame_ = Time::FrameCount();
}

void PushMessaging::SetLaunchMessage(const std::string& messageId) {
  if (messageId.empty() || messageId.size() > kMaxMessageIdBytes) {
    Log::Warning("push: refused the launch message id " + EscapeForLog(messageId) + " (" +
                 (messageId.empty() ? std::string("empty") : "longer than " + std::to_string(kMaxMessageIdBytes) + " bytes") +
                 ")");
    return;
  }
  openedFromNotification_ = true;
  openedMessageId_ = messageId;
  if (initialized_) {
    pendingLaunch_ = true;
    requestFrame_ = Time::FrameCount();
  }
}

bool PushMessaging::HasNotificationPermission() const {
  // Both a denial (-1) and a missing answer (0) read as false.
  return Settings::Current().GetInt(kPermissionSetting, 0) == 1;
}

void PushMessaging::RequestNotificationPermission() {
  pendingPermission_ = true;
  requestFrame_ = Time::FrameCount();
}

void PushMessaging::BeginFrame() {
  if (Time::FrameCount() > requestFrame_) {
    if (pendingDeps_) {
      // Flags are cleared before their event goes out, so a listener can make the same request
      // again without it being wiped afterwards.
      pendingDeps_ = false;
      DependencyStatus status = DependencyStatus::Available;
      if (!inbox_.empty()) {
        std::error_code ec;
        fs::create_directories(inbox_, ec);
        if (ec) {
          Log::Error("push: cannot create the inbox " + inbox_ + ": " + ec.message());
          status = DependencyStatus::UnavailableOther;
        }
      }
      OnDependencyStatus.Invoke(status);
    }
    if (pendingPermission_) {
      pendingPermission_ = false;
      Settings& st = Settings::Current();
      // A decision once made stands; the desktop has no prompt and grants it.
      if (st.GetInt(kPermissionSetting, 0) == 0) st.SetInt(kPermissionSetting, 1);
      OnPermissionResult.Invoke(st.GetInt(kPermissionSetting, 0) == 1);
    }
    if (pendingToken_) {
      pendingToken_ = false;
      Settings& st = Settings::Current();
      std::string token = st.GetString("push.token");
      // A stored token of the right length is reused; an absent one, or one of another length, is
      // replaced and saved. Each of the 64 hex digits comes from the low four bits of one random
      // number.
      if (token.size() != 64) {
        static const char kHex[] = "0123456789abcdef";
        token.clear();
        for (int i = 0; i < 64; ++i) token += kHex[Random::NextU64() & 15];
        st.SetString("push.token", token);
      }
      OnTokenReceived.Invoke(token);
    }
    if (pendingLaunch_) {
      pendingLaunch_ = false;
      // Just the id is known for a launch message; title, body and data stay empty.
      PushMessage m;
      m.messageId = openedMessageId_;
      m.notificationOpened = true;
      OnMessageReceived.Invoke(m);
    }
  }
  // The answers above need neither Initialize nor an inbox; polling needs both.
  if (!initialized_ || inbox_.empty()) return;
  sincePoll_ += Time::UnscaledDeltaTime();
  // sincePoll_ starts at 1e9, so with an ordinary interval the first frame that gets here polls at
  // once.
  if (sincePoll_ < pollInterval_) return;
  sincePoll_ = 0.f;
  Poll();
}

// On failure `why` is a phrase that Poll puts after the path, and `out` may be partly filled, so
// it must not be used.
bool PushMessaging::ParseMessage(const std::string& path, PushMessage& out, std::string& why) const {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot be read";
    return false;
  }
  // The extra byte tells a file at the limit from one above it: 65536 bytes pass, 65537 do not.
  std::string text(kMaxMessageBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > kMaxMessageBytes) {
    why = "is larger than 64 KiB";
    return false;
  }
  JsonParse parsed = ParseJson(text);
  if (!parsed.ok) {
    why = parsed.where.empty() ? "is " + parsed.reason : "field '" + parsed.where + "' is " + parsed.reason;
    return false;
  }
  nlohmann::json& j = parsed.value;
  if (!j.is_object()) {
    why = "must hold a JSON object";
    return false;
  }
  // A missing key counts as success and leaves the field as it was, which is how the file name
  // below survives as the default id.
  auto str = [&](const char* key, std::string& field) {
    if (!j.contains(key)) return true;
    if (!j[key].is_string()) {
      why = std::string("field '") + key + "' must be a string";
      return false;
    }
    field = j[key].get<std::string>();
    return true;
  };
  out.messageId = fs::path(path).stem().string();
  if (!str("messageId", out.messageId) || !str("title", out.title) || !str("body", out.body)) return false;
  // Checked after the default is applied, so an overlong file name is refused like an overlong
  // "messageId".
  if (out.messageId.empty() || out.messageId.size() > kMaxMessageIdBytes) {
    why = out.messageId.empty() ? "has an empty message id"
                                : "has a message id longer than " + std::to_string(kMaxMessageIdBytes) + " bytes";
    return false;
  }
  if (j.contains("opened")) {
    if (!j["opened"].is_boolean()) {
      why = "field 'opened' must be true or false";
      return false;
    }
    out.notificationOpened = j["opened"].get<bool>();
  }
  if (j.contains("data")) {
    if (!j["data"].is_object()) {
      why = "field 'data' must be an object";
      return false;
    }
    for (auto& [k, v] : j["data"].items()) {
      // Push payloads carry text; other values keep their JSON spelling.
      out.data[k] = v.is_string() ? v.get<std::string>() : v.dump();
    }
  }
  return true;
}

void PushMessaging::Poll() {
  std::error_code ec;
  if (!fs::is_directory(inbox_, ec)) return;
  // One stat instead of a directory read: a message is renamed into the inbox, which sets the
  // directory's modification time. A time within a moment of the last read proves nothing
  // (the file system's clock is coarse), so such a directory is read again.
  const fs::file_time_type mtime = fs::last_write_time(inbox_, ec);
  const bool known = !ec;
  // With an unchanged time of 10:00:00, a last read at 10:00:01 leads to another read, while one
  // at 10:00:03 allows the skip. Files in stuck_ force the read, as whatever blocks their move may
  // clear without changing this directory's time.
  if (known && scanned_ && stuck_.empty() && mtime == scannedMtime_ &&
      mtime + std::chrono::seconds(2) < scannedAt_)
    return;
  scanned_ = known;
  scannedMtime_ = mtime;
  // Both times are taken before the listing, so a file that lands during it is not mistaken for
  // one already seen.
  scannedAt_ = fs::file_time_type::clock::now();
  // Collected first and moved later, because changing a directory while iterating over it leaves
  // it open which entries are seen.
  std::vector<fs::path> files;
  for (auto it = fs::directory_iterator(inbox_, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const fs::path& p = it->path();
    const std::string name = p.filename().string();
    if (name.empty() || name[0] == '.' || p.extension() != ".json") continue;
    std::error_code fec;
    if (!it->is_regular_file(fec)) continue;
    files.push_back(p);
  }
  std::sort(files.begin(), files.end());  // delivery in name order, whatever the directory order
  for (const fs::path& p : files) {
    PushMessage m;
    std::string why;
    const bool ok = ParseMessage(p.string(), m, why);
    // Move it out before delivering, so a message is never delivered twice, even if a
    // listener throws or the game crashes.
    const fs::path destDir = fs::path(inbox_) / (ok ? "processed" : "rejected");
    std::error_code mec;
    fs::create_directories(destDir, mec);
    fs::path dest = destDir / p.filename();
    // A taken name gets a number: a.json becomes a.1.json, then a.2.json.
    for (int n = 1; fs::exists(dest, mec) && n < 1000; ++n) {
      dest = destDir / (p.stem().string() + "." + std::to_string(n) + p.extension().string());
    }
    fs::rename(p, dest, mec);
    if (mec) {
      // The file stays in the inbox and comes up again at the next poll; the set keeps the error
      // to one line per path. Delivering it here would deliver it again each time.
      if (!stuck_.insert(p.string()).second) continue;
      Log::Error("push: cannot move " + p.string() + " out of the inbox (" + mec.message() +
                 "); not delivered");
      continue;
    }
    if (!ok) {
      Log::Error("push: " + p.string() + " " + why + "; moved to " + dest.string());
      continue;
    }
    Log::Info("push: message " + EscapeForLog(m.messageId) + " received");
    OnMessageReceived.Invoke(m);
  }
}

}  // namespace engine

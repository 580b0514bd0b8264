#include "engine/audio/sound_bank.h"

#include <map>
#include <mutex>
#include <set>
#include <string>

#include "engine/audio/synth.h"
#include "engine/core/log.h"

namespace engine {
namespace {

struct Bank {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
  std::set<std::string, std::less<>> warned;
};

Bank& TheBank() {
  static Bank bank;
  return bank;
}

}  // namespace

std::shared_ptr<const AudioClip> SoundBank::Get(std::string_view name) {
  Bank& b = TheBank();
  std::lock_guard lock(b.mutex);
  if (auto it = b.clips.find(name); it != b.clips.end()) return it->second;
  auto clip = Synth::Generate(name);
  if (!clip) {
    if (b.warned.insert(std::string(name)).second)
      Log::Warning("SoundBank: no sound named '" + std::string(name) + "'");
    return nullptr;
  }
  b.clips.emplace(std::string(name), clip);
  return clip;
}

void SoundBank::Preload() {
  for (const std::string& name : Synth::SoundNames()) Get(name);
}

}  // namespace engine

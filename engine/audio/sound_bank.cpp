#include "engine/audio/sound_bank.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/synth.h"
#include "engine/core/log.h"

namespace engine {
namespace {

struct Bank {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
  std::vector<std::shared_ptr<const AudioClip>> asked;  // deferred clips, in the order first asked
  std::set<std::string, std::less<>> warned;
  std::thread worker;
  std::atomic<bool> stop{false};
  std::atomic<bool> busy{false};
  ~Bank() {
    // A run that ends while sounds are still being made does not wait for all of them.
    stop = true;
    if (worker.joinable()) worker.join();
  }
};

Bank& TheBank() {
  static Bank bank;
  return bank;
}

std::shared_ptr<const AudioClip> MakeClip(std::string_view name) {
  const Synth::Shape shape = Synth::DeclaredShape(name);
  if (shape.channels == 0) return Synth::Generate(name);
  return AudioClip::Deferred(std::string(name), shape.channels, Synth::kSampleRate, shape.frames,
                             [n = std::string(name)] { return Synth::Generate(n); });
}

// The next clip the worker should make: the first asked one not made yet.
std::shared_ptr<const AudioClip> NextToMake(Bank& b) {
  std::lock_guard lock(b.mutex);
  for (auto& clip : b.asked) {
    if (!clip->Ready()) return clip;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<const AudioClip> SoundBank::Get(std::string_view name) {
  Bank& b = TheBank();
  std::lock_guard lock(b.mutex);
  if (auto it = b.clips.find(name); it != b.clips.end()) return it->second;
  auto clip = MakeClip(name);
  if (!clip) {
    if (b.warned.insert(std::string(name)).second)
      Log::Warning("SoundBank: no sound named '" + std::string(name) + "'");
    return nullptr;
  }
  b.clips.emplace(std::string(name), clip);
  if (!clip->Ready()) b.asked.push_back(clip);
  return clip;
}

void SoundBank::Preload() {
  for (const std::string& name : Synth::SoundNames()) {
    if (auto clip = Get(name)) clip->Make();
  }
}

void SoundBank::PreloadInBackground() {
  Bank& b = TheBank();
  {
    std::lock_guard lock(b.mutex);
    if (b.worker.joinable()) return;
    b.busy = true;
  }
  // Every name is asked for now (after whatever was asked before), so the worker has the
  // whole list in the right order.
  for (const std::string& name : Synth::SoundNames()) Get(name);
  std::lock_guard lock(b.mutex);
  b.worker = std::thread([&b] {
    while (!b.stop) {
      std::shared_ptr<const AudioClip> next = NextToMake(b);
      if (!next) break;
      next->Make();
    }
    b.busy = false;
  });
}

bool SoundBank::BackgroundIdle() {
  return !TheBank().busy;
}

}  // namespace engine

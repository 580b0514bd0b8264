#pragma once
// The sound synthesiser: every sound the game plays is generated here from oscillators,
// filtered noise and modal (ringing-partial) models, so the build ships no audio files.
// Generation is deterministic: each sound's noise is seeded from its name.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

class Synth {
 public:
  static constexpr int kSampleRate = 48000;

  // Every sound name the synthesiser knows, in a fixed order.
  static const std::vector<std::string>& SoundNames();
  static bool Knows(std::string_view name);
  // True for sounds made to loop seamlessly (engine, room tone, machines, music).
  static bool IsLoop(std::string_view name);
  // Generates one sound; null for an unknown name.
  static std::shared_ptr<const AudioClip> Generate(std::string_view name);
};

}  // namespace engine

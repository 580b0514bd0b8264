#pragma once
// SoundBank: clips by the name of their registered recipe (see Synth::Register). Clips are
// synthesised on first use and kept for the rest of the run; safe to call from any thread.
#include <memory>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace engine {

class SoundBank {
 public:
  // Null (and one warning per name) for a name the synthesiser does not know.
  static std::shared_ptr<const AudioClip> Get(std::string_view name);
  // Synthesises every registered sound now (e.g. behind a loading screen).
  static void Preload();
};

}  // namespace engine

#pragma once
// SoundBank: clips by the name of their registered recipe (see Synth::Register), kept for the
// rest of the run; safe to call from any thread. A sound whose recipe declares its length is
// handed out deferred: its samples are made when something first mixes it, or earlier by the
// background maker. Nothing is synthesised for a run that plays to no one.
#include <memory>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace engine {

class SoundBank {
 public:
  // Null (and one warning per name) for a name the synthesiser does not know.
  static std::shared_ptr<const AudioClip> Get(std::string_view name);
  // Makes every registered sound now, on this thread (e.g. behind a loading screen).
  static void Preload();
  // Makes every registered sound on one worker thread, the ones asked for so far (by Get)
  // first, in the order asked; returns at once. Called again, it does nothing.
  static void PreloadInBackground();
  // True when the background maker has made every sound (or was never started).
  static bool BackgroundIdle();
};

}  // namespace engine

#pragma once
// AudioDevice: where mixed audio goes. A real device pulls blocks from the VoiceMixer on its
// own thread and clock; the silent device pulls nothing, and the audio system then advances
// playback by the frame time itself, so clips still start, run and end in headless runs.
#include "engine/audio/voice_mixer.h"

namespace engine {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual const char* Name() const = 0;
  // Starts pulling from the mixer; false when the device is not available.
  virtual bool Open(VoiceMixer& mixer) = 0;
  // Stops pulling; after it returns the mixer is no longer touched.
  virtual void Close() = 0;
  // True when the device's own clock drives playback.
  virtual bool PullsInRealtime() const = 0;
};

class SilentAudioDevice final : public AudioDevice {
 public:
  const char* Name() const override { return "silent"; }
  bool Open(VoiceMixer&) override { return true; }
  void Close() override {}
  bool PullsInRealtime() const override { return false; }
};

}  // namespace engine

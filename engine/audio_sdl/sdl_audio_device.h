#pragma once
// SdlAudioDevice: the output device of a window run. SDL's audio thread pulls stereo float
// blocks from the VoiceMixer through a callback.
#include <cstdint>

#include "engine/audio/audio_device.h"

namespace engine {

class SdlAudioDevice final : public AudioDevice {
 public:
  ~SdlAudioDevice() override;
  const char* Name() const override { return "SDL"; }
  bool Open(VoiceMixer& mixer) override;
  void Close() override;
  bool PullsInRealtime() const override { return device_ != 0; }

 private:
  static void Callback(void* user, uint8_t* stream, int len);
  VoiceMixer* mixer_ = nullptr;
  uint32_t device_ = 0;
  bool initedSubsystem_ = false;
};

}  // namespace engine

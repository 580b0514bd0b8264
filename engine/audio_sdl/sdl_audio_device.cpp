#include "engine/audio_sdl/sdl_audio_device.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace engine {

SdlAudioDevice::~SdlAudioDevice() {
  Close();
}

bool SdlAudioDevice::Open(VoiceMixer& mixer) {
  if (device_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("Audio: SDL audio could not start: ") + SDL_GetError());
    return false;
  }
  initedSubsystem_ = true;
  mixer_ = &mixer;
  SDL_AudioSpec want{};
  want.freq = mixer.OutputRate();
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;  // ~21 ms at 48 kHz: low latency without starving on busy frames
  want.callback = &SdlAudioDevice::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts for us, so the mixer always renders its own format.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    Log::Warning(std::string("Audio: no SDL audio device: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initedSubsystem_ = false;
    mixer_ = nullptr;
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  Log::Info(std::string("Audio: playing on ") +
            (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") + " at " +
            std::to_string(have.freq) + " Hz");
  return true;
}

void SdlAudioDevice::Close() {
  if (device_) {
    // Closing waits for a running callback to finish, so the mixer is free afterwards.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (initedSubsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initedSubsystem_ = false;
  }
  mixer_ = nullptr;
}

void SdlAudioDevice::Callback(void* user, uint8_t* stream, int len) {
  auto* self = static_cast<SdlAudioDevice*>(user);
  auto* out = reinterpret_cast<float*>(stream);
  const size_t frames = static_cast<size_t>(len) / (2 * sizeof(float));
  if (!self->mixer_) {
    SDL_memset(stream, 0, static_cast<size_t>(len));
    return;
  }
  self->mixer_->Render(out, frames);
}

}  // namespace engine

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio_sdl/sdl_audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {
namespace {

// SDL's dummy driver runs a real audio thread without sound hardware, so this checks the
// hand-over between SDL's thread and the main thread.
TEST(SdlAudioDevice, TheAudioThreadPlaysAClipToItsEnd) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Engine e;
  auto* audio = e.AddSubsystem(std::make_unique<AudioSystem>(std::make_unique<SdlAudioDevice>()));
  if (!audio->IsRealtime()) GTEST_SKIP() << "no SDL audio driver";
  AudioSource* src = nullptr;
  e.Scenes().Register("S", [&](Scene& s) {
    src = s.CreateObject("Speaker")->AddComponent<AudioSource>();
    src->clip = AudioClip::FromFloat("beep", 1, 48000, std::vector<float>(4800, 0.25f));  // 0.1 s
  });
  e.Scenes().Load("S");
  EXPECT_TRUE(src->IsPlaying());
  // Main-thread frames keep changing parameters while SDL's thread mixes.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (src->IsPlaying() && std::chrono::steady_clock::now() < deadline) {
    src->volume = src->volume > 0.5f ? 0.4f : 0.9f;
    e.Frame(0.005f);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(src->IsPlaying());
  EXPECT_GT(audio->Voices().LastPeak(), -1.f);
}

}  // namespace
}  // namespace engine

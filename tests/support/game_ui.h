#pragma once
// Small helpers for game widget tests: a canvas at 1920x1080, UI objects on it, and an
// audio manager whose sounds are long silent clips (so "is it playing, and since when" can
// be read back).
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/core/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_node.h"
#include "game/presentation/audio_manager.h"

namespace game_test {

inline engine::SceneObject* MakeCanvas(engine::Scene& s) {
  engine::Screen::SetSize(1920, 1080);
  engine::SceneObject* c = s.CreateObject("Canvas");
  c->AddComponent<engine::Canvas>();
  return c;
}

inline engine::SceneObject* MakeUi(engine::Scene& s, const std::string& name, engine::SceneObject* parent,
                                   engine::Vec2 center = {960.f, 540.f}, engine::Vec2 size = {200.f, 100.f}) {
  engine::SceneObject* o = s.CreateObject(name, parent);
  o->AddComponent<engine::RectNode>()->Place({0.f, 0.f}, center, size);
  o->GetComponent<engine::RectNode>()->pivot = {0.5f, 0.5f};
  return o;
}

inline engine::SceneObject* MakeButton(engine::Scene& s, const std::string& name, engine::SceneObject* parent,
                                       engine::Vec2 center = {960.f, 540.f}) {
  engine::SceneObject* o = MakeUi(s, name, parent, center);
  o->AddComponent<engine::Image>();
  o->AddComponent<engine::Button>();
  return o;
}

// An AudioManager holding the given sounds, each a 10 s silent clip.
inline AudioManager* MakeAudio(engine::Scene& s, const std::vector<SoundName>& names) {
  engine::SceneObject* o = s.CreateObject("Audio");
  auto* m = o->AddComponent<AudioManager>();
  for (SoundName n : names) {
    Sound snd;
    snd.name = n;
    snd.clip = engine::AudioClip::FromFloat(ToString(n), 1, 48000, std::vector<float>(48000 * 10, 0.f));
    m->sounds.push_back(snd);
  }
  return m;
}

inline engine::AudioSource* SourceOf(AudioManager* m, SoundName n) {
  Sound* s = m ? m->GetSound(n) : nullptr;
  return s ? s->source.Get() : nullptr;
}

}  // namespace game_test

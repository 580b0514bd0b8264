#pragma once
// The audio objects every scene builder places: the AudioManager with one entry per named
// sound, and plain sources (music, coins) routed to the mixer's groups.
#include <string>

#include "engine/core/scene.h"

namespace engine {
class AudioSource;
}
class AudioManager;

namespace game {

// "AudioManager" with a Sound for every SoundName (clips from the synthesiser) on the
// engine's mixer. Only the first one of a run stays (it survives scene loads).
AudioManager* AddAudioManager(engine::Scene& s);
// A source on a new object playing the synthesiser's clip `clipName`; it starts only when told.
engine::AudioSource* AddSource(engine::Scene& s, const std::string& objectName, const std::string& clipName,
                               bool musicGroup, bool loop, engine::SceneObject* parent = nullptr);

// The tap sound on a button object.
void AddTapSound(engine::SceneObject* buttonObject);

}  // namespace game

#pragma once
// Writes clips as 16-bit PCM WAV files (for listening to and checking the synthesiser).
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

// False (with the reason in `error`) when the file cannot be written completely.
bool WriteWav16(const AudioClip& clip, const std::string& path, std::string* error = nullptr);

// Writes every sound of the SoundBank as DIR/<name>.wav; the directory is created when
// missing. Returns the number of files that failed (each logged).
int ExportAllSounds(const std::string& dir);

}  // namespace engine

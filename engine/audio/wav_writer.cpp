/*
 * Builds a clip's complete 16-bit PCM WAV image in memory, then writes it to disk in one call. The
 * Put helpers append numbers low byte first, whatever the host's byte order. The export runs each
 * named synth sound through the same path and counts failures instead of stopping at the first.
 */
#include "engine/audio/wav_writer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/audio/sound_bank.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"

namespace engine {
namespace {

void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v & 0xFF));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}
void PutTag(std::vector<uint8_t>& b, const char* tag) {
  b.insert(b.end(), tag, tag + 4);
}

}  // namespace

bool WriteWav16(const AudioClip& clip, const std::string& path, std::string* error) {
  const uint32_t channels = static_cast<uint32_t>(clip.Channels());
  const uint32_t rate = static_cast<uint32_t>(clip.SampleRate());
  const uint64_t dataBytes = static_cast<uint64_t>(clip.Frames()) * channels * 2u;
  // The RIFF size field is 32 bits wide and counts 36 header bytes besides the samples, so longer
  // data would wrap it.
  if (dataBytes > 0xFFFFFFFFull - 36u) {
    if (error) *error = "clip too long for a WAV file";
    return false;
  }
  std::vector<uint8_t> b;
  b.reserve(44 + static_cast<size_t>(dataBytes));
  PutTag(b, "RIFF");
  Put32(b, static_cast<uint32_t>(36u + dataBytes));
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, static_cast<uint16_t>(channels));
  Put32(b, rate);
  // Bytes per second: 48000 Hz stereo gives 48000 * 2 * 2 = 192000.
  Put32(b, rate * channels * 2u);
  Put16(b, static_cast<uint16_t>(channels * 2u));
  Put16(b, 16);
  PutTag(b, "data");
  Put32(b, static_cast<uint32_t>(dataBytes));
  for (size_t f = 0; f < clip.Frames(); ++f) {
    for (int c = 0; c < clip.Channels(); ++c) {
      // Clamping keeps the scaled value inside int16_t: 1.5 becomes 32767 and -1.5 becomes -32767.
      const float s = std::clamp(clip.Sample(f, c), -1.f, 1.f);
      Put16(b, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767.f))));
    }
  }
  FILE* fp = std::fopen(path.c_str(), "wb");
  if (!fp) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  const bool wrote = std::fwrite(b.data(), 1, b.size(), fp) == b.size();
  // Kept now because fclose may overwrite errno.
  const int writeErr = errno;
  // fclose flushes what is still buffered, so a full disk may show up only here.
  const bool closed = std::fclose(fp) == 0;
  if (!wrote || !closed) {
    if (error) *error = std::strerror(wrote ? errno : writeErr);
    return false;
  }
  return true;
}

int ExportAllSounds(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    Log::Error("cannot create " + dir + ": " + ec.message());
    // Without the directory, every sound counts as failed.
    return static_cast<int>(Synth::SoundNames().size());
  }
  int failed = 0;
  for (const std::string& name : Synth::SoundNames()) {
    auto clip = SoundBank::Get(name);
    const std::string path = (std::filesystem::path(dir) / (name + ".wav")).string();
    std::string err;
    if (!clip || !WriteWav16(*clip, path, &err)) {
      Log::Error("cannot write " + path + ": " + (clip ? err : "no clip"));
      ++failed;
    }
  }
  return failed;
}

}  // namespace engine

#pragma once
// Reads the current GL back buffer and writes it as a PNG.
#include <string>

namespace engine {

// The colour of the back buffer as tightly packed RGB rows, top row first.
bool ReadBackBuffer(int width, int height, std::string& rgb);
// False with `error` set when the pixels cannot be read or the file cannot be written.
bool WriteScreenshot(const std::string& path, int width, int height, std::string& error);

}  // namespace engine

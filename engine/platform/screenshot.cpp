#include "engine/platform/screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstring>

namespace engine {

bool ReadBackBuffer(int w, int h, std::string& rgb) {
  if (w <= 0 || h <= 0) return false;
  std::string raw(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, '\0');
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
  if (glGetError() != GL_NO_ERROR) return false;
  // GL rows start at the bottom; image files start at the top.
  rgb.resize(raw.size());
  const size_t row = static_cast<size_t>(w) * 3;
  for (int y = 0; y < h; ++y) {
    std::memcpy(rgb.data() + static_cast<size_t>(y) * row, raw.data() + static_cast<size_t>(h - 1 - y) * row,
                row);
  }
  return true;
}

bool WriteScreenshot(const std::string& path, int w, int h, std::string& error) {
  std::string rgb;
  if (!ReadBackBuffer(w, h, rgb)) {
    error = "cannot read the frame's pixels";
    return false;
  }
  if (!stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace engine

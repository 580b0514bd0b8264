#include "engine/platform/screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstring>

namespace engine {

bool ReadBackBuffer(int w, int h, std::string& rgb) {
  if (w <= 0 || h <= 0) return false;
  // RGBA is the one read format OpenGL ES guarantees; the alpha is dropped below.
  std::string raw(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, '\0');
  // Only this read's errors count. (On a GL ES context the desktop build of ImGui's backend
  // leaves an INVALID_ENUM from querying desktop-only state each frame.)
  while (glGetError() != GL_NO_ERROR) {
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // GL ES cannot read a multisampled frame directly: resolve it into a plain one first.
  GLint samples = 0;
  glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
  GLuint fbo = 0, rbo = 0;
  if (samples > 0) {
    // The resolve needs the window's own colour format (with or without alpha).
    GLint alphaBits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    glGenRenderbuffers(1, &rbo);
    glBindRenderbuffer(GL_RENDERBUFFER, rbo);
    glRenderbufferStorage(GL_RENDERBUFFER, alphaBits > 0 ? GL_RGBA8 : GL_RGB8, w, h);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbo);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
  }
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  const bool read = glGetError() == GL_NO_ERROR;
  if (samples > 0) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &rbo);
  }
  if (!read) return false;
  // GL rows start at the bottom; image files start at the top.
  rgb.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  for (int y = 0; y < h; ++y) {
    const char* src = raw.data() + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * 4;
    char* dst = rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 3;
    for (int x = 0; x < w; ++x) std::memcpy(dst + x * 3, src + x * 4, 3);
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

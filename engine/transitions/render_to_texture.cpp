/*
 * Captures what is drawn in the back buffer into a texture. For each capture the order is
 * PrepareCaptureTexture, BeginRenderToTexture, the drawing, then EndRenderToTexture, which must
 * get the same width and height as the begin call.
 */
#include "engine/transitions/render_to_texture.h"

#include <GL/gl.h>

#include <algorithm>

#include "engine/gpu/texture.h"

namespace zt::engine {

int CaptureSide(int side) {
  // Doubling stops at 2^30 because the next shift would overflow int; 600 gives 1024, while 512
  // stays 512.
  int power = 1;
  while (power < side && power < (1 << 30)) power <<= 1;
  return power;
}

bool CaptureNeedsAllocation(std::uint32_t width, std::uint32_t height, int width2, int height2) {
  return width != std::uint32_t(width2) || height != std::uint32_t(height2);
}

void PrepareCaptureTexture(TTexture& texture, const TCaptureTarget& target) {
  if (texture.isValid() && !CaptureNeedsAllocation(texture.mWidth, texture.mHeight, target.width2, target.height2)) {
    return;
  }
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  if (texture.isValid()) texture.deallocate();
  texture.allocate(std::uint32_t(target.width2), std::uint32_t(target.height2), 3, GL_LINEAR, GL_LINEAR, GL_CLAMP,
                   GL_UNSIGNED_BYTE, GL_RGB, true, 0);
  glBindTexture(GL_TEXTURE_2D, GLuint(bound));
}

void BeginRenderToTexture(int width, int height) {
  // OpenGL rejects a negative viewport size, hence the lower bound. The clear is not limited by
  // the viewport.
  glViewport(0, 0, std::max(width, 1), std::max(height, 1));
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void EndRenderToTexture(TTexture& texture, const TCaptureTarget& target, int width, int height) {
  // Without a valid texture the copy is skipped, but the viewport is still restored.
  if (texture.isValid()) {
    texture.bind();
    // Only the drawn rectangle: the rest of the power-of-two texture may lie
    // beyond the drawable, and the meshes never address it.
    const int w = std::clamp(width, 0, int(texture.mWidth));
    const int h = std::clamp(height, 0, int(texture.mHeight));
    if (w > 0 && h > 0) glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h);
  }
  glViewport(target.x, target.y, target.width, target.height);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace zt::engine

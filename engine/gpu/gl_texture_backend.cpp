/*
 * Passes texture operations straight to OpenGL on the current context. Apart from create and
 * destroy, the texture calls name no texture and act on the one bound last, so bind comes before
 * setting parameters or moving pixels.
 */
#include <GL/gl.h>

#include "engine/gpu/texture_backend.h"

namespace zt::engine {

std::uint32_t TGlTextureBackend::create() {
  GLuint name = 0;
  glGenTextures(1, &name);
  return name;
}

void TGlTextureBackend::destroy(std::uint32_t name) {
  if (name == 0) return;
  const GLuint names[1] = {name};
  glDeleteTextures(1, names);
}

void TGlTextureBackend::bind(std::uint32_t name) {
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, name);
}

void TGlTextureBackend::setParameter(std::uint32_t pname, std::int32_t value) {
  glTexParameteri(GL_TEXTURE_2D, pname, value);
}

void TGlTextureBackend::setUnpackAlignment(std::int32_t alignment) { glPixelStorei(GL_UNPACK_ALIGNMENT, alignment); }

// Reads data with the unpack alignment in force, so that has to match the row padding beforehand.
// The 0 after the height means no border.
void TGlTextureBackend::defineLevel(std::int32_t level, std::int32_t internalFormat, std::uint32_t width,
                                    std::uint32_t height, std::uint32_t format, std::uint32_t type,
                                    const void* data) {
  glTexImage2D(GL_TEXTURE_2D, level, internalFormat, GLsizei(width), GLsizei(height), 0, format, type, data);
}

// Overwrites texels from corner 0, 0 of a level that defineLevel or a copy has already given
// storage.
void TGlTextureBackend::uploadLevel(std::int32_t level, std::uint32_t width, std::uint32_t height,
                                    std::uint32_t format, std::uint32_t type, const void* data) {
  glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, GLsizei(width), GLsizei(height), format, type, data);
}

void TGlTextureBackend::copyFromReadBuffer(std::int32_t internalFormat, std::uint32_t width, std::uint32_t height) {
  glCopyTexImage2D(GL_TEXTURE_2D, 0, GLenum(internalFormat), 0, 0, GLsizei(width), GLsizei(height), 0);
}

void TGlTextureBackend::readLevel(std::int32_t level, std::uint32_t format, std::uint32_t type, void* data) {
  // Packs rows without padding: a row of three RGB byte texels takes 9 bytes, where the default
  // alignment of 4 would write 12.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, level, format, type, data);
}

std::uint32_t TGlTextureBackend::takeError() { return glGetError(); }

TTextureBackend& GlTextureBackend() {
  static TGlTextureBackend backend;
  return backend;
}

}  // namespace zt::engine

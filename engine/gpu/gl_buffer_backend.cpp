/*
 * Turns the buffer backend's calls into OpenGL calls on the current context. Calls beyond OpenGL
 * 1.1 go through the table that table() picks anew each time, while the limits, the array pointers
 * and the plain indexed draw use the core functions. The calls share the context's binding state:
 * create, upload and read leave their buffer bound, and the pointer and draw calls work on
 * whatever is bound when they run.
 */
#include "engine/gpu/gl_buffer_backend.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>

#include "engine/gpu/custom_vertex.h"
#include "engine/gpu/gl_extensions.h"

namespace zt::engine {

namespace {

GLenum glTarget(TBufferTarget target) {
  return target == TBufferTarget::Vertex ? GL_ARRAY_BUFFER_ARB : GL_ELEMENT_ARRAY_BUFFER_ARB;
}

// While a buffer object is bound, OpenGL reads the pointer arguments of array and element calls as
// byte offsets into it, so no memory is dereferenced at this address.
const void* byteOffset(std::size_t offset) { return reinterpret_cast<const void*>(std::uintptr_t(offset)); }

std::uint32_t readLimit(GLenum name) {
  // Starts at 0 because a failed query leaves the variable untouched. A negative answer also
  // becomes 0; converted directly, -1 would turn into 4294967295 and pass for a huge limit.
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value > 0 ? std::uint32_t(value) : 0;
}

}  // namespace

const gl::GlEntryPoints* TGlBufferBackend::table() const {
  const gl::GlEntryPoints* table = table_ != nullptr ? table_ : GLExtensions();
  return table != nullptr && table->complete() ? table : nullptr;
}

void TGlBufferBackend::queryLimits(std::uint32_t& maxIndices, std::uint32_t& maxVertices) {
  maxIndices = readLimit(GL_MAX_ELEMENTS_INDICES);
  maxVertices = readLimit(GL_MAX_ELEMENTS_VERTICES);
}

std::uint32_t TGlBufferBackend::create(TBufferTarget target, std::size_t bytes, const void* data,
                                       std::uint32_t usage) {
  const gl::GlEntryPoints* gl = table();
  if (gl == nullptr) return 0;
  GLuint name = 0;
  gl->glGenBuffersARB(1, &name);
  if (name == 0) return 0;
  gl->glBindBufferARB(glTarget(target), name);
  // Null data still reserves the given bytes, with undefined contents until an upload fills them.
  gl->glBufferDataARB(glTarget(target), GLsizeiptrARB(bytes), data, usage);
  return name;
}

void TGlBufferBackend::upload(TBufferTarget target, std::uint32_t name, std::size_t offset, std::size_t bytes,
                              const void* data) {
  const gl::GlEntryPoints* gl = table();
  if (gl == nullptr) return;
  gl->glBindBufferARB(glTarget(target), name);
  gl->glBufferSubDataARB(glTarget(target), GLintptrARB(offset), GLsizeiptrARB(bytes), data);
}

void TGlBufferBackend::read(TBufferTarget target, std::uint32_t name, std::size_t offset, std::size_t bytes,
                            void* data) {
  const gl::GlEntryPoints* gl = table();
  if (gl == nullptr) return;
  gl->glBindBufferARB(glTarget(target), name);
  gl->glGetBufferSubDataARB(glTarget(target), GLintptrARB(offset), GLsizeiptrARB(bytes), data);
}

void TGlBufferBackend::bind(TBufferTarget target, std::uint32_t name) {
  const gl::GlEntryPoints* gl = table();
  if (gl == nullptr) return;
  gl->glBindBufferARB(glTarget(target), name);
}

void TGlBufferBackend::destroy(std::uint32_t name) {
  const gl::GlEntryPoints* gl = table();
  if (gl == nullptr || name == 0) return;
  const GLuint names[1] = {name};
  gl->glDeleteBuffersARB(1, names);
}

void TGlBufferBackend::setVertexPointers() {
  const gl::GlEntryPoints* gl = table();
  if (gl == nullptr) return;
  constexpr GLsizei kStride = GLsizei(kVertexStride);
  // Each pointer call records the buffer bound to the array target at that moment, so the vertex
  // buffer must be bound before this method runs.
  glVertexPointer(3, GL_FLOAT, kStride, byteOffset(kVertexPositionOffset));
  glNormalPointer(GL_FLOAT, kStride, byteOffset(kVertexNormalOffset));
  gl->glClientActiveTexture(GL_TEXTURE0);
  glTexCoordPointer(2, GL_FLOAT, kStride, byteOffset(kVertexTexCoordOffset));
  gl->glClientActiveTexture(GL_TEXTURE1);
  glTexCoordPointer(2, GL_FLOAT, kStride, byteOffset(kVertexTexCoord2Offset));
  // glTexCoordPointer acts on the selected client unit; going back to unit 0 keeps later texture
  // coordinate calls from changing unit 1.
  gl->glClientActiveTexture(GL_TEXTURE0);
  glColorPointer(4, GL_FLOAT, kStride, byteOffset(kVertexColorOffset));
}

void TGlBufferBackend::drawRange(std::uint32_t mode, std::uint32_t start, std::uint32_t end, std::size_t count,
                                 std::size_t indexOffset) {
  const gl::GlEntryPoints* gl = table();
  if (gl == nullptr) return;
  gl->glDrawRangeElements(mode, start, end, GLsizei(count), GL_UNSIGNED_SHORT, byteOffset(indexOffset));
}

void TGlBufferBackend::draw(std::uint32_t mode, std::size_t count, std::size_t indexOffset) {
  if (table() == nullptr) return;
  glDrawElements(mode, GLsizei(count), GL_UNSIGNED_SHORT, byteOffset(indexOffset));
}

}  // namespace zt::engine

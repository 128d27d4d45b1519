#pragma once
// The OpenGL entry points beyond version 1.1 that the renderer calls, fetched
// through a context provider once its context is current on the calling
// thread.
//
// A window system may hand out an address for any name (the GL dispatch
// library makes stubs on demand), so an entry point counts as present only
// when it has an address AND the context reports the version or extension
// that defines it. A missing entry point keeps nullptr and is reported by
// name; callers test complete() and never call a null pointer.

#include <GL/gl.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gl/context_provider.h"

namespace zt::gl {

// What defines an entry point: a desktop OpenGL version or an extension.
enum class GlNeed {
  Version12,
  Version13,
  Version14,
  Version20,
  ArbMultitexture,
  ArbVertexBufferObject,
  ExtFramebufferObject,
};

// X(return type, name, parameter list, need), in the order they are fetched.
// clang-format off
#define ZT_GL_ENTRY_POINTS(X) \
  X(void, glActiveTextureARB, (GLenum texture), ArbMultitexture) \
  X(void, glBindBufferARB, (GLenum target, GLuint buffer), ArbVertexBufferObject) \
  X(void, glDeleteBuffersARB, (GLsizei n, const GLuint* buffers), ArbVertexBufferObject) \
  X(void, glGenBuffersARB, (GLsizei n, GLuint* buffers), ArbVertexBufferObject) \
  X(GLboolean, glIsBufferARB, (GLuint buffer), ArbVertexBufferObject) \
  X(void, glBufferDataARB, \
    (GLenum target, GLsizeiptrARB size, const void* data, GLenum usage), ArbVertexBufferObject) \
  X(void, glBufferSubDataARB, \
    (GLenum target, GLintptrARB offset, GLsizeiptrARB size, const void* data), ArbVertexBufferObject) \
  X(void, glGetBufferSubDataARB, \
    (GLenum target, GLintptrARB offset, GLsizeiptrARB size, void* data), ArbVertexBufferObject) \
  X(void*, glMapBufferARB, (GLenum target, GLenum access), ArbVertexBufferObject) \
  X(GLboolean, glUnmapBufferARB, (GLenum target), ArbVertexBufferObject) \
  X(void, glGetBufferParameterivARB, (GLenum target, GLenum pname, GLint* params), ArbVertexBufferObject) \
  X(void, glGetBufferPointervARB, (GLenum target, GLenum pname, void** params), ArbVertexBufferObject) \
  X(void, glDrawRangeElements, \
    (GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, const void* indices), Version12) \
  X(void, glClientActiveTexture, (GLenum texture), Version13) \
  X(void, glSecondaryColor3f, (GLfloat red, GLfloat green, GLfloat blue), Version14) \
  X(GLboolean, glIsRenderbufferEXT, (GLuint renderbuffer), ExtFramebufferObject) \
  X(void, glBindRenderbufferEXT, (GLenum target, GLuint renderbuffer), ExtFramebufferObject) \
  X(void, glDeleteRenderbuffersEXT, (GLsizei n, const GLuint* renderbuffers), ExtFramebufferObject) \
  X(void, glGenRenderbuffersEXT, (GLsizei n, GLuint* renderbuffers), ExtFramebufferObject) \
  X(void, glRenderbufferStorageEXT, \
    (GLenum target, GLenum internalformat, GLsizei width, GLsizei height), ExtFramebufferObject) \
  X(void, glGetRenderbufferParameterivEXT, \
    (GLenum target, GLenum pname, GLint* params), ExtFramebufferObject) \
  X(GLboolean, glIsFramebufferEXT, (GLuint framebuffer), ExtFramebufferObject) \
  X(void, glBindFramebufferEXT, (GLenum target, GLuint framebuffer), ExtFramebufferObject) \
  X(void, glDeleteFramebuffersEXT, (GLsizei n, const GLuint* framebuffers), ExtFramebufferObject) \
  X(void, glGenFramebuffersEXT, (GLsizei n, GLuint* framebuffers), ExtFramebufferObject) \
  X(GLenum, glCheckFramebufferStatusEXT, (GLenum target), ExtFramebufferObject) \
  X(void, glFramebufferTexture1DEXT, \
    (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level), ExtFramebufferObject) \
  X(void, glFramebufferTexture2DEXT, \
    (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level), ExtFramebufferObject) \
  X(void, glFramebufferTexture3DEXT, \
    (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level, GLint zoffset), \
    ExtFramebufferObject) \
  X(void, glFramebufferRenderbufferEXT, \
    (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer), \
    ExtFramebufferObject) \
  X(void, glGetFramebufferAttachmentParameterivEXT, \
    (GLenum target, GLenum attachment, GLenum pname, GLint* params), ExtFramebufferObject) \
  X(void, glGenerateMipmapEXT, (GLenum target), ExtFramebufferObject) \
  X(void, glDrawBuffers, (GLsizei n, const GLenum* bufs), Version20)
// clang-format on

struct GlVersion {
  int major = 0;
  int minor = 0;
  bool es = false;  // an OpenGL ES context: no desktop version counts
  bool atLeast(int aMajor, int aMinor) const {
    return !es && (major > aMajor || (major == aMajor && minor >= aMinor));
  }
};

// "4.5 (Compatibility Profile) Mesa 22.3.6" -> 4.5; "OpenGL ES-CM 1.1 Mesa" ->
// ES 1.1; anything unreadable -> 0.0.
GlVersion parseGlVersion(std::string_view version);

// Whether a space-separated extension list holds `name` as a whole word.
bool hasGlExtension(std::string_view list, std::string_view name);

// The identification strings of the current context.
struct GlInfo {
  bool available = false;  // glGetString was reached and answered a version
  std::string vendor;
  std::string renderer;
  std::string version;
  std::string extensions;
  GlVersion parsed;

  bool meets(GlNeed need) const;
  // "vendor / renderer / version" for error reports.
  std::string description() const;
};

GlInfo readGlInfo(const ContextProvider& provider);

inline constexpr std::size_t kGlEntryPointCount = 33;
#define ZT_GL_ENTRY_POINT_COUNT(ret, name, params, need) +1
static_assert(0 ZT_GL_ENTRY_POINTS(ZT_GL_ENTRY_POINT_COUNT) == kGlEntryPointCount);
#undef ZT_GL_ENTRY_POINT_COUNT

struct GlEntryPoints {
#define ZT_GL_ENTRY_POINT_MEMBER(ret, name, params, need) ret(GLAPIENTRY* name) params = nullptr;
  ZT_GL_ENTRY_POINTS(ZT_GL_ENTRY_POINT_MEMBER)
#undef ZT_GL_ENTRY_POINT_MEMBER

  // Fetches every entry point through the provider, whose context must be
  // current on the calling thread. Returns the names that are missing, in
  // fetch order (empty when all are present). When the context cannot even
  // be asked for its version, "glGetString" leads the list and every entry
  // point is missing.
  std::vector<std::string> load(const ContextProvider& provider);

  // Every pointer is set.
  bool complete() const;

  static const std::array<const char*, kGlEntryPointCount>& names();
};

}  // namespace zt::gl

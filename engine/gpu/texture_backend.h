#pragma once
// What a texture needs of the GPU: 2D texture objects, their parameters and
// levels. The GL implementation is TGlTextureBackend; tests use a recording
// fake. Every call is made on the render thread with its context current and
// acts on the texture bound last.

#include <cstdint>

namespace zt::engine {

class TTextureBackend {
 public:
  virtual ~TTextureBackend() = default;

  // glGenTextures / glDeleteTextures.
  virtual std::uint32_t create() = 0;
  virtual void destroy(std::uint32_t name) = 0;
  // glEnable(GL_TEXTURE_2D) and glBindTexture (0 binds none).
  virtual void bind(std::uint32_t name) = 0;
  // glTexParameteri of the bound texture.
  virtual void setParameter(std::uint32_t pname, std::int32_t value) = 0;
  // GL_UNPACK_ALIGNMENT.
  virtual void setUnpackAlignment(std::int32_t alignment) = 0;
  // glTexImage2D: defines a level (data may be null: contents undefined).
  virtual void defineLevel(std::int32_t level, std::int32_t internalFormat, std::uint32_t width,
                           std::uint32_t height, std::uint32_t format, std::uint32_t type, const void* data) = 0;
  // glTexSubImage2D of a whole level.
  virtual void uploadLevel(std::int32_t level, std::uint32_t width, std::uint32_t height, std::uint32_t format,
                           std::uint32_t type, const void* data) = 0;
  // glCopyTexImage2D of level 0 from the lower-left corner of the read buffer.
  virtual void copyFromReadBuffer(std::int32_t internalFormat, std::uint32_t width, std::uint32_t height) = 0;
  // glGetTexImage with a pack alignment of 1.
  virtual void readLevel(std::int32_t level, std::uint32_t format, std::uint32_t type, void* data) = 0;
  // glGetError: the oldest recorded error, 0 when none.
  virtual std::uint32_t takeError() = 0;
};

class TGlTextureBackend final : public TTextureBackend {
 public:
  std::uint32_t create() override;
  void destroy(std::uint32_t name) override;
  void bind(std::uint32_t name) override;
  void setParameter(std::uint32_t pname, std::int32_t value) override;
  void setUnpackAlignment(std::int32_t alignment) override;
  void defineLevel(std::int32_t level, std::int32_t internalFormat, std::uint32_t width, std::uint32_t height,
                   std::uint32_t format, std::uint32_t type, const void* data) override;
  void uploadLevel(std::int32_t level, std::uint32_t width, std::uint32_t height, std::uint32_t format,
                   std::uint32_t type, const void* data) override;
  void copyFromReadBuffer(std::int32_t internalFormat, std::uint32_t width, std::uint32_t height) override;
  void readLevel(std::int32_t level, std::uint32_t format, std::uint32_t type, void* data) override;
  std::uint32_t takeError() override;
};

// The one OpenGL texture backend of the process (it holds no state).
TTextureBackend& GlTextureBackend();

}  // namespace zt::engine

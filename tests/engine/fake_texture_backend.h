/*
 * Simulates texture objects behind TTextureBackend, with public state that tests read and set
 * directly. bind selects a name, and the parameter and level calls then act on that texture
 * through current(). defineLevel fixes a level's size, uploadLevel refills a level of the same
 * size, and readLevel gives the stored bytes back. Nothing here locks, so calls from several
 * threads need ordering by the caller.
 */
#pragma once
// A texture backend that keeps the state of every texture in memory: its
// parameters and, per level, the size, formats and the bytes last uploaded.
// Errors can be queued to be reported by takeError.

#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "engine/gpu/texture.h"
#include "engine/gpu/texture_backend.h"

namespace zt::engine::testing {

class FakeTextureBackend final : public TTextureBackend {
 public:
  struct Level {
    std::uint32_t width = 0, height = 0;
    std::int32_t internalFormat = 0;
    std::uint32_t format = 0, type = 0;
    std::vector<std::uint8_t> bytes;  // empty while undefined
    // Counts accepted uploadLevel calls since the level was last defined; data passed to
    // defineLevel is not counted.
    int uploads = 0;
  };
  struct Texture {
    std::map<std::uint32_t, std::int32_t> parameters;
    std::map<std::int32_t, Level> levels;
  };

  std::uint32_t create() override {
    const std::uint32_t name = next_++;
    // The lookup itself inserts the entry, so a texture is listed before it is first bound.
    textures[name];
    return name;
  }
  void destroy(std::uint32_t name) override {
    ++deletes;
    textures.erase(name);
  }
  void bind(std::uint32_t name) override { bound = name; }
  void setParameter(std::uint32_t pname, std::int32_t value) override { current().parameters[pname] = value; }
  void setUnpackAlignment(std::int32_t alignment) override { unpackAlignment = alignment; }
  void defineLevel(std::int32_t level, std::int32_t internalFormat, std::uint32_t width, std::uint32_t height,
                   std::uint32_t format, std::uint32_t type, const void* data) override {
    // The error is only queued; the level is still defined below.
    if (defineError != 0) errors.push_back(defineError);
    Level& l = current().levels[level];
    // Replaces the whole level: earlier bytes are dropped and the upload count restarts at 0.
    l = Level{width, height, internalFormat, format, type, {}, 0};
    if (data != nullptr) {
      l.bytes.assign(bytes(width, height, format, type), 0);
      copy(l, data);
    }
  }
  void uploadLevel(std::int32_t level, std::uint32_t width, std::uint32_t height, std::uint32_t format,
                   std::uint32_t type, const void* data) override {
    auto& levels = current().levels;
    auto it = levels.find(level);
    // A refused upload leaves the level's bytes and count alone.
    if (it == levels.end() || it->second.width != width || it->second.height != height) {
      errors.push_back(0x0501);  // GL_INVALID_VALUE
      return;
    }
    it->second.bytes.assign(bytes(width, height, format, type), 0);
    copy(it->second, data);
    ++it->second.uploads;
  }
  void copyFromReadBuffer(std::int32_t internalFormat, std::uint32_t width, std::uint32_t height) override {
    // Only the request is recorded; no level is defined or filled.
    copies.push_back({internalFormat, width, height});
  }
  void readLevel(std::int32_t level, std::uint32_t, std::uint32_t, void* data) override {
    const Level& l = current().levels[level];
    // Copies the whole stored level whatever size was asked for, so data must have room for it. An
    // empty level leaves data untouched.
    if (!l.bytes.empty()) std::memcpy(data, l.bytes.data(), l.bytes.size());
  }
  std::uint32_t takeError() override {
    // Errors come out oldest first, one per call, and 0 ends a draining loop.
    if (errors.empty()) return 0;
    const std::uint32_t e = errors.front();
    errors.pop_front();
    return e;
  }

  struct Copy {
    std::int32_t internalFormat;
    std::uint32_t width, height;
  };

  std::map<std::uint32_t, Texture> textures;
  std::uint32_t bound = 0;
  std::int32_t unpackAlignment = 4;
  std::deque<std::uint32_t> errors;
  std::uint32_t defineError = 0;  // raised by every defineLevel when not 0
  std::vector<Copy> copies;
  int deletes = 0;

 private:
  // Inserts a missing entry, so calls with nothing bound act on textures[0].
  Texture& current() { return textures[bound]; }
  // Counts rows without padding, whatever unpackAlignment says. With one-byte components, 16 x 8
  // takes 128 bytes as GL_ALPHA, 384 as GL_RGB and 512 for formats not listed here.
  static std::size_t bytes(std::uint32_t w, std::uint32_t h, std::uint32_t format, std::uint32_t type) {
    std::size_t components = 4;
    if (format == 0x1906) components = 1;                       // GL_ALPHA
    if (format == 0x80E0 || format == 0x1907) components = 3;  // GL_BGR, GL_RGB
    return std::size_t(w) * h * components * TextureComponentBytes(type);
  }
  // The length comes from the destination, so bytes must be sized first.
  static void copy(Level& l, const void* data) { std::memcpy(l.bytes.data(), data, l.bytes.size()); }

  std::uint32_t next_ = 1;
};

}  // namespace zt::engine::testing

#include "platform/audio/ffmpeg/ffmpeg_library.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace zt::audio {

namespace ff {

#define ZT_FFMPEG_DEFINE(name) decltype(&::name) name = nullptr;
ZT_FFMPEG_FUNCTIONS(ZT_FFMPEG_DEFINE)
#undef ZT_FFMPEG_DEFINE

}  // namespace ff

namespace {

using zt::platform::ErrorKind;
using zt::platform::Status;

#define ZT_SONAME(library, major) "lib" library ".so." AV_STRINGIFY(major)

// The libraries the headers were built against, those needed first first.
constexpr const char* kLibraries[] = {
    ZT_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR), ZT_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
    ZT_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR), ZT_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR)};

#undef ZT_SONAME

Status open() {
  void* handles[std::size(kLibraries)] = {};
  for (std::size_t i = 0; i < std::size(kLibraries); ++i) {
    // Kept open for the rest of the process.
    handles[i] = ::dlopen(kLibraries[i], RTLD_NOW | RTLD_LOCAL);
    if (handles[i] == nullptr) {
      const char* why = ::dlerror();
      return Status::failure(ErrorKind::Failed, std::string("FFmpeg could not be loaded: ") +
                                                    (why != nullptr ? why : kLibraries[i]));
    }
  }
  auto find = [&handles](const char* name) -> void* {
    for (void* handle : handles) {
      if (void* found = ::dlsym(handle, name)) return found;
    }
    return nullptr;
  };
  std::string missing;
#define ZT_FFMPEG_FIND(name)                                         \
  if (void* found = find(#name)) {                                   \
    ff::name = reinterpret_cast<decltype(ff::name)>(found);          \
  } else {                                                           \
    missing += missing.empty() ? #name : ", " #name;                 \
  }
  ZT_FFMPEG_FUNCTIONS(ZT_FFMPEG_FIND)
#undef ZT_FFMPEG_FIND
  if (!missing.empty()) return Status::failure(ErrorKind::Failed, "FFmpeg's libraries lack " + missing);
  return Status::success();
}

}  // namespace

Status loadFfmpeg() {
  static const Status opened = open();
  return opened;
}

}  // namespace zt::audio

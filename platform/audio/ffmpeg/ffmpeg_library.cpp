#include "platform/audio/ffmpeg/ffmpeg_library.h"

#include <string>

#include "platform/audio/loaded_libraries.h"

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
  static LoadedLibraries libraries;
  if (Status opened = libraries.open({kLibraries[0], kLibraries[1], kLibraries[2], kLibraries[3]}); !opened.ok())
    return Status::failure(opened.kind, "FFmpeg: " + opened.message);
  std::string missing;
#define ZT_FFMPEG_FIND(name) ZT_FIND_LIBRARY_FUNCTION(libraries, ff, name, missing)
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

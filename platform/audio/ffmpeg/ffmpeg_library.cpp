/*
 * Defines a null pointer for each listed FFmpeg function and has all of them filled from the
 * shared libraries at the first loadFfmpeg(), so a call through ff:: is valid only after that has
 * succeeded.
 */
#include "platform/audio/ffmpeg/ffmpeg_library.h"

#include <string>

#include "platform/shell/loaded_libraries.h"

namespace zt::audio {

namespace ff {

#define ZT_FFMPEG_DEFINE(name) decltype(&::name) name = nullptr;
ZT_FFMPEG_FUNCTIONS(ZT_FFMPEG_DEFINE)
#undef ZT_FFMPEG_DEFINE

}  // namespace ff

namespace {

using zt::platform::Status;

// AV_STRINGIFY expands the version macro before quoting it: a major of 59 gives "libavutil.so.59".
#define ZT_SONAME(library, major) "lib" library ".so." AV_STRINGIFY(major)

// The libraries the headers were built against, those needed first first.
constexpr const char* kLibraries[] = {
    ZT_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR), ZT_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
    ZT_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR), ZT_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR)};

#undef ZT_SONAME

Status open() {
#define ZT_FFMPEG_SLOT(name) ZT_LIBRARY_FUNCTION(ff, name)
  return zt::platform::loadLibraryFunctions("FFmpeg", {kLibraries[0], kLibraries[1], kLibraries[2], kLibraries[3]},
                                            {ZT_FFMPEG_FUNCTIONS(ZT_FFMPEG_SLOT)});
#undef ZT_FFMPEG_SLOT
}

}  // namespace

Status loadFfmpeg() {
  // The static is initialised once even when threads race here, and a failure is kept: later calls
  // return it without a new attempt.
  static const Status opened = open();
  return opened;
}

}  // namespace zt::audio

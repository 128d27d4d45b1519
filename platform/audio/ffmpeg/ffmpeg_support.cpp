/*
 * Turns error codes into text and silences the log; both load the libraries first, because the
 * ff:: pointers are null until then.
 */
#include "platform/audio/ffmpeg/ffmpeg_support.h"

#include "platform/audio/ffmpeg/ffmpeg_library.h"

#include <mutex>

namespace zt::audio {

std::string avErrorText(int error) {
  if (!loadFfmpeg().ok()) return "FFmpeg error " + std::to_string(error);
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  ff::av_strerror(error, text, sizeof text);
  return text;
}

void quietFfmpegLog() {
  static std::once_flag quiet;
  std::call_once(quiet, [] {
    if (loadFfmpeg().ok()) ff::av_log_set_level(AV_LOG_QUIET);
  });
}

}  // namespace zt::audio

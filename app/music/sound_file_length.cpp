/*
 * Asks the decoder for the file's frame count and converts it; the decoder object lives only for
 * the call.
 */
#include "app/music/sound_file_length.h"

#include <memory>

#include "platform/audio/audio_format.h"
#include "platform/audio/ffmpeg/ffmpeg_source.h"

namespace zt::app {

std::int64_t SoundFileLengthMs(const std::string& FileName) {
  std::unique_ptr<audio::PcmSource> source;
  if (!audio::openAudioFile(FileName, source).ok() || !source) return 0;
  return audio::framesToMs(source->lengthFrames());
}

}  // namespace zt::app

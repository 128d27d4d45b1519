/*
 * Forwards both backend calls unchanged, output to the shared SDL device and files to FFmpeg, and
 * keeps no state of its own.
 */
#include "platform/audio/device/system_audio.h"

#include "platform/audio/device/sdl_output.h"
#include "platform/audio/ffmpeg/ffmpeg_source.h"

namespace zt::audio {

zt::platform::Status SystemAudio::acquireOutput(std::shared_ptr<Mixer>& mixer) { return acquireSdlOutput(mixer); }

zt::platform::Status SystemAudio::openSource(const std::string& path, std::unique_ptr<PcmSource>& source) {
  return openAudioFile(path, source);
}

}  // namespace zt::audio

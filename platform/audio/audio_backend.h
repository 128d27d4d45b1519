#pragma once
// What a player needs of the sound system: an output to mix into and a way
// to turn a file into frames. The program's backend plays through the sound
// device and decodes with FFmpeg (platform/audio/device); tests hand a null
// output (null_output.h) and synthetic or decoded sources.

#include <memory>
#include <string>

#include "platform/audio/mixer.h"
#include "platform/audio/pcm_source.h"
#include "platform/shell/status.h"

namespace zt::audio {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // The shared output's mixer; every caller shares one output, which stays
  // open while any of them holds its pointer. A failure (no sound device)
  // says why.
  virtual zt::platform::Status acquireOutput(std::shared_ptr<Mixer>& mixer) = 0;
  // Opens a sound file as frames of the program's format.
  virtual zt::platform::Status openSource(const std::string& path, std::unique_ptr<PcmSource>& source) = 0;
};

}  // namespace zt::audio

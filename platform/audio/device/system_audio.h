#pragma once
// The program's sound: the shared SDL device and FFmpeg's decoders.

#include "platform/audio/audio_backend.h"

namespace zt::audio {

class SystemAudio final : public AudioBackend {
 public:
  zt::platform::Status acquireOutput(std::shared_ptr<Mixer>& mixer) override;
  zt::platform::Status openSource(const std::string& path, std::unique_ptr<PcmSource>& source) override;
};

}  // namespace zt::audio

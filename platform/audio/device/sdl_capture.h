#pragma once
// Capture devices through SDL2: the default microphone (-1) or the n-th
// capture device SDL lists, opened in exactly the format asked (SDL converts
// when the hardware has another), delivering SDL's buffers from SDL's audio
// thread. SDL's environment picks the driver: with SDL_AUDIODRIVER=disk the
// "microphone" is the raw PCM file named by SDL_DISKAUDIOFILEIN, in the
// opened format, followed by silence once it ends.
//
// One device at a time per object; SDL's audio part is started by open()
// and let go by close().

#include "platform/audio/capture_backend.h"

namespace zt::audio {

class SdlCapture : public CaptureBackend {
 public:
  SdlCapture() = default;
  ~SdlCapture() override;
  SdlCapture(const SdlCapture&) = delete;
  SdlCapture& operator=(const SdlCapture&) = delete;

  // The capture devices SDL lists; 0 when SDL's audio cannot start at all.
  // A driver that only has a default device counts as one.
  int deviceCount() override;
  [[nodiscard]] zt::platform::Status open(int device, const CaptureFormat& format, std::size_t bufferBytes,
                                          CaptureSink* sink) override;
  void close() override;
  bool lost() override;

 private:
  unsigned id_ = 0;  // SDL_AudioDeviceID
  CaptureSink* sink_ = nullptr;
};

}  // namespace zt::audio

#pragma once
// One sound as a stream of frames in the program's format (audio_format.h):
// a decoded file or synthetic samples. A source is used by one thread at a
// time (the mixer calls it under its lock).

#include <cstddef>
#include <cstdint>

#include "platform/shell/status.h"

namespace zt::audio {

class PcmSource {
 public:
  virtual ~PcmSource() = default;

  // The exact number of frames the source gives from start to end.
  virtual std::int64_t lengthFrames() const = 0;
  // Moves to `frame` (held to 0 .. lengthFrames()); the next read starts on
  // exactly that frame.
  virtual zt::platform::Status seek(std::int64_t frame) = 0;
  // Writes up to `frames` interleaved frames to `out` and returns how many;
  // fewer only at the end of the source, 0 after it.
  virtual std::size_t read(float* out, std::size_t frames) = 0;
};

}  // namespace zt::audio

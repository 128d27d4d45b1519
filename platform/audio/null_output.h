#pragma once
// An output without a device, for tests and benchmarks: its clock moves only
// when it is told to, and each move mixes exactly that much sound on the
// caller's thread.
//
//   NullOutput output;                 // the mixer lives as long as any user
//   output.advanceMs(55);              // mixes 55 ms, syncs go to the sync thread
//   output.mixer()->syncThread().waitIdle(...);

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/shell/status.h"

namespace zt::audio {

class NullOutput {
 public:
  NullOutput();

  // Mixes `frames` frames; with `out` they are written there (2 floats per
  // frame), otherwise they are thrown away.
  void render(std::int64_t frames, float* out = nullptr);
  // Moves the clock on by `ms` (rounded to frames), mixing on the way in
  // chunks of at most `chunkFrames`.
  void advanceMs(std::int64_t ms, std::int64_t chunkFrames = 4096);
  std::int64_t framesPlayed() const { return frames_; }
  std::int64_t nowMs() const;

  const std::shared_ptr<Mixer>& mixer() const { return mixer_; }
  // While false, acquiring the output fails as where no sound device exists.
  void setAvailable(bool available) { available_ = available; }
  zt::platform::Status acquire(std::shared_ptr<Mixer>& mixer) const;

 private:
  std::shared_ptr<Mixer> mixer_;
  std::vector<float> scratch_;
  std::int64_t frames_ = 0;
  bool available_ = true;
};

}  // namespace zt::audio

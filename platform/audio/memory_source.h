#pragma once
// A source over frames held in memory: synthetic sound for tests and
// benchmarks, without any decoder.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/pcm_source.h"

namespace zt::audio {

class MemorySource final : public PcmSource {
 public:
  // `samples` holds interleaved frames (two floats each); a last odd float is
  // dropped.
  explicit MemorySource(std::vector<float> samples);

  std::int64_t lengthFrames() const override { return length_; }
  zt::platform::Status seek(std::int64_t frame) override;
  std::size_t read(float* out, std::size_t frames) override;

 private:
  std::vector<float> samples_;
  std::int64_t length_;
  std::int64_t position_ = 0;
};

// `frames` frames of a sine of `hertz` at `amplitude` on both channels,
// computed as they are read: long sounds cost nothing until played.
class SineSource final : public PcmSource {
 public:
  explicit SineSource(std::int64_t frames, double hertz = 440.0, float amplitude = 0.5f);

  std::int64_t lengthFrames() const override { return length_; }
  zt::platform::Status seek(std::int64_t frame) override;
  std::size_t read(float* out, std::size_t frames) override;

 private:
  std::int64_t length_;
  double step_;
  float amplitude_;
  std::int64_t position_ = 0;
};

}  // namespace zt::audio

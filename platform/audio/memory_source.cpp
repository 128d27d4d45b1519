#include "platform/audio/memory_source.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/audio/audio_format.h"

namespace zt::audio {

MemorySource::MemorySource(std::vector<float> samples)
    : samples_(std::move(samples)), length_(static_cast<std::int64_t>(samples_.size() / kChannels)) {}

std::unique_ptr<MemorySource> MemorySource::sine(std::int64_t frames, double hertz, float amplitude) {
  std::vector<float> samples(static_cast<std::size_t>(std::max<std::int64_t>(frames, 0)) * kChannels);
  // A rotating phasor, renormalised now and then: long sines cost little.
  const double step = 2.0 * std::numbers::pi * hertz / kSampleRate;
  const double c = std::cos(step), s = std::sin(step);
  double x = 1.0, y = 0.0;
  for (std::size_t i = 0; i < samples.size() / kChannels; ++i) {
    const float v = amplitude * static_cast<float>(y);
    samples[i * kChannels] = v;
    samples[i * kChannels + 1] = v;
    const double nx = x * c - y * s;
    y = x * s + y * c;
    x = nx;
    if (i % 4096 == 4095) {
      const double r = std::sqrt(x * x + y * y);
      x /= r;
      y /= r;
    }
  }
  return std::make_unique<MemorySource>(std::move(samples));
}

zt::platform::Status MemorySource::seek(std::int64_t frame) {
  position_ = std::clamp<std::int64_t>(frame, 0, length_);
  return zt::platform::Status::success();
}

std::size_t MemorySource::read(float* out, std::size_t frames) {
  const auto n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(frames), length_ - position_));
  if (n == 0) return 0;
  std::memcpy(out, samples_.data() + position_ * kChannels, n * kChannels * sizeof(float));
  position_ += static_cast<std::int64_t>(n);
  return n;
}

}  // namespace zt::audio

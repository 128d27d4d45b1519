/*
 * Two sources that hand out interleaved float frames: one copies them from a vector, the other
 * computes a sine. Both keep a frame position that seek() clamps to the length and read()
 * advances.
 */
#include "platform/audio/memory_source.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/audio/audio_format.h"

namespace zt::audio {

// The length is taken from samples_ after the move, so samples_ must be declared before length_.
MemorySource::MemorySource(std::vector<float> samples)
    : samples_(std::move(samples)), length_(static_cast<std::int64_t>(samples_.size() / kChannels)) {}

zt::platform::Status MemorySource::seek(std::int64_t frame) {
  position_ = std::clamp<std::int64_t>(frame, 0, length_);
  return zt::platform::Status::success();
}

// Gives at most what is left: with 10 frames to go, a request for 32 returns 10 and the next
// returns 0.
std::size_t MemorySource::read(float* out, std::size_t frames) {
  const auto n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(frames), length_ - position_));
  if (n == 0) return 0;
  std::memcpy(out, samples_.data() + position_ * kChannels, n * kChannels * sizeof(float));
  position_ += static_cast<std::int64_t>(n);
  return n;
}

SineSource::SineSource(std::int64_t frames, double hertz, float amplitude)
    : length_(std::max<std::int64_t>(frames, 0)),
      step_(2.0 * std::numbers::pi * hertz / kSampleRate),
      amplitude_(amplitude) {}

zt::platform::Status SineSource::seek(std::int64_t frame) {
  position_ = std::clamp<std::int64_t>(frame, 0, length_);
  return zt::platform::Status::success();
}

std::size_t SineSource::read(float* out, std::size_t frames) {
  const auto n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(frames), length_ - position_));
  for (std::size_t i = 0; i < n; ++i) {
    // The phase comes from the absolute frame, so the wave runs on unbroken between reads and
    // after a seek.
    const float v = amplitude_ * static_cast<float>(std::sin(step_ * double(position_ + std::int64_t(i))));
    out[i * kChannels] = v;
    out[i * kChannels + 1] = v;
  }
  position_ += static_cast<std::int64_t>(n);
  return n;
}

}  // namespace zt::audio

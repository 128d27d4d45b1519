/*
 * Drives a mixer from a frame counter instead of a device. Time steps become frame counts, which
 * pass in chunks through render, where the counter grows; the millisecond clock is derived from
 * that counter.
 */
#include "platform/audio/null_output.h"

#include <algorithm>

#include "platform/audio/audio_format.h"

namespace zt::audio {

NullOutput::NullOutput() : mixer_(std::make_shared<Mixer>()) {}

void NullOutput::render(std::int64_t frames, float* out) {
  if (frames <= 0) return;
  if (out) {
    mixer_->mix(out, static_cast<std::size_t>(frames));
  } else {
    if (scratch_.size() < static_cast<std::size_t>(frames) * kChannels) scratch_.resize(frames * kChannels);
    mixer_->mix(scratch_.data(), static_cast<std::size_t>(frames));
  }
  frames_ += frames;
}

void NullOutput::advanceMs(std::int64_t ms, std::int64_t chunkFrames) {
  std::int64_t left = msToFrames(framesToMs(frames_) + std::max<std::int64_t>(ms, 0)) - frames_;
  // A chunk of 0 would leave the loop below without progress.
  chunkFrames = std::max<std::int64_t>(chunkFrames, 1);
  while (left > 0) {
    // 10000 frames left in chunks of 4096 go as 4096, 4096 and 1808.
    const std::int64_t n = std::min(left, chunkFrames);
    render(n);
    left -= n;
  }
}

std::int64_t NullOutput::nowMs() const { return framesToMs(frames_); }

zt::platform::Status NullOutput::acquire(std::shared_ptr<Mixer>& mixer) const {
  if (!available_) {
    mixer.reset();
    return zt::platform::Status::failure(zt::platform::ErrorKind::Failed, "no sound device");
  }
  mixer = mixer_;
  return zt::platform::Status::success();
}

}  // namespace zt::audio

#include "engine/base/playback_clock.h"

#include <chrono>

namespace zt::engine {

namespace {

class SteadyTicks final : public TTickSource {
 public:
  std::int64_t now() const override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  std::int64_t ticksPerSecond() const override { return 1'000'000'000; }
};

}  // namespace

std::array<std::atomic<TMyTimer*>, kGpuSlotCount> GpuTimers{};

std::shared_ptr<const TTickSource> SteadyTickSource() {
  static const std::shared_ptr<const TTickSource> source = std::make_shared<SteadyTicks>();
  return source;
}

TMyTimer::TMyTimer(std::shared_ptr<const TTickSource> ticks) : ticks_(std::move(ticks)) {
  if (!ticks_) ticks_ = SteadyTickSource();
  const std::int64_t frequency = ticks_->ticksPerSecond();
  mRfreq = frequency > 0 ? 1.0 / double(frequency) : 1.0;
}

double TMyTimer::elapsedLocked() {
  const std::int64_t now = ticks_->now();
  if (mFirstTimeGet) {
    mFirstTimeGet = false;
    mStartTime = now;
  }
  // Wrapping difference: a counter that jumps cannot overflow the subtraction.
  const auto delta = std::int64_t(std::uint64_t(now) - std::uint64_t(mStartTime));
  return double(delta) * mRfreq;
}

void TMyTimer::Start() {
  std::lock_guard<std::mutex> lock(mCS);
  mFirstTimeGet = false;
  mStartTime = ticks_->now();
}

void TMyTimer::Stop() {
  std::lock_guard<std::mutex> lock(mCS);
  ++presses_;
  stopLocked();
}

void TMyTimer::stopLocked() {
  mFirstTimeGet = false;
  mWasSetTime.exchange(1);
  mStartTime = ticks_->now();
  mWaitTime = 0;
  mSetTime = 0;
  mPauseTime = 0;
  mPauseTimeSaved = 0;
  mPause.exchange(1);
}

void TMyTimer::Pause() {
  // Counted under the lock even when already paused, so that a start-up's
  // hold sees it (ResumeHeld).
  std::lock_guard<std::mutex> lock(mCS);
  ++presses_;
  if (mPause.load() != 0) return;
  const double e = elapsedLocked();
  mPauseTime = e;
  mPauseTimeSaved = e - mWaitTime;
  mPause.exchange(1);
}

void TMyTimer::Play() {
  std::lock_guard<std::mutex> lock(mCS);
  ++presses_;
  playLocked();
}

void TMyTimer::playLocked() {
  if (mPause.load() != 1) return;
  const double e = elapsedLocked();
  mWaitTime = e - mPauseTime + mWaitTime;
  mPause.exchange(0);
}

TMyTimer::THold TMyTimer::StopAndHold() {
  std::lock_guard<std::mutex> lock(mCS);
  const THold hold{mPause.load() == 0, presses_};
  stopLocked();
  return hold;
}

void TMyTimer::ResumeHeld(const THold& hold) {
  std::lock_guard<std::mutex> lock(mCS);
  if (hold.wasRunning && presses_ == hold.presses) playLocked();
}

void TMyTimer::SetTime(double aTime) {
  mWasSetTime.exchange(1);
  std::lock_guard<std::mutex> lock(mCS);
  mSetTime = aTime;
  mFirstTimeGet = false;
  mStartTime = ticks_->now();
  mWaitTime = 0;
  mPauseTime = 0;
  mPauseTimeSaved = 0;
}

double TMyTimer::Get() {
  std::lock_guard<std::mutex> lock(mCS);
  if (mPause.load() != 0) return mPauseTimeSaved + mSetTime;
  return elapsedLocked() - mWaitTime + mSetTime;
}

}  // namespace zt::engine

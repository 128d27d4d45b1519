#pragma once
// The playback clock of a GPU slot: a thread-safe stopwatch in seconds with
// pause, resume, stop and a jump to any show time.
//
// While running the clock reads (elapsed seconds since its origin) - (seconds
// spent paused) + (the time last set); while paused it reads the same value
// frozen. Stop is a seek to 0 and a pause in one step. SetTime and Stop raise
// a flag that the slot's render thread consumes with wasSetTime() to learn
// that the show time jumped; Pause and Play leave it alone.
//
// Time comes from a tick source (a counter and its ticks per second), so tests
// drive it by hand.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/base/gpu_slots.h"

namespace zt::engine {

class TTickSource {
 public:
  virtual ~TTickSource() = default;
  virtual std::int64_t now() const = 0;
  // 0 or less makes the clock count raw ticks as seconds.
  virtual std::int64_t ticksPerSecond() const = 0;
};

// The steady clock in nanoseconds; one shared instance.
std::shared_ptr<const TTickSource> SteadyTickSource();

class TMyTimer {
 public:
  // The ticks per second are read once, here.
  explicit TMyTimer(std::shared_ptr<const TTickSource> ticks = SteadyTickSource());
  TMyTimer(const TMyTimer&) = delete;
  TMyTimer& operator=(const TMyTimer&) = delete;

  // Takes the origin now (the first reading takes it otherwise).
  void Start();
  // Seeks to 0, pauses and raises the set-time flag.
  void Stop();
  // Freezes the reading; nothing when already paused.
  void Pause();
  // Resumes from the frozen reading; nothing when running.
  void Play();
  bool isPause() const { return mPause.load() == 1; }

  // What a render thread's start-up noted as it took the clock over: whether
  // the clock ran, and how many times Play, Pause and Stop had been called.
  struct THold {
    bool wasRunning = false;
    std::uint64_t presses = 0;
  };
  // Stop, noting in the same step whether the clock ran.
  THold StopAndHold();
  // Resumes a clock that ran when it was held, unless Play, Pause or Stop
  // was called since: the last of those calls stands.
  void ResumeHeld(const THold& hold);
  // Consumes the set-time flag: true once after each SetTime or Stop.
  bool wasSetTime() { return mWasSetTime.exchange(0) == 1; }
  // Jumps to aTime seconds; the pause state stays as it was.
  void SetTime(double aTime);
  // Seconds of show time.
  double Get();

 private:
  double elapsedLocked();
  void stopLocked();
  void playLocked();

  std::shared_ptr<const TTickSource> ticks_;
  std::mutex mCS;
  std::int64_t mStartTime = 0;
  double mPauseTime = 0;       // elapsed seconds at the last Pause
  double mPauseTimeSaved = 0;  // the reading (without mSetTime) frozen at the last Pause
  double mWaitTime = 0;        // seconds spent paused since the origin
  double mSetTime = 0;         // added to every reading
  double mRfreq = 1.0;         // seconds per tick
  bool mFirstTimeGet = true;   // the origin is not yet taken
  std::atomic<int> mPause{0};
  std::atomic<int> mWasSetTime{0};
  std::uint64_t presses_ = 0;  // calls of Play, Pause and Stop, under mCS
};

// The clocks of the two GPU slots (0 the main preview, 1 the slide editor).
// The table owns nothing: whoever creates a slot's clock stores it here and
// clears the entry before freeing it, after that slot's render thread ended.
extern std::array<std::atomic<TMyTimer*>, kGpuSlotCount> GpuTimers;

}  // namespace zt::engine

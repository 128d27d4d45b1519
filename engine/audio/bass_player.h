#pragma once
// TBassPlayer plays one sound file: an optional range of it (MinPosition to
// MaxPosition, ms), faded in at the range's start and out at its end on a
// 55 ms tick, everything scaled by MaxVolume; the end of the range or of the
// file closes the stream and calls OnEndPlaying.
//
// Sound goes through an AudioBackend (platform/audio): the program's plays on
// the shared sound device and decodes with FFmpeg; tests hand a null output.
// The fade tick is a timer of the TimerFactory the application supplies (the
// UI thread's timers in the program, manual ones in tests).
//
// Threads: the UI thread calls everything and runs the fade tick; the end
// handler runs on the mixer's sync thread, where OnEndPlaying may close the
// player, change its file and open and play it again. One mutex guards the
// stream and every field; OnEndPlaying runs without it.
//
// Where no sound device exists Init answers false with the reason in
// LastStatus(), Open answers 0 and the program goes on silently.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/annotated_mutex.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/mixer.h"
#include "platform/shell/status.h"
#include "platform/ui/timer.h"

namespace zt::engine {

enum TBassPlayerMode {
  bsmOpen,   // a stream is open, not yet played
  bsmPlay,   // playing
  bsmPause,  // paused or stopped
  bsmClose,  // no stream
};

class TBassPlayer;
using TNotifyEvent = std::function<void(TBassPlayer* Sender)>;

// Milliseconds between two fade ticks.
inline constexpr int kFadeTickMs = 55;
// What ErrorCode answers before the first Init.
inline constexpr int kErrorCodeBeforeInit = -17;

class TBassPlayer {
 public:
  TBassPlayer(zt::audio::AudioBackend& backend, zt::ui::TimerFactory& timers);
  // Stops the fade tick, closes the stream, waits for a running end handler
  // (unless called from it) and lets the output go.
  ~TBassPlayer();
  TBassPlayer(const TBassPlayer&) = delete;
  TBassPlayer& operator=(const TBassPlayer&) = delete;

  // Takes this player's share of the output (letting go of a share it held
  // first); true when a sound device is open. Other players keep theirs.
  bool Init();
  // Closes the stream and lets this player's share of the output go.
  bool FreeBass();
  // Opens FileName as a new stream (closing the one before); see the source
  // for the steps. The stream handle, 0 on failure (LastStatus says why).
  std::uint32_t Open();
  bool Play();
  bool Pause();
  // Pauses at position 0.
  void Stop();
  // False when no stream is open. Keeps the fades and the file name, clears
  // the range.
  bool Close();
  // Close, empty file name, no range, no fades, MaxVolume and Volume 100.
  void ClearParams();

  // kErrorCodeBeforeInit before Init; then 0, or the ErrorKind of the last
  // failure as a number.
  int ErrorCode() const;
  zt::platform::Status LastStatus() const;

  // While locked, the fade tick leaves the player alone.
  void Lock();
  void UnLock();

  // Milliseconds; writing holds the position to 0 .. Length.
  std::int64_t Position() const;
  void SetPosition(std::int64_t ms);
  std::int64_t Length() const;
  TBassPlayerMode Mode() const;
  // Percent; written values are kept as they are and played held to 0..100.
  int Volume() const;
  void SetVolume(int volume);
  bool Mute() const;
  void SetMute(bool mute);

  std::string FileName() const;
  void SetFileName(std::string fileName);
  void SetOnEndPlaying(TNotifyEvent handler);
  // The end handler now set (a borrower keeps it to give it back).
  TNotifyEvent OnEndPlaying() const;
  void* UserData() const;
  void SetUserData(void* data);
  int MaxVolume() const;
  void SetMaxVolume(int volume);
  std::int64_t FaderIn() const;
  void SetFaderIn(std::int64_t ms);
  std::int64_t FaderOut() const;
  void SetFaderOut(std::int64_t ms);
  std::int64_t MinPosition() const;
  void SetMinPosition(std::int64_t ms);
  std::int64_t MaxPosition() const;
  void SetMaxPosition(std::int64_t ms);
  // Always true: the sound system is part of the program.
  bool IsBassLoaded() const { return true; }

 private:
  using Handle = zt::audio::Mixer::Handle;
  bool closeLocked() ZT_REQUIRES(mutex_);
  std::int64_t positionLocked() const ZT_REQUIRES(mutex_);
  std::int64_t lengthLocked() const ZT_REQUIRES(mutex_);
  int volumeLocked() const ZT_REQUIRES(mutex_);
  void setVolumeLocked(int volume) ZT_REQUIRES(mutex_);
  void fadeTickLocked() ZT_REQUIRES(mutex_);
  void fadeTick();
  void endOfPlay(Handle stream);
  void fail(zt::platform::Status status) ZT_REQUIRES(mutex_);

  zt::audio::AudioBackend& backend_;
  mutable TMutex mutex_;
  std::shared_ptr<zt::audio::Mixer> mixer_ ZT_GUARDED_BY(mutex_);
  Handle StreamHandle ZT_GUARDED_BY(mutex_) = 0;
  zt::audio::Mixer::SyncId PlaySync1 ZT_GUARDED_BY(mutex_) = 0;  // end of the stream
  zt::audio::Mixer::SyncId PlaySync2 ZT_GUARDED_BY(mutex_) = 0;  // end of the range
  TBassPlayerMode FMode ZT_GUARDED_BY(mutex_) = bsmClose;
  int FVolume ZT_GUARDED_BY(mutex_) = 100;
  std::string FFileName ZT_GUARDED_BY(mutex_);
  TNotifyEvent FOnEndPlaying ZT_GUARDED_BY(mutex_);
  bool FMute ZT_GUARDED_BY(mutex_) = false;
  int FMuteVolume ZT_GUARDED_BY(mutex_) = 100;
  int FMaxVolume ZT_GUARDED_BY(mutex_) = 100;
  bool FLocked ZT_GUARDED_BY(mutex_) = false;
  std::int64_t FFaderIn ZT_GUARDED_BY(mutex_) = 0;
  std::int64_t FFaderOut ZT_GUARDED_BY(mutex_) = 0;
  std::int64_t FMaxPosition ZT_GUARDED_BY(mutex_) = 0;
  std::int64_t FMinPosition ZT_GUARDED_BY(mutex_) = 0;
  void* FUserData ZT_GUARDED_BY(mutex_) = nullptr;
  bool initialised_ ZT_GUARDED_BY(mutex_) = false;
  zt::platform::Status lastStatus_ ZT_GUARDED_BY(mutex_);
  std::unique_ptr<zt::ui::Timer> fadeTimer_;  // UI thread only
};

}  // namespace zt::engine

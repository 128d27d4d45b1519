#pragma once
// TBassPlaylist plays a list of tracks (TBassTrack) back to back on one
// TBassPlayer, each after its silence; it can start anywhere in the list's
// time line (SeekToTime) and can cap the list at a total length: nothing
// plays at or past the cap, and a track that reaches it stops there.
//
// The list's time line: with a running total T from 0, track i starts
// (after its silence) at F(i) = T + BeforeSilent(i), and T becomes
// F(i) + its duration. A silence is waited out by a one-shot timer; the end
// of a track opens the next one (on every third change it asks OnFixTime
// for the owner's exact time and seeks there instead).
//
// Threads: the UI thread calls the operations, the player's end handler
// runs on the mixer's sync thread and the delayed start on the timer thread;
// one mutex over the playlist's state keeps them apart. A pending start is
// cancelled by moving the timer generation on, never by waiting for the
// timer thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/bass_player.h"
#include "engine/base/annotated_mutex.h"
#include "engine/scene/slide_sound.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/one_shot_timers.h"
#include "platform/ui/timer.h"

namespace zt::engine {

// Asks the owner for the exact current time of the list, in ms.
using TOnFixTimeEvent = std::function<std::int64_t(TBassPlayer* Sender)>;

// A remaining silence up to this long starts the track at once.
inline constexpr std::int64_t kLongestSilenceWithoutTimer = 4;

class TBassPlaylist {
 public:
  // The player is made and initialised here (no sound device: it stays
  // silent). `timers` are the UI thread's (the fade tick), `clock` gives
  // tick counts and is read on every thread of the list; `delayedStarts` runs
  // the delayed starts (a thread of the playlist's own when null; one given
  // must outlive the playlist).
  TBassPlaylist(zt::audio::AudioBackend& backend, zt::ui::TimerFactory& timers, const zt::ui::TickClock& clock,
                zt::audio::OneShotTimers* delayedStarts = nullptr);
  ~TBassPlaylist();
  TBassPlaylist(const TBassPlaylist&) = delete;
  TBassPlaylist& operator=(const TBassPlaylist&) = delete;

  // Appends and owns the track; -1 for null.
  int Add(std::unique_ptr<TBassTrack> Track);
  void Delete(const TBassTrack* Track);
  void Delete(int Index);
  int Count() const;
  void Clear();
  // Cancels a pending start, closes the player and empties its file name.
  void Close();
  // Opens (without playing) the track that covers Time, at the right place.
  void SeekToTime(std::int64_t Time);
  void Play();
  void Pause();
  bool IsPlaying() const;
  bool FoundFaders() const;

  std::int64_t MaxDurationPlayList() const;
  void SetMaxDurationPlayList(std::int64_t ms);
  void SetOnFixTime(TOnFixTimeEvent handler);
  TBassPlayer& BassPlayer() { return *FBassPlayer; }

  // Test hooks: the open track (-1 none), the silence still to wait, and the
  // start of each track in the time line.
  int IndexTrack() const;
  std::int64_t SilentForPlay() const;
  std::vector<std::int64_t> TracksTimes() const;
  // When tracks started, in ticks since the first Play.
  std::vector<std::int64_t> Times() const;

 private:
  void closeLocked() ZT_REQUIRES(mutex_);
  void seekLocked(std::int64_t time) ZT_REQUIRES(mutex_);
  void playLocked() ZT_REQUIRES(mutex_);
  // Readies the player for the track to play from the list time `from`
  // (its start, or a time inside it); false, with nothing open, when the
  // player cannot open it or `from` lies at or past the cap.
  bool prepareLocked(int index, std::int64_t from) ZT_REQUIRES(mutex_);
  void cancelTimerLocked() ZT_REQUIRES(mutex_);
  void recomputeTimesLocked() ZT_REQUIRES(mutex_);
  void timerFired(std::uint64_t generation);
  void endOfTrack();

  mutable TMutex mutex_;
  const zt::ui::TickClock& clock_;
  std::unique_ptr<zt::audio::OneShotTimers> ownTimers_;
  zt::audio::OneShotTimers* delayedStarts_;
  std::vector<std::unique_ptr<TBassTrack>> FList ZT_GUARDED_BY(mutex_);
  std::int64_t FSilentForPlay ZT_GUARDED_BY(mutex_) = 0;
  int FIndexTrack ZT_GUARDED_BY(mutex_) = -1;
  std::vector<std::int64_t> FTracksTimes ZT_GUARDED_BY(mutex_);
  std::int64_t FMaxDurationPlayList ZT_GUARDED_BY(mutex_) = 0;
  TOnFixTimeEvent FOnFixTime ZT_GUARDED_BY(mutex_);
  std::uint64_t FLastTimerID ZT_GUARDED_BY(mutex_) = 0;
  std::uint64_t timerGeneration_ ZT_GUARDED_BY(mutex_) = 0;
  // Moves on whenever the player is closed: an end handler that let go of
  // the lock to ask the owner's time leaves a list alone that was seeked or
  // closed meanwhile.
  std::uint64_t closeGeneration_ ZT_GUARDED_BY(mutex_) = 0;
  std::int64_t StartTime ZT_GUARDED_BY(mutex_) = 0;
  bool started_ ZT_GUARDED_BY(mutex_) = false;
  std::vector<std::int64_t> FTimes ZT_GUARDED_BY(mutex_);
  std::unique_ptr<TBassPlayer> FBassPlayer;
};

}  // namespace zt::engine

/*
 * Seeking lays the tracks out on a time line, finds the one covering the asked time and opens it
 * in the player at the matching position; playing then starts it, at once or by a timer when its
 * silence is over. When a track ends, the player's handler readies the next one and plays it, so
 * the list runs on until no track is left or one cannot be opened. Play needs an earlier seek,
 * which opens the first track. The playlist's lock is taken before the player's.
 */
#include "engine/audio/bass_playlist.h"

#include <algorithm>

namespace zt::engine {

TBassPlaylist::TBassPlaylist(zt::audio::AudioBackend& backend, zt::ui::TimerFactory& timers,
                             const zt::ui::TickClock& clock, zt::audio::OneShotTimers* delayedStarts)
    : clock_(clock),
      ownTimers_(delayedStarts ? nullptr : std::make_unique<zt::audio::ThreadOneShotTimers>()),
      delayedStarts_(delayedStarts ? delayedStarts : ownTimers_.get()),
      FBassPlayer(std::make_unique<TBassPlayer>(backend, timers)) {
  FBassPlayer->SetOnEndPlaying([this](TBassPlayer*) { endOfTrack(); });
  // Without a sound device the list stays silent; Open then answers 0.
  (void)FBassPlayer->Init();
}

TBassPlaylist::~TBassPlaylist() {
  {
    // Emptying the list and moving the close generation on make an end handler that has yet to
    // take this lock return early, so it opens nothing more.
    TLockGuard<TMutex> lock(mutex_);
    FList.clear();
    closeLocked();
  }
  // Outside the lock: the player waits for an end handler that may be
  // waiting for this lock. The timer thread goes last, after the player.
  FBassPlayer.reset();
  ownTimers_.reset();
}

int TBassPlaylist::Add(std::unique_ptr<TBassTrack> Track) {
  if (!Track) return -1;
  TLockGuard<TMutex> lock(mutex_);
  FList.push_back(std::move(Track));
  return static_cast<int>(FList.size()) - 1;
}

void TBassPlaylist::Delete(const TBassTrack* Track) {
  TLockGuard<TMutex> lock(mutex_);
  auto it = std::find_if(FList.begin(), FList.end(), [Track](const auto& t) { return t.get() == Track; });
  if (it != FList.end()) FList.erase(it);
}

void TBassPlaylist::Delete(int Index) {
  TLockGuard<TMutex> lock(mutex_);
  if (Index >= 0 && Index < static_cast<int>(FList.size())) FList.erase(FList.begin() + Index);
}

int TBassPlaylist::Count() const {
  TLockGuard<TMutex> lock(mutex_);
  return static_cast<int>(FList.size());
}

void TBassPlaylist::Clear() {
  TLockGuard<TMutex> lock(mutex_);
  FList.clear();
}

void TBassPlaylist::cancelTimerLocked() {
  // Moves on first, because the cancel may come too late for a callback already waiting for this
  // mutex; that callback then finds its generation stale.
  ++timerGeneration_;
  if (FLastTimerID != 0) (void)delayedStarts_->cancel(FLastTimerID);
  FLastTimerID = 0;
}

void TBassPlaylist::closeLocked() {
  ++closeGeneration_;
  cancelTimerLocked();
  FBassPlayer->Close();
  FBassPlayer->SetFileName({});
}

void TBassPlaylist::Close() {
  TLockGuard<TMutex> lock(mutex_);
  closeLocked();
}

// Silences of 1000 and 500 with durations of 5000 and 3000 give starts at 1000 and 6500: the first
// track ends at 6000 and the second waits 500 more.
void TBassPlaylist::recomputeTimesLocked() {
  FTracksTimes.assign(FList.size(), 0);
  std::int64_t total = 0;
  for (std::size_t i = 0; i < FList.size(); ++i) {
    FTracksTimes[i] = total + FList[i]->BeforeSilent;
    total = FTracksTimes[i] + FList[i]->GetDuration();
  }
}

bool TBassPlaylist::prepareLocked(int index, std::int64_t from) {
  // Nothing of the list plays at or past its cap.
  if (FMaxDurationPlayList != 0 && from >= FMaxDurationPlayList) return false;
  const TBassTrack& track = *FList[static_cast<std::size_t>(index)];
  TBassPlayer& player = *FBassPlayer;
  player.SetFileName(track.FileName());
  player.SetFaderIn(track.FaderIn);
  player.SetFaderOut(track.FaderOut);
  // Set after the callers' close, since closing the player clears its range.
  player.SetMinPosition(track.CutBegin);
  player.SetMaxPosition(track.CutEnd);
  player.SetMaxVolume(track.VolumeTrack);
  const std::int64_t start = FTracksTimes[static_cast<std::size_t>(index)];
  // Shortens the range so that the track ends at the cap. With start 8000, a cut from 2000 to 7000
  // and a cap of 10000, the track would end at 13000; the new end is 10000 + 2000 - 8000 = 4000,
  // which leaves 2000 ms to play.
  if (FMaxDurationPlayList != 0 && start + (track.CutEnd - track.CutBegin) > FMaxDurationPlayList)
    player.SetMaxPosition(FMaxDurationPlayList + track.CutBegin - start);
  return player.Open() != 0;
}

void TBassPlaylist::seekLocked(std::int64_t time) {
  closeLocked();
  FIndexTrack = -1;
  recomputeTimesLocked();
  int found = -1;
  for (std::size_t i = 0; i < FList.size(); ++i) {
    const std::int64_t silenceStart = FTracksTimes[i] - FList[i]->BeforeSilent;
    // A track covers its silence and its sound but not the instant it ends, which belongs to the
    // next track. A time no track covers leaves the player closed and the index at -1.
    if (silenceStart <= time && time < FTracksTimes[i] + FList[i]->GetDuration()) {
      found = static_cast<int>(i);
      break;
    }
  }
  if (found < 0) return;
  const std::int64_t start = FTracksTimes[static_cast<std::size_t>(found)];
  // A seek into the silence is held against the cap by the track's start: with start 10500 and a
  // cap of 10000, time 9800 is refused.
  if (!prepareLocked(found, std::max(time, start))) return;
  FIndexTrack = found;
  const TBassTrack& track = *FList[static_cast<std::size_t>(found)];
  // With start 1000 and CutBegin 2000, time 400 leaves 600 ms of silence and position 2000; time
  // 2500 leaves none and gives position 3500.
  if (time < start) {
    FSilentForPlay = start - time;
    FBassPlayer->SetPosition(track.CutBegin);
  } else {
    FSilentForPlay = 0;
    FBassPlayer->SetPosition(track.CutBegin + (time - start));
  }
}

void TBassPlaylist::SeekToTime(std::int64_t Time) {
  TLockGuard<TMutex> lock(mutex_);
  seekLocked(Time);
}

void TBassPlaylist::playLocked() {
  TBassPlayer& player = *FBassPlayer;
  if (player.FileName().empty() || player.Mode() == bsmClose) return;
  if (!started_) {
    started_ = true;
    StartTime = clock_.nowMs();
    FTimes.clear();
  }
  if (FSilentForPlay > kLongestSilenceWithoutTimer) {
    // A second Play must not leave two starts pending. The generation is read after the cancel has
    // moved it on, so the new callback matches until the next cancel or close.
    cancelTimerLocked();
    const std::uint64_t generation = timerGeneration_;
    FLastTimerID = delayedStarts_->arm(FSilentForPlay, [this, generation] { timerFired(generation); });
  } else {
    (void)player.Play();
  }
}

void TBassPlaylist::Play() {
  TLockGuard<TMutex> lock(mutex_);
  playLocked();
}

void TBassPlaylist::timerFired(std::uint64_t generation) {
  TLockGuard<TMutex> lock(mutex_);
  // A timer cancelled (or replaced) since it was armed does nothing.
  if (generation != timerGeneration_) return;
  FLastTimerID = 0;
  TBassPlayer& player = *FBassPlayer;
  if (player.FileName().empty() || player.Mode() == bsmClose) return;
  (void)player.Play();
  FTimes.push_back(clock_.nowMs() - StartTime);
}

void TBassPlaylist::endOfTrack() {
  TOnFixTimeEvent fixTime;
  std::uint64_t generation = 0;
  {
    TLockGuard<TMutex> lock(mutex_);
    if (FIndexTrack < 0 || FIndexTrack >= static_cast<int>(FList.size()) - 1) return;
    const int next = FIndexTrack + 1;
    // Changes to index 3, 6, 9 and so on ask the owner when a handler is set; others go straight
    // to the next track. The handler is copied, so it can be replaced while it runs unlocked.
    if (next % 3 == 0 && FOnFixTime) {
      fixTime = FOnFixTime;
      generation = closeGeneration_;
    } else {
      FTimes.push_back(clock_.nowMs() - StartTime);
      closeLocked();
      recomputeTimesLocked();
      if (!prepareLocked(next, FTracksTimes[static_cast<std::size_t>(next)])) return;
      FIndexTrack = next;
      FSilentForPlay = FList[static_cast<std::size_t>(next)]->BeforeSilent;
      FBassPlayer->SetPosition(FList[static_cast<std::size_t>(next)]->CutBegin);
      playLocked();
      return;
    }
  }
  // The owner is asked without the lock; the seek then takes it again.
  const std::int64_t time = fixTime(FBassPlayer.get());
  TLockGuard<TMutex> lock(mutex_);
  if (generation != closeGeneration_) return;
  seekLocked(time);
  playLocked();
}

void TBassPlaylist::Pause() {
  TLockGuard<TMutex> lock(mutex_);
  if (FBassPlayer->Mode() == bsmPlay) (void)FBassPlayer->Pause();
}

bool TBassPlaylist::IsPlaying() const {
  TLockGuard<TMutex> lock(mutex_);
  // False during a timed silence, when the track is open but not started.
  return FBassPlayer->Mode() == bsmPlay;
}

bool TBassPlaylist::FoundFaders() const {
  TLockGuard<TMutex> lock(mutex_);
  return std::any_of(FList.begin(), FList.end(), [](const auto& t) { return t->FaderIn > 0 || t->FaderOut > 0; });
}

std::int64_t TBassPlaylist::MaxDurationPlayList() const {
  TLockGuard<TMutex> lock(mutex_);
  return FMaxDurationPlayList;
}

void TBassPlaylist::SetMaxDurationPlayList(std::int64_t ms) {
  TLockGuard<TMutex> lock(mutex_);
  // Read when a track is prepared; one already open keeps its end.
  FMaxDurationPlayList = ms;
}

void TBassPlaylist::SetOnFixTime(TOnFixTimeEvent handler) {
  TLockGuard<TMutex> lock(mutex_);
  FOnFixTime = std::move(handler);
}

int TBassPlaylist::IndexTrack() const {
  TLockGuard<TMutex> lock(mutex_);
  return FIndexTrack;
}

std::int64_t TBassPlaylist::SilentForPlay() const {
  TLockGuard<TMutex> lock(mutex_);
  return FSilentForPlay;
}

std::vector<std::int64_t> TBassPlaylist::TracksTimes() const {
  TLockGuard<TMutex> lock(mutex_);
  return FTracksTimes;
}

std::vector<std::int64_t> TBassPlaylist::Times() const {
  TLockGuard<TMutex> lock(mutex_);
  return FTimes;
}

}  // namespace zt::engine

/*
 * Plays one sound file at a time through a mixer obtained from the backend, fades its volume and
 * reports its end. `Init` gets the mixer, `Open` adds the named file as a stream and `Play` starts
 * it; from then on a repeating timer sets the volume from the position, and a mixer sync closes
 * the stream and calls the end handler. `mutex_` guards the shared state, and the methods ending
 * in `Locked` expect the caller to hold it. Opening a source, waiting for the sync thread and
 * calling the handler happen outside the lock. Closing an open stream resets the position range,
 * so the range for the next file is set after `Close` and before `Open`.
 */
#include "engine/audio/bass_player.h"

#include <algorithm>
#include <cmath>

#include "foundation/path_forms.h"
#include "platform/audio/audio_format.h"

namespace zt::engine {

using zt::audio::framesToMs;
using zt::audio::msToFrames;
using zt::platform::ErrorKind;
using zt::platform::Status;

namespace {

// Rounding to the nearest, halves to even.
std::int64_t rnd(double value) { return static_cast<std::int64_t>(std::nearbyint(value)); }

}  // namespace

TBassPlayer::TBassPlayer(zt::audio::AudioBackend& backend, zt::ui::TimerFactory& timers)
    : backend_(backend), fadeTimer_(timers.createTimer()) {
  fadeTimer_->setInterval(kFadeTickMs);
  // Repeats even while no stream is open; such a tick changes nothing.
  fadeTimer_->setSingleShot(false);
  fadeTimer_->setOnTimeout([this] { fadeTick(); });
  // The tick starts with the first stream opened: a player that never plays
  // keeps no timer running.
}

TBassPlayer::~TBassPlayer() {
  // The timer goes first because its callback uses `this` and must not outlive the members it
  // touches.
  fadeTimer_.reset();
  std::shared_ptr<zt::audio::Mixer> mixer;
  {
    TLockGuard<TMutex> lock(mutex_);
    closeLocked();
    FOnEndPlaying = nullptr;
    // Taken out so that the wait below runs without the lock: an `endOfPlay` blocked on `mutex_`
    // could never finish while this thread held it.
    mixer = std::move(mixer_);
  }
  // An end handler that already runs on the sync thread finds no stream, but
  // it may still be on its way out through OnEndPlaying.
  if (mixer) (void)mixer->syncThread().quiesce(this);
}

void TBassPlayer::fail(Status status) { lastStatus_ = std::move(status); }

bool TBassPlayer::Init() {
  (void)FreeBass();
  std::shared_ptr<zt::audio::Mixer> mixer;
  // Acquired without the lock, after `FreeBass` has dropped any earlier stream and share, so
  // `Init` can be repeated.
  Status status = backend_.acquireOutput(mixer);
  TLockGuard<TMutex> lock(mutex_);
  // Set even when acquiring failed, so `ErrorCode` then reports the status instead of
  // `kErrorCodeBeforeInit`.
  initialised_ = true;
  const bool ok = status.ok() && mixer;
  mixer_ = ok ? std::move(mixer) : nullptr;
  lastStatus_ = std::move(status);
  return ok;
}

bool TBassPlayer::FreeBass() {
  // Declared outside the block so that this reference is released after the lock.
  std::shared_ptr<zt::audio::Mixer> mixer;
  {
    TLockGuard<TMutex> lock(mutex_);
    closeLocked();
    mixer = std::move(mixer_);
  }
  // Only this player's share goes: the output stays open for the others.
  return mixer != nullptr;
}

std::uint32_t TBassPlayer::Open() {
  std::string fileName;
  std::shared_ptr<zt::audio::Mixer> mixer;
  {
    TLockGuard<TMutex> lock(mutex_);
    // Keeps the fade tick off the volume while the streams are swapped. Both ways out clear the
    // flag, which also ends a `Lock` the caller had made earlier.
    FLocked = true;
    closeLocked();
    fileName = FFileName;
    mixer = mixer_;
  }
  // Decoding the file's length happens outside the lock, so the fade tick
  // and the other callers never wait for it.
  std::unique_ptr<zt::audio::PcmSource> source;
  Status status = mixer ? backend_.openSource(toNativePath(fileName), source)
                        : Status::failure(ErrorKind::Failed, "no sound output");
  TLockGuard<TMutex> lock(mutex_);
  // `Init` or `FreeBass` may have run while the source was opening. A mixer other than the one
  // remembered means the source must not be added.
  if (!status.ok() || !mixer || mixer != mixer_) {
    if (status.ok()) status = Status::failure(ErrorKind::Failed, "no sound output");
    fail(std::move(status));
    FLocked = false;
    return 0;
  }
  StreamHandle = mixer_->add(std::move(source));
  if (StreamHandle != 0) FMode = bsmOpen;
  setVolumeLocked(FVolume);
  const Handle stream = StreamHandle;
  // The handle is captured by value so that `endOfPlay` can tell this stream from one opened
  // later.
  PlaySync1 = mixer_->setSync(stream, zt::audio::SyncKind::End, 0, this, [this, stream] { endOfPlay(stream); });
  // The extra sync is needed only when the range stops before the sound does; otherwise the end
  // sync covers it.
  if (FMaxPosition > 0 && lengthLocked() > FMaxPosition) {
    PlaySync2 = mixer_->setSync(stream, zt::audio::SyncKind::Position, msToFrames(FMaxPosition), this,
                                [this, stream] { endOfPlay(stream); });
  } else {
    PlaySync2 = 0;
  }
  // Fades that do not fit the range share it; without a range they become 0
  // or less, which means no fading.
  if (FMaxPosition - FMinPosition < FFaderIn + FFaderOut) {
    // A range 1000..5000 with two fades of 3000 leaves 4000 for 6000, so both become 2000. The
    // properties themselves change, and a later `Open` starts from the shortened fades.
    FFaderIn = (FMaxPosition - FMinPosition) / 2;
    FFaderOut = FFaderIn;
  }
  FLocked = false;
  lastStatus_ = Status::success();
  if (StreamHandle != 0 && !fadeTimer_->isActive()) fadeTimer_->start();
  return StreamHandle;
}

// Runs when either sync fires. Closing before the handler is called means a second sync of the
// same stream finds no match, so the handler runs once. It is copied and called without the lock,
// so it may call back into the player, for example to open the next file.
void TBassPlayer::endOfPlay(Handle stream) {
  TNotifyEvent handler;
  {
    TLockGuard<TMutex> lock(mutex_);
    // A stream closed or replaced since the sync fired is none of ours.
    if (StreamHandle == 0 || StreamHandle != stream) return;
    closeLocked();
    handler = FOnEndPlaying;
  }
  if (handler) handler(this);
}

bool TBassPlayer::Play() {
  TLockGuard<TMutex> lock(mutex_);
  if (StreamHandle == 0 || !mixer_) return false;
  setVolumeLocked(FVolume);
  // Sets the volume for the current position before any sound comes out; otherwise a fade-in would
  // start at the old volume until the next tick.
  fadeTickLocked();
  if (!mixer_->play(StreamHandle)) return false;
  FMode = bsmPlay;
  return true;
}

bool TBassPlayer::Pause() {
  TLockGuard<TMutex> lock(mutex_);
  if (StreamHandle == 0 || !mixer_ || !mixer_->pause(StreamHandle)) return false;
  FMode = bsmPause;
  return true;
}

// Rewinds to 0, not to `FMinPosition`, and leaves the stream open and paused, so `Play` starts
// again without another `Open`.
void TBassPlayer::Stop() {
  TLockGuard<TMutex> lock(mutex_);
  if (StreamHandle == 0 || !mixer_ || !mixer_->pause(StreamHandle)) return;
  (void)mixer_->setPosition(StreamHandle, 0);
  FMode = bsmPause;
}

bool TBassPlayer::Close() {
  TLockGuard<TMutex> lock(mutex_);
  return closeLocked();
}

bool TBassPlayer::closeLocked() {
  // With no stream open nothing is reset, so a range set beforehand survives the close inside
  // `Open`.
  if (StreamHandle == 0) return false;
  bool ok = false;
  if (mixer_) {
    (void)mixer_->pause(StreamHandle);
    if (PlaySync1 != 0) (void)mixer_->removeSync(StreamHandle, PlaySync1);
    if (PlaySync2 != 0) (void)mixer_->removeSync(StreamHandle, PlaySync2);
    ok = mixer_->remove(StreamHandle);
  }
  PlaySync1 = 0;
  PlaySync2 = 0;
  StreamHandle = 0;
  FMaxPosition = 0;
  FMinPosition = 0;
  FMode = bsmClose;
  return ok;
}

void TBassPlayer::ClearParams() {
  TLockGuard<TMutex> lock(mutex_);
  closeLocked();
  FFileName.clear();
  // Repeated here because `closeLocked` returns before its own reset when no stream is open.
  FMinPosition = FMaxPosition = 0;
  FFaderIn = FFaderOut = 0;
  FMaxVolume = 100;
  setVolumeLocked(100);
}

int TBassPlayer::ErrorCode() const {
  TLockGuard<TMutex> lock(mutex_);
  if (!initialised_) return kErrorCodeBeforeInit;
  return static_cast<int>(lastStatus_.kind);
}

Status TBassPlayer::LastStatus() const {
  TLockGuard<TMutex> lock(mutex_);
  return lastStatus_;
}

// Sets a flag only, and does not hold `mutex_`: other calls go on, while the fade tick leaves the
// volume alone. It does not nest; one `UnLock` ends any number of `Lock` calls.
void TBassPlayer::Lock() {
  TLockGuard<TMutex> lock(mutex_);
  FLocked = true;
}

void TBassPlayer::UnLock() {
  TLockGuard<TMutex> lock(mutex_);
  FLocked = false;
}

std::int64_t TBassPlayer::positionLocked() const {
  if (StreamHandle == 0 || !mixer_) return 0;
  return framesToMs(std::max<std::int64_t>(mixer_->position(StreamHandle), 0));
}

std::int64_t TBassPlayer::lengthLocked() const {
  if (StreamHandle == 0 || !mixer_) return 0;
  return framesToMs(std::max<std::int64_t>(mixer_->length(StreamHandle), 0));
}

std::int64_t TBassPlayer::Position() const {
  TLockGuard<TMutex> lock(mutex_);
  return positionLocked();
}

void TBassPlayer::SetPosition(std::int64_t ms) {
  TLockGuard<TMutex> lock(mutex_);
  if (ms == positionLocked() || StreamHandle == 0 || !mixer_) return;
  ms = std::clamp<std::int64_t>(ms, 0, lengthLocked());
  // Capped in frames as well, so that converting from milliseconds cannot land past the last
  // frame.
  const std::int64_t frame = std::min(msToFrames(ms), mixer_->length(StreamHandle));
  Status status = mixer_->setPosition(StreamHandle, frame);
  if (!status.ok()) fail(std::move(status));
}

std::int64_t TBassPlayer::Length() const {
  TLockGuard<TMutex> lock(mutex_);
  return lengthLocked();
}

TBassPlayerMode TBassPlayer::Mode() const {
  TLockGuard<TMutex> lock(mutex_);
  return FMode;
}

int TBassPlayer::volumeLocked() const {
  if (StreamHandle == 0 || !mixer_ || FMute) return FVolume;
  // Rounded, not truncated: 29 is sent as 0.29f, which is slightly below 0.29 and would come back
  // as 28.
  return static_cast<int>(rnd(mixer_->volume(StreamHandle) * 100.0));
}

// Only the mixer's share is clamped; `FVolume` keeps the number as given. While muted the mixer
// gets 0, but `FMuteVolume` takes the new volume for the time the mute ends.
void TBassPlayer::setVolumeLocked(int volume) {
  FVolume = volume;
  FMuteVolume = volume;
  if (StreamHandle != 0 && mixer_)
    (void)mixer_->setVolume(StreamHandle, FMute ? 0.0f : std::clamp(volume / 100.0f, 0.0f, 1.0f));
}

int TBassPlayer::Volume() const {
  TLockGuard<TMutex> lock(mutex_);
  return volumeLocked();
}

void TBassPlayer::SetVolume(int volume) {
  TLockGuard<TMutex> lock(mutex_);
  setVolumeLocked(volume);
}

bool TBassPlayer::Mute() const {
  TLockGuard<TMutex> lock(mutex_);
  return FMute;
}

void TBassPlayer::SetMute(bool mute) {
  TLockGuard<TMutex> lock(mutex_);
  if (mute == FMute) return;
  if (mute) {
    // The order matters: `setVolumeLocked(0)` also overwrites `FMuteVolume`, so the old volume,
    // say 80, is read before and stored after.
    const int v = volumeLocked();
    setVolumeLocked(0);
    FMuteVolume = v;
    FMute = true;
  } else {
    // Cleared first, since `setVolumeLocked` would otherwise still send 0 to the mixer.
    FMute = false;
    setVolumeLocked(FMuteVolume);
  }
}

void TBassPlayer::fadeTick() {
  TLockGuard<TMutex> lock(mutex_);
  fadeTickLocked();
}

void TBassPlayer::fadeTickLocked() {
  if (FLocked) return;
  if ((FFaderIn > 0 || FFaderOut > 0) && StreamHandle != 0) {
    const std::int64_t p = positionLocked();
    const std::int64_t inEnd = FMinPosition + FFaderIn;
    const std::int64_t outStart = FMaxPosition - FFaderOut;
    std::int64_t e = 100;
    // Takes a range 0..10000, fades of 2000 and 3000 and a maximum of 80. At 500, e is 100 - 75 =
    // 25 and the target 20; at 8500, e is 50 and the target 40. Where the fades overlap, the
    // fade-out wins. Outside the range e can fall below 0, which the clamp in `setVolumeLocked`
    // turns into silence.
    if (p <= inEnd && p < outStart) {
      if (FFaderIn > 0) e = 100 - rnd(double(inEnd - p) * 100.0 / double(FFaderIn));
    } else if (p >= outStart) {
      if (FFaderOut > 0) e = 100 - rnd(double(p - outStart) * 100.0 / double(FFaderOut));
    }
    const int target = static_cast<int>(rnd(double(e) * FMaxVolume / 100.0));
    if (target != volumeLocked()) setVolumeLocked(target);
  } else if (StreamHandle != 0) {
    // Without fades each tick restores `FMaxVolume`, so a `SetVolume` on an open stream lasts only
    // until the next tick unless `Lock` is in force.
    if (volumeLocked() != FMaxVolume) setVolumeLocked(FMaxVolume);
  }
}

// The setters only store. A new file name waits for the next `Open`, and a new maximum volume or
// fade for the next tick. Changing `MaxPosition` on an open stream moves the fade-out but not the
// position sync, which `Open` sets.
#define ZT_PLAYER_PROPERTY(Type, Getter, Setter, field) \
  Type TBassPlayer::Getter() const {                    \
    TLockGuard<TMutex> lock(mutex_);                    \
    return field;                                       \
  }                                                     \
  void TBassPlayer::Setter(Type value) {                \
    TLockGuard<TMutex> lock(mutex_);                    \
    field = std::move(value);                           \
  }

ZT_PLAYER_PROPERTY(std::string, FileName, SetFileName, FFileName)
ZT_PLAYER_PROPERTY(void*, UserData, SetUserData, FUserData)
ZT_PLAYER_PROPERTY(int, MaxVolume, SetMaxVolume, FMaxVolume)
ZT_PLAYER_PROPERTY(std::int64_t, FaderIn, SetFaderIn, FFaderIn)
ZT_PLAYER_PROPERTY(std::int64_t, FaderOut, SetFaderOut, FFaderOut)
ZT_PLAYER_PROPERTY(std::int64_t, MinPosition, SetMinPosition, FMinPosition)
ZT_PLAYER_PROPERTY(std::int64_t, MaxPosition, SetMaxPosition, FMaxPosition)
#undef ZT_PLAYER_PROPERTY

void TBassPlayer::SetOnEndPlaying(TNotifyEvent handler) {
  TLockGuard<TMutex> lock(mutex_);
  // An `endOfPlay` that has already copied the old handler still calls that one.
  FOnEndPlaying = std::move(handler);
}

TNotifyEvent TBassPlayer::OnEndPlaying() const {
  TLockGuard<TMutex> lock(mutex_);
  return FOnEndPlaying;
}

}  // namespace zt::engine

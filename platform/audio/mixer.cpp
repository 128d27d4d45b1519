/*
 * Sums the playing channels into one block of float frames and posts the handlers whose position
 * or end the block reaches. add() takes over a source and returns the handle by which the other
 * calls find its channel; mix() pulls frames from the source, moves the position on and passes due
 * handlers to syncs_. One mutex guards the channels, so a seek and a mix() wait for each other.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/audio_format.h"

namespace zt::audio {

using zt::platform::ErrorKind;
using zt::platform::Status;

Mixer::Mixer() = default;

Mixer::~Mixer() {
  // The sync thread goes first (members are destroyed in reverse), but no
  // handler may still be queued for channels that are about to vanish.
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [handle, channel] : channels_)
    for (const Sync& s : channel.syncs) syncs_.drop(s.id);
}

Mixer::Handle Mixer::add(std::unique_ptr<PcmSource> source) {
  if (!source) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  Handle handle = nextHandle_++;
  // 0 is what add() returns for no source, so the counter skips it when it wraps.
  if (nextHandle_ == 0) nextHandle_ = 1;
  Channel& channel = channels_[handle];
  // Read before the move below leaves `source` null.
  channel.length = source->lengthFrames();
  channel.source = std::move(source);
  return handle;
}

bool Mixer::remove(Handle handle) {
  std::unique_ptr<PcmSource> doomed;  // freed outside the lock
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = channels_.find(handle);
    if (it == channels_.end()) return false;
    for (const Sync& s : it->second.syncs) syncs_.drop(s.id);
    doomed = std::move(it->second.source);
    channels_.erase(it);
  }
  return true;
}

bool Mixer::play(Handle handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = channels_.find(handle);
  if (it == channels_.end()) return false;
  // Does not rewind: a channel that has ended needs setPosition() first to be heard again.
  it->second.playing = true;
  return true;
}

bool Mixer::pause(Handle handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = channels_.find(handle);
  if (it == channels_.end()) return false;
  it->second.playing = false;
  return true;
}

bool Mixer::isPlaying(Handle handle) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = channels_.find(handle);
  return it != channels_.end() && it->second.playing;
}

bool Mixer::exists(Handle handle) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return channels_.count(handle) != 0;
}

int Mixer::playingCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(std::count_if(channels_.begin(), channels_.end(),
                                        [](const auto& entry) { return entry.second.playing; }));
}

// -1 tells an unknown handle from a channel standing at frame 0.
std::int64_t Mixer::position(Handle handle) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = channels_.find(handle);
  return it == channels_.end() ? -1 : it->second.position;
}

std::int64_t Mixer::length(Handle handle) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = channels_.find(handle);
  return it == channels_.end() ? -1 : it->second.length;
}

Status Mixer::setPosition(Handle handle, std::int64_t frame) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = channels_.find(handle);
  if (it == channels_.end()) return Status::failure(ErrorKind::Failed, "no such sound channel");
  Channel& channel = it->second;
  frame = std::clamp<std::int64_t>(frame, 0, channel.length);
  Status status = channel.source->seek(frame);
  // A failed seek leaves the reported position as it was. The jump itself fires no syncs, even for
  // frames it passes over.
  if (status.ok()) channel.position = frame;
  return status;
}

bool Mixer::setVolume(Handle handle, float volume) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = channels_.find(handle);
  if (it == channels_.end()) return false;
  it->second.volume = std::clamp(volume, 0.0f, 1.0f);
  return true;
}

float Mixer::volume(Handle handle) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = channels_.find(handle);
  return it == channels_.end() ? -1.0f : it->second.volume;
}

Mixer::SyncId Mixer::setSync(Handle handle, SyncKind kind, std::int64_t frame, const void* owner,
                             std::function<void()> handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = channels_.find(handle);
  if (it == channels_.end()) return 0;
  const SyncId id = nextSync_++;
  it->second.syncs.push_back(
      Sync{id, kind, frame, owner, std::make_shared<const std::function<void()>>(std::move(handler))});
  return id;
}

bool Mixer::removeSync(Handle handle, SyncId sync) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = channels_.find(handle);
  if (it == channels_.end()) return false;
  auto& list = it->second.syncs;
  const auto found = std::find_if(list.begin(), list.end(), [sync](const Sync& s) { return s.id == sync; });
  if (found == list.end()) return false;
  syncs_.drop(sync);
  list.erase(found);
  return true;
}

void Mixer::fireSyncs(Channel& channel, std::int64_t from, std::int64_t to, bool ended) {
  for (const Sync& s : channel.syncs) {
    // `from` is excluded and `to` included, so neighbouring blocks never both fire a sync: one at
    // 512 is due in the block from 0 to 512, not in that from 512 to 1024.
    const bool due = s.kind == SyncKind::End ? ended : (from < s.frame && s.frame <= to);
    if (due) syncs_.post(s.id, s.owner, s.handler);
  }
}

void Mixer::mix(float* out, std::size_t frames) {
  std::memset(out, 0, frames * kChannels * sizeof(float));
  std::lock_guard<std::mutex> lock(mutex_);
  // Only ever grows, so blocks no larger than the biggest so far allocate nothing here.
  if (scratch_.size() < frames * kChannels) scratch_.resize(frames * kChannels);
  for (auto& [handle, channel] : channels_) {
    if (!channel.playing) continue;
    const std::size_t got = channel.source->read(scratch_.data(), frames);
    const std::int64_t from = channel.position;
    channel.position += static_cast<std::int64_t>(got);
    const float v = channel.volume;
    // Adds just the frames read; after a short read the rest of the block keeps what other
    // channels put there.
    for (std::size_t i = 0; i < got * kChannels; ++i) out[i] += scratch_[i] * v;
    // A short read counts as the end even before the stated length. Reaching the length exactly
    // ends the channel in this block, not in an empty one after it.
    const bool ended = got < frames || channel.position >= channel.length;
    if (ended) channel.playing = false;
    fireSyncs(channel, from, channel.position, ended);
  }
  // Clamped once, after the whole sum: 0.8 + 0.7 - 0.6 gives 0.9, where clamping after each
  // channel would give 0.4.
  for (std::size_t i = 0; i < frames * kChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace zt::audio

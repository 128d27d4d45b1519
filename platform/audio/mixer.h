#pragma once
// Our own mixer: any number of channels, each a PcmSource with its own
// volume (0..1), summed into the output in the program's format. An output
// device (the SDL device, or the null output of tests) calls mix() for every
// buffer it plays; everything else is called from any thread.
//
// End and position syncs: a handler registered on a channel runs on the
// mixer's sync thread (sync_thread.h) when playing reaches the channel's end,
// or passes the given frame; never inside mix().

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/audio/pcm_source.h"
#include "platform/audio/sync_thread.h"

namespace zt::audio {

enum class SyncKind { End, Position };

class Mixer {
 public:
  using Handle = std::uint32_t;  // 0 is no channel
  using SyncId = std::uint64_t;  // 0 is no sync

  Mixer();
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // A new channel over `source`, not playing, at frame 0, volume 1; 0 for a
  // null source.
  Handle add(std::unique_ptr<PcmSource> source);
  // Frees the channel with its syncs, and forgets their queued calls.
  bool remove(Handle channel);

  bool play(Handle channel);
  bool pause(Handle channel);
  bool isPlaying(Handle channel) const;
  bool exists(Handle channel) const;
  int playingCount() const;

  // Frames from the start of the channel's source; -1 for no channel.
  std::int64_t position(Handle channel) const;
  std::int64_t length(Handle channel) const;
  // Moves the channel (held to 0 .. length); playing goes on from there.
  zt::platform::Status setPosition(Handle channel, std::int64_t frame);

  bool setVolume(Handle channel, float volume);  // held to 0..1
  float volume(Handle channel) const;            // -1 for no channel

  // Registers `handler` for the channel's end (frame unused) or for playing
  // passing `frame`; `owner` is what SyncThread::quiesce waits for. 0 for no
  // channel.
  SyncId setSync(Handle channel, SyncKind kind, std::int64_t frame, const void* owner,
                 std::function<void()> handler);
  bool removeSync(Handle channel, SyncId sync);

  // Writes `frames` mixed frames to `out` (silence where nothing plays).
  void mix(float* out, std::size_t frames);

  SyncThread& syncThread() { return syncs_; }

 private:
  struct Sync {
    SyncId id;
    SyncKind kind;
    std::int64_t frame;
    const void* owner;
    SyncThread::Handler handler;
  };
  struct Channel {
    std::unique_ptr<PcmSource> source;
    std::int64_t position = 0;
    std::int64_t length = 0;
    float volume = 1.0f;
    bool playing = false;
    std::vector<Sync> syncs;
  };
  void fireSyncs(Channel& channel, std::int64_t from, std::int64_t to, bool ended);

  SyncThread syncs_;
  mutable std::mutex mutex_;
  std::unordered_map<Handle, Channel> channels_;
  Handle nextHandle_ = 1;
  SyncId nextSync_ = 1;
  std::vector<float> scratch_;
};

}  // namespace zt::audio

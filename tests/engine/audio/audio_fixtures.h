#pragma once
// Sound for the player and playlist tests without a device or a decoder: a
// backend whose files are synthetic sines of given lengths, mixed by a null
// output that moves only when the test says so, and one-shot timers on a
// manual clock.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_format.h"
#include "platform/audio/memory_source.h"
#include "platform/audio/null_output.h"
#include "platform/audio/one_shot_timers.h"

namespace zt::test {

class SyntheticAudio final : public zt::audio::AudioBackend {
 public:
  // A file of that many milliseconds of sine.
  void addFile(const std::string& name, std::int64_t ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_[name] = ms;
  }

  zt::platform::Status acquireOutput(std::shared_ptr<zt::audio::Mixer>& mixer) override {
    std::lock_guard<std::mutex> lock(mutex_);
    std::shared_ptr<zt::audio::Mixer> shared;
    const auto status = output.acquire(shared);
    if (!status.ok()) {
      mixer.reset();
      return status;
    }
    // Counts the users like a device: "opened" by the first, "closed" with
    // the last.
    auto device = device_.lock();
    if (!device) {
      device = std::make_shared<DeviceToken>(*this);
      device_ = device;
      ++opens;
    }
    mixer = std::shared_ptr<zt::audio::Mixer>(device, shared.get());
    return status;
  }

  zt::platform::Status openSource(const std::string& path, std::unique_ptr<zt::audio::PcmSource>& source) override {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = files_.find(path);
    if (it == files_.end())
      return zt::platform::Status::failure(zt::platform::ErrorKind::FileNotFound, "no such file: " + path);
    source = std::make_unique<zt::audio::SineSource>(zt::audio::msToFrames(it->second));
    return zt::platform::Status::success();
  }

  bool deviceOpen() const { return !device_.expired(); }
  bool waitForHandlers() { return output.mixer()->syncThread().waitIdle(std::chrono::seconds(10)); }
  // Plays `ms` and lets the handlers that fell due run.
  bool play(std::int64_t ms) {
    output.advanceMs(ms);
    return waitForHandlers();
  }

  zt::audio::NullOutput output;
  int opens = 0;

 private:
  struct DeviceToken {
    explicit DeviceToken(SyntheticAudio&) {}
  };
  std::mutex mutex_;
  std::map<std::string, std::int64_t> files_;
  std::weak_ptr<DeviceToken> device_;
};

// One-shot timers on a manual clock; advance() fires what falls due on the
// caller's thread.
class ManualOneShotTimers final : public zt::audio::OneShotTimers {
 public:
  struct Entry {
    std::uint64_t id;
    std::int64_t dueAt;
    std::int64_t delay;
    std::function<void()> callback;
    bool cancelled = false;
  };

  std::uint64_t arm(std::int64_t delayMs, std::function<void()> callback) override {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_back(Entry{nextId_, now_ + delayMs, delayMs, std::move(callback)});
    return nextId_++;
  }
  bool cancel(std::uint64_t id) override {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Entry& e : entries_)
      if (e.id == id && !e.cancelled) return e.cancelled = true;
    return false;
  }

  void advance(std::int64_t ms) {
    std::int64_t target;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      target = now_ + ms;
    }
    for (;;) {
      std::function<void()> call;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        auto due = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
          if (!it->cancelled && it->dueAt <= target && (due == entries_.end() || it->dueAt < due->dueAt)) due = it;
        if (due == entries_.end()) {
          now_ = target;
          return;
        }
        now_ = due->dueAt;
        call = std::move(due->callback);
        entries_.erase(due);
      }
      call();
    }
  }
  // Runs a cancelled timer's callback anyway, as a timer thread does that
  // had already taken it when the cancel came.
  bool fireCancelled() {
    std::function<void()> call;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (!it->cancelled) continue;
        call = std::move(it->callback);
        entries_.erase(it);
        break;
      }
    }
    if (!call) return false;
    call();
    return true;
  }
  // The delays of the timers still pending.
  std::vector<std::int64_t> pendingDelays() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::int64_t> delays;
    for (const Entry& e : entries_)
      if (!e.cancelled) delays.push_back(e.delay);
    return delays;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  std::int64_t now_ = 0;
  std::uint64_t nextId_ = 1;
};

}  // namespace zt::test

/*
 * Runs a decoder over a list of files on worker threads and hands the results out by index. One
 * mutex guards next_, which deals out the files, and the ready_ marks that take() waits for.
 */
#include "app/storyboard/thumbnail_pool.h"

#include <algorithm>

#include "engine/base/usable_cpus.h"

namespace zt::app {

TThumbnailPool::TThumbnailPool(std::vector<std::string> files, Decoder decode, unsigned workers)
    : files_(std::move(files)), decode_(std::move(decode)), photos_(files_.size()), ready_(files_.size(), 0) {
  const std::size_t count = std::min<std::size_t>(workers == 0 ? engine::UsableCpuCount() : workers, files_.size());
  threads_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) threads_.emplace_back([this] { work(); });
}

TThumbnailPool::~TThumbnailPool() {
  {
    std::lock_guard guard(lock_);
    stop_ = true;
  }
  // Joined after the lock is released, because a worker needs it to store its photo and to see
  // stop_.
  for (std::thread& thread : threads_) thread.join();
}

void TThumbnailPool::work() {
  for (;;) {
    std::size_t k = 0;
    {
      std::lock_guard guard(lock_);
      if (stop_ || next_ >= files_.size()) return;
      k = next_++;
    }
    TCellThumbnail photo;
    try {
      // Decoded outside the lock, so the workers run side by side.
      photo = decode_(files_[k]);
    } catch (...) {
      // A photo that cannot be decoded leaves its cell without a picture.
      photo = TCellThumbnail();
    }
    {
      std::lock_guard guard(lock_);
      photos_[k] = std::move(photo);
      ready_[k] = 1;
    }
    decoded_.notify_all();
  }
}

TCellThumbnail TThumbnailPool::take(std::size_t k) {
  if (k >= files_.size()) return {};
  std::unique_lock guard(lock_);
  // Without workers no mark would ever be set and the wait would not end.
  if (threads_.empty()) return {};
  decoded_.wait(guard, [&] { return ready_[k] != 0; });
  return std::move(photos_[k]);
}

}  // namespace zt::app

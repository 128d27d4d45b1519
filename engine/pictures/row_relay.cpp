/*
 * Passes rows from the pushing thread to one helper through a ring, steered by three counts under
 * one lock: consumed_ <= published_ <= written_. Each side copies or consumes rows with the lock
 * released and takes it again to move its count.
 */
#include "engine/pictures/row_relay.h"

#include <algorithm>

namespace zt::engine {

TRowRelay::TRowRelay(int width, Consumer consume)
    : width_(width > 0 ? std::size_t(width) : 0), consume_(std::move(consume)), ring_(width_ * kDepth) {
  helper_ = std::thread([this] { run(); });
}

TRowRelay::~TRowRelay() { finish(); }

void TRowRelay::push(const raster::Color32* row) {
  std::unique_lock lock(lock_);
  // The slot written next must have been consumed.
  while (written_ - consumed_ >= kDepth) {
    publish(lock);
    producerWaits_ = true;
    changed_.wait(lock);
    producerWaits_ = false;
  }
  const std::size_t slot = written_ % kDepth;
  lock.unlock();
  // The slot is the producer's alone until published.
  std::copy(row, row + width_, ring_.data() + slot * width_);
  lock.lock();
  ++written_;
  if (written_ - published_ >= kBatch) publish(lock);
}

void TRowRelay::publish(std::unique_lock<std::mutex>&) {
  if (published_ == written_) return;
  published_ = written_;
  if (helperWaits_) changed_.notify_all();
}

void TRowRelay::finish() {
  {
    std::unique_lock lock(lock_);
    if (finished_) return;
    finished_ = true;
    // Hands over the last part batch. After 20 rows, push has published 16 and the other 4 go out
    // here; run returns once ending_ is set and consumed_ has reached published_.
    publish(lock);
    ending_ = true;
    changed_.notify_all();
  }
  helper_.join();
}

void TRowRelay::run() {
  std::unique_lock lock(lock_);
  for (;;) {
    while (consumed_ == published_ && !ending_) {
      helperWaits_ = true;
      changed_.wait(lock);
      helperWaits_ = false;
    }
    if (consumed_ == published_) return;  // ending, all seen
    const std::size_t end = published_;
    lock.unlock();
    // These slots can be read unlocked because push does not reuse them until consumed_ moves.
    for (std::size_t r = consumed_; r < end; ++r) consume_(ring_.data() + (r % kDepth) * width_);
    lock.lock();
    consumed_ = end;
    if (producerWaits_) changed_.notify_all();
  }
}

}  // namespace zt::engine

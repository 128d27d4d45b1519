#pragma once
// Hands the rows of a picture being decoded to a helper thread, which does
// with them what the decoding thread would have done itself (fitting them
// into a texture's buffer), so the two overlap: with a processor to spare the
// fitting costs the decode nothing but a copy of each row, and when the last
// row is decoded little is left to do.
//
// The rows (all of one width) are copied into a ring of kDepth rows, handed
// over in batches of kBatch so that waking the helper is rare; push waits
// while the ring is full. The consumer sees the rows in order, on the helper
// thread only; finish (or the destructor) waits until it has seen every row
// pushed.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/raster/color.h"

namespace zt::engine {

class TRowRelay {
 public:
  static constexpr std::size_t kDepth = 128;
  static constexpr std::size_t kBatch = 16;

  using Consumer = std::function<void(const raster::Color32* row)>;

  TRowRelay(int width, Consumer consume);
  ~TRowRelay();
  TRowRelay(const TRowRelay&) = delete;
  TRowRelay& operator=(const TRowRelay&) = delete;

  // A copy of the row (width pixels) goes to the consumer.
  void push(const raster::Color32* row);
  // Waits until the consumer has seen every row pushed; no push after it.
  void finish();

 private:
  void run();
  void publish(std::unique_lock<std::mutex>& lock);

  const std::size_t width_;
  Consumer consume_;
  std::vector<raster::Color32> ring_;
  std::mutex lock_;
  std::condition_variable changed_;
  // Rows written by push, rows handed to the helper, rows it has consumed
  // (counts since the start; ring slot = count % kDepth).
  std::size_t written_ = 0, published_ = 0, consumed_ = 0;
  bool ending_ = false, finished_ = false;
  bool helperWaits_ = false, producerWaits_ = false;
  std::thread helper_;
};

}  // namespace zt::engine

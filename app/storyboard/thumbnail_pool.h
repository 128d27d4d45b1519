#pragma once
// The photos of the cells of one batch of added files, decoded on the usable
// processors while the UI thread makes the slides one after the other.
//
// The workers take the files in the batch's order, so the photo the UI
// thread waits for next is the one decoded first. take(k) hands photo k over
// (waiting for it when it is still on its way); an unreadable file gives an
// empty picture. Going away (Cancel, an error, the end of the batch) drops
// the files no worker took yet and waits for the workers, each of which
// finishes at most the photo in its hands.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/raster/bitmap32.h"

namespace zt::app {

class TThumbnailPool {
 public:
  // Decodes one file (on a worker thread).
  using Decoder = std::function<raster::Bitmap32(const std::string& file)>;

  // workers 0: one per usable processor; never more than there are files.
  TThumbnailPool(std::vector<std::string> files, Decoder decode, unsigned workers = 0);
  ~TThumbnailPool();
  TThumbnailPool(const TThumbnailPool&) = delete;
  TThumbnailPool& operator=(const TThumbnailPool&) = delete;

  // Photo k of the batch, once; waits until it is decoded.
  raster::Bitmap32 take(std::size_t k);
  std::size_t workers() const { return threads_.size(); }

 private:
  void work();

  const std::vector<std::string> files_;
  const Decoder decode_;
  std::mutex lock_;
  std::condition_variable decoded_;
  std::vector<raster::Bitmap32> photos_;
  std::vector<char> ready_;
  std::size_t next_ = 0;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace zt::app

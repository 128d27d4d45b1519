#pragma once
// The thumbnails of the cells of one batch of added files, decoded and
// packed on the usable processors while the UI thread makes the slides one
// after the other.
//
// The workers take the files in the batch's order, so the photo the UI
// thread waits for next is the one decoded first. take(k) hands photo k's
// thumbnail over (waiting for it when it is still on its way); an
// unreadable file gives what the decoder makes of it, a decoder that throws
// no picture. Going away (Cancel, an error, the end of the batch) drops the
// files no worker took yet and waits for the workers, each of which
// finishes at most the photo in its hands.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/imaging/packed_picture.h"

namespace zt::app {

// A cell's thumbnail, packed, and whether its photo was read.
struct TCellThumbnail {
  imaging::PackedPicture Picture;
  bool Read = false;
};

class TThumbnailPool {
 public:
  // Makes one file's thumbnail (on a worker thread).
  using Decoder = std::function<TCellThumbnail(const std::string& file)>;

  // workers 0: one per usable processor; never more than there are files.
  TThumbnailPool(std::vector<std::string> files, Decoder decode, unsigned workers = 0);
  ~TThumbnailPool();
  TThumbnailPool(const TThumbnailPool&) = delete;
  TThumbnailPool& operator=(const TThumbnailPool&) = delete;

  // Photo k of the batch, once; waits until it is decoded.
  TCellThumbnail take(std::size_t k);
  std::size_t workers() const { return threads_.size(); }

 private:
  void work();

  const std::vector<std::string> files_;
  const Decoder decode_;
  std::mutex lock_;
  std::condition_variable decoded_;
  std::vector<TCellThumbnail> photos_;
  std::vector<char> ready_;
  std::size_t next_ = 0;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace zt::app
